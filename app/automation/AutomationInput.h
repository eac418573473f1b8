#pragma once
#include <functional>
#include <string>

#include "app/console/DebugCommands.h"
#include "app/replay/Replay.h"
#include "engine/base/Math.h"

namespace eng {
class Node;
class PointerInput;
class Scene;
}  // namespace eng
class ReplayRecorder;

// Every input a test, the debug console or a replay gives the game, each through the game's own
// route: pointer presses and releases through the input router (so a covering node or a disabled
// button is honoured), text into the focused field, a slider, toggle or scroll view moved as the
// player would move it, a debug command, the house ad's next outcome. While a recorder is set,
// each input is noted with its frame.
class AutomationInput {
public:
    struct Result {
        bool ok = true;
        std::string error;
        std::string text;  // a debug command's answer
    };

    AutomationInput(eng::Scene& scene, eng::PointerInput& pointer, DebugCommands& debug);

    void SetRecorder(ReplayRecorder* recorder) { m_recorder = recorder; }
    // A second recording beside the first: the daily challenge's scored run.
    void SetDailyRecorder(ReplayRecorder* recorder) { m_dailyRecorder = recorder; }
    // The automation driver gives inputs between frames: they belong to the next frame. The console
    // and the window give them inside a frame's input step: they belong to that frame.
    void SetBetweenFrames(bool on) { m_betweenFrames = on; }

    eng::PointerInput& Pointer() { return m_pointer; }

    // A press and release at a canvas point; the node that took it (null for none).
    eng::Node* Tap(eng::Vec2 canvas);
    void Press(eng::Vec2 canvas);
    void Move(eng::Vec2 canvas);
    void Release(eng::Vec2 canvas);

    // Focuses the field, replaces its text with `text` as typed (the character limit holds) and,
    // with `submit`, ends the edit as the return key does.
    Result Type(const std::string& path, const std::string& text, bool submit);
    Result Slide(const std::string& path, float value);
    Result Toggle(const std::string& path, bool on);
    // Moves a scroll view's content by dy canvas units (positive shows later entries).
    Result Scroll(const std::string& path, float dy);
    Result Debug(const std::string& line);
    // "ready", "unavailable", "fail", "complete" or "close".
    Result ForceAd(const std::string& outcome);
    // A key through the window's route: "Escape" or "AC_Back" (the phone's back key), both the back key.
    Result Key(const std::string& name);
    // The game goes to the background, as the window reports it.
    Result Background();
    // What going to the background does (the game's hook); the back key goes to the router's onBack.
    std::function<void()> onBackground;

    // Gives a recorded input again (noted at its recorded place when recording again).
    void Apply(const Replay::Input& input);

private:
    void Note(Replay::Input input);
    Result Do(const Replay::Input& input);
    // The node at `path` that carries a T, active and interactable, or an error.
    template <class T>
    T* Control(const std::string& path, const char* what, Result& result) const;

    eng::Scene& m_scene;
    eng::PointerInput& m_pointer;
    DebugCommands& m_debug;
    ReplayRecorder* m_recorder = nullptr;
    ReplayRecorder* m_dailyRecorder = nullptr;
    bool m_betweenFrames = false;
    bool m_applying = false;
};
