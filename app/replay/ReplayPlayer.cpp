/*
 * Walks the loaded inputs with one index, which PlayBefore and then PlayInStep move forward in
 * each frame.
 */
#include "app/replay/ReplayPlayer.h"

bool ReplayPlayer::Load(const std::string& file, std::string& error) {
    m_next = 0;
    return Replay::ReadFile(file, m_header, m_inputs, m_endFrame, error);
}

// Stops at the frame's first in-step input: for frame 95, inputs of frame 94 still go out.
void ReplayPlayer::PlayBefore(uint64_t frame, const std::function<void(const Replay::Input&)>& give) {
    while (m_next < m_inputs.size() &&
           (m_inputs[m_next].frame < frame || (m_inputs[m_next].frame == frame && !m_inputs[m_next].inStep)))
        give(m_inputs[m_next++]);
}

void ReplayPlayer::PlayInStep(uint64_t frame, const std::function<void(const Replay::Input&)>& give) {
    while (m_next < m_inputs.size() && m_inputs[m_next].frame <= frame)
        give(m_inputs[m_next++]);
}
