#pragma once
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace eng {
class InputField;
class Label;
class Scene;
}  // namespace eng
class AutomationInput;

// The QA console of the window: F1 or the backquote key opens a text line drawn above everything
// (the "DebugConsole" template under the canvas, made on first use); Enter runs the line as a debug
// command and shows its answer, Up and Down recall earlier lines, Escape or F1 closes it, and so
// does a tap anywhere else. The console takes no taps itself, so the game under it keeps them.
class DebugConsole {
public:
    static constexpr const char* kTemplate = "DebugConsole";

    DebugConsole(eng::Scene& scene, AutomationInput& input);
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Development builds have the console without being asked.
    static bool InDevelopmentBuild();

    // The window host's key hook (SDL keycodes): true when the console took the key.
    bool OnKey(int keycode);
    bool IsOpen() const { return m_open; }
    void Open();
    void Close();
    // Runs a line as Enter does.
    void Submit(const std::string& line);

private:
    bool Build();
    void Show(const std::string& text);
    void Recall(int step);

    eng::Scene& m_scene;
    AutomationInput& m_input;
    eng::NodeRef m_root;
    eng::Ref<eng::InputField> m_field;
    eng::Ref<eng::Label> m_output;
    std::vector<std::string> m_lines;    // shown answers, oldest first
    std::vector<std::string> m_history;  // lines run, oldest first
    size_t m_recall = 0;
    bool m_open = false;
    bool m_closing = false;
};
