/*
 * Writes a run to a file while it is being played: Open puts down the header, Note one line for
 * each input, Close the end line. Inputs reach Note from callers directly or, after WatchWindow,
 * from an SDL event watch that turns window events into canvas points, texts and keys. Such events
 * are stamped with the frame whose input step handles them, which works only if AfterInputStep is
 * called once that step is done and before the frame count moves on.
 */
#include "app/replay/ReplayRecorder.h"

#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/time/Time.h"

// SDL keeps the bare this pointer, so the watch must be gone before the object is. A recording
// still open is ended at the current frame, without a claim.
ReplayRecorder::~ReplayRecorder() {
    if (m_host) SDL_DelEventWatch(&ReplayRecorder::Watch, this);
    if (IsOpen()) Close(eng::Time::frameCount);
}

bool ReplayRecorder::Open(const std::string& file, const Replay::Header& header, std::string& error) {
    m_out.open(file, std::ios::out | std::ios::trunc);
    if (!m_out) {
        error = "cannot write the recording " + file;
        return false;
    }
    m_file = file;
    m_out << Replay::HeaderLine(header) << '\n';
    m_out.flush();
    return true;
}

void ReplayRecorder::Note(const Replay::Input& input) {
    if (!IsOpen()) return;
    m_out << Replay::InputLine(input) << '\n';
    // Flushed line by line, so a killed game still leaves its inputs on disk; ReadFile accepts a
    // file without an end line.
    m_out.flush();
    if (!m_out) eng::Log::Error("cannot write to the recording " + m_file);
}

void ReplayRecorder::Close(uint64_t lastFrame, const std::optional<Replay::Claim>& claim) {
    // Done ahead of the IsOpen check, so the watch is removed even when no file is open.
    if (m_host) {
        SDL_DelEventWatch(&ReplayRecorder::Watch, this);
        m_host = nullptr;
    }
    if (!IsOpen()) return;
    m_out << Replay::EndLine(lastFrame, claim) << '\n';
    m_out.close();
    eng::Log::Info("recording written to " + m_file + " (" + std::to_string(lastFrame) + " frames)");
}

// The old watch goes first, since two registrations would record each event twice. The host is
// kept by pointer and must outlive the watch.
void ReplayRecorder::WatchWindow(eng::SdlHost& host) {
    if (m_host) SDL_DelEventWatch(&ReplayRecorder::Watch, this);
    m_host = &host;
    SDL_AddEventWatch(&ReplayRecorder::Watch, this);
}

void ReplayRecorder::AfterInputStep() {
    m_lastInputStep = eng::Time::frameCount;
    m_inputStepSeen = true;
}

// SDL hands an event to the watch when it is queued. The window's own events are queued while the
// host polls in a frame's input step and are handled in that step; an event queued after the input
// step (pushed between frames) is handled in the next frame's.
uint64_t ReplayRecorder::WindowFrame() const {
    // With the input step of frame 95 done and the count still at 95, an event belongs to 96; once
    // the count is 96, events polled in that step get 96 as well. m_inputStepSeen keeps
    // m_lastInputStep from being compared before it has been set.
    bool afterStep = m_inputStepSeen && m_lastInputStep == eng::Time::frameCount;
    return eng::Time::frameCount + (afterStep ? 1 : 0);
}

int ReplayRecorder::Watch(void* self, SDL_Event* event) {
    static_cast<ReplayRecorder*>(self)->OnWindowEvent(*event);
    // SDL ignores what a watch returns, so the event reaches the game either way.
    return 0;
}

void ReplayRecorder::NotePoint(Replay::Input::Kind kind, float px, float py) {
    Replay::Input in;
    in.frame = WindowFrame();
    in.inStep = true;
    in.kind = kind;
    // Converted at once, with the window as it is when the event is queued. m_host must be set,
    // which OnWindowEvent checks.
    in.point = m_host->PixelToCanvas(px, py);
    Note(in);
}

void ReplayRecorder::OnWindowEvent(const SDL_Event& e) {
    if (!m_host) return;
    using Kind = Replay::Input::Kind;
    auto simple = [this](Kind kind, std::string text = {}) {
        Replay::Input in;
        in.frame = WindowFrame();
        in.inStep = true;
        in.kind = kind;
        in.text = std::move(text);
        Note(in);
    };
    // Touch positions are fractions of the window; offscreen the picture is the window.
    auto fingerPoint = [this](Kind kind, const SDL_TouchFingerEvent& f) {
        // The output size stands in when the event names no window. A touch at x 0.5 in a window
        // 390 wide gives 195.
        int w = m_host->OutputWidth(), h = m_host->OutputHeight();
        if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
        NotePoint(kind, f.x * static_cast<float>(w), f.y * static_cast<float>(h));
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can make mouse events out of touches and touches out of mouse events. Skipping
            // both made-up sorts, here and in the finger cases, keeps one tap from being recorded
            // twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                m_mouseDown = true;
                NotePoint(Kind::Press, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                m_mouseDown = false;
                NotePoint(Kind::Release, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (m_mouseDown || m_finger >= 0))
                NotePoint(Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float steps = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so 1.5 is recorded as -1.5.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            // A purely sideways scroll has no vertical steps and leaves no line.
            if (steps == 0) break;
            Replay::Input in;
            in.frame = WindowFrame();
            in.inStep = true;
            in.kind = Kind::Wheel;
            in.point =
                m_host->PixelToCanvas(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
            in.value = steps;
            Note(in);
            break;
        }
        case SDL_FINGERDOWN:
            // The first finger down is the one followed; others are ignored until it lifts or the
            // focus is lost.
            if (m_finger < 0 && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                m_finger = e.tfinger.fingerId;
                fingerPoint(Kind::Press, e.tfinger);
            }
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId == m_finger && e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                fingerPoint(Kind::Move, e.tfinger);
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId == m_finger && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                m_finger = -1;
                fingerPoint(Kind::Release, e.tfinger);
            }
            break;
        case SDL_TEXTINPUT:
            simple(Kind::Text, e.text.text);
            break;
        case SDL_TEXTEDITING:
            simple(Kind::Compose, e.edit.text);
            break;
        case SDL_TEXTEDITING_EXT:
            // The pointer may be null, and a std::string must not be built from null.
            simple(Kind::Compose, e.editExt.text ? e.editExt.text : "");
            break;
        case SDL_KEYDOWN:
            // Key repeats count for Backspace and Return, so a held Backspace gives one line per
            // repeat, whereas a held back key gives a single Back.
            if (e.key.keysym.sym == SDLK_BACKSPACE)
                simple(Kind::Backspace);
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                simple(Kind::Return);
            else if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
                                       e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                simple(Kind::Back);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            simple(Kind::Background);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Both are cleared so that motion after the Cancel isn't recorded until a new
                // press.
                m_mouseDown = false;
                m_finger = -1;
                simple(Kind::Cancel);
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                simple(Kind::Background);
            }
            break;
        default:
            break;
    }
}
