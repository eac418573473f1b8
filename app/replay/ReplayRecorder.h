#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "app/replay/Replay.h"

namespace eng {
class SdlHost;
}
union SDL_Event;

// Writes a replay while the game runs: the header when opened, every input as it is given (each
// line flushed, so a run that ends badly still leaves a file that plays), and the last frame when
// closed. Inputs come from the automation driver and the debug console through AutomationInput, and
// from the window through WatchWindow.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    bool Open(const std::string& file, const Replay::Header& header, std::string& error);
    bool IsOpen() const { return m_out.is_open(); }
    void Note(const Replay::Input& input);
    // Writes the end line (the run's last frame, and what the run claims) and closes the file.
    void Close(uint64_t lastFrame, const std::optional<Replay::Claim>& claim = std::nullopt);

    // Notes the window's pointer, text and editing keys the way the host routes them: canvas
    // points, one finger or the left mouse button, moves only while pressed.
    void WatchWindow(eng::SdlHost& host);
    // Called after every frame's input step, so that an event queued later (between frames) is
    // noted for the next frame.
    void AfterInputStep();

private:
    static int Watch(void* self, SDL_Event* event);
    void OnWindowEvent(const SDL_Event& e);
    uint64_t WindowFrame() const;
    void NotePoint(Replay::Input::Kind kind, float px, float py);

    std::ofstream m_out;
    std::string m_file;
    eng::SdlHost* m_host = nullptr;
    uint64_t m_lastInputStep = 0;
    bool m_inputStepSeen = false;
    bool m_mouseDown = false;
    int64_t m_finger = -1;
};
