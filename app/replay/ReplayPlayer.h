#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/replay/Replay.h"

// Plays a recorded run back: it hands each input, in the order they were recorded, to whoever
// gives them to the game (AutomationInput), once each, at the point of the frame it was given at:
// just before the frame begins, or in the frame's input step.
class ReplayPlayer {
public:
    bool Load(const std::string& file, std::string& error);

    const Replay::Header& GetHeader() const { return m_header; }
    // The recorded run's last frame: after it the replay has nothing more to give.
    uint64_t EndFrame() const { return m_endFrame; }
    bool Finished(uint64_t frame) const { return frame >= m_endFrame && m_next >= m_inputs.size(); }
    size_t InputCount() const { return m_inputs.size(); }
    size_t Played() const { return m_next; }
    const std::vector<Replay::Input>& Inputs() const { return m_inputs; }

    // Before frame `frame` begins: the inputs given before it (and any left from earlier frames).
    void PlayBefore(uint64_t frame, const std::function<void(const Replay::Input&)>& give);
    // In frame `frame`'s input step: every input of the frame not given yet.
    void PlayInStep(uint64_t frame, const std::function<void(const Replay::Input&)>& give);

private:
    Replay::Header m_header;
    std::vector<Replay::Input> m_inputs;
    uint64_t m_endFrame = 0;
    size_t m_next = 0;
};
