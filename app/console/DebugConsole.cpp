/*
 * Opens a command line over the game's canvas, hands the entered line to AutomationInput and shows
 * the answer. Open makes the UI through Build if it isn't there and focuses the field; OnKey then
 * sends Enter to Submit, which passes the answer to Show, and the arrow keys to Recall. The root,
 * field and label belong to the scene and can die before the console, so they are held as
 * references that can be tested. A closing key and an ended edit both lead to Close.
 */
#include "app/console/DebugConsole.h"

#include <SDL2/SDL_keycode.h>

#include "app/automation/AutomationInput.h"
#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "engine/input/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace {

constexpr size_t kShownLines = 10;

}  // namespace

DebugConsole::DebugConsole(eng::Scene& scene, AutomationInput& input) : m_scene(scene), m_input(input) {}

// The listener added in Build captures this, and the field can outlive the console, so it must be
// taken off here. RemoveAllListeners also drops listeners that others put on the field's
// onEndEdit.
DebugConsole::~DebugConsole() {
    m_closing = true;
    if (eng::InputField* field = m_field.get()) field->onEndEdit.RemoveAllListeners();
}

bool DebugConsole::InDevelopmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

bool DebugConsole::Build() {
    // The instance is kept between openings; if the scene has destroyed it, the next Open builds a
    // new one.
    if (m_root.alive()) return true;
    eng::Camera* camera = eng::Camera::Main(m_scene);
    eng::Node* canvas = camera ? camera->GetNode() : nullptr;
    std::shared_ptr<eng::Template> templ = eng::AssetSystem::Instance().LoadNow<eng::Template>(kTemplate);
    if (!canvas || !templ) {
        eng::Log::Error("the debug console cannot open: " +
                        std::string(canvas ? "its template is missing" : "no canvas"));
        return false;
    }
    eng::Node* root = templ->InstantiateNamed(canvas);
    m_root = root;
    eng::Node* line = root->Find("line");
    eng::Node* output = root->Find("output");
    m_field = line ? line->GetComponent<eng::InputField>() : nullptr;
    m_output = output ? output->GetComponent<eng::Label>() : nullptr;
    // The input field is required, the output label is not: Show skips a missing label.
    if (!m_field.alive()) {
        eng::Log::Error("the debug console's template has no input field \"line\"");
        root->Destroy();
        return false;
    }
    // A tap elsewhere ends the edit: the console closes.
    m_field->onEndEdit.AddListener([this](const std::string&) {
        if (!m_closing) Close();
    });
    root->SetActive(false);
    return true;
}

void DebugConsole::Open() {
    if (m_open || !Build()) return;
    m_open = true;
    m_root->SetActive(true);
    m_root->SetAsLastSibling();
    m_field->Focus();
    // One past the newest line, so that the first Up recalls the newest.
    m_recall = m_history.size();
}

void DebugConsole::Close() {
    if (!m_open) return;
    // Cleared before Blur, so that if ending the edit calls the listener, a nested Close returns
    // at once; m_closing keeps the listener from calling it at all.
    m_open = false;
    m_closing = true;
    if (eng::InputField* field = m_field.get()) field->Blur();
    if (eng::Node* root = m_root.get()) root->SetActive(false);
    m_closing = false;
}

bool DebugConsole::OnKey(int keycode) {
    if (keycode == SDLK_F1 || (keycode == SDLK_BACKQUOTE && !m_open)) {
        if (m_open)
            Close();
        else
            Open();
        return true;
    }
    if (!m_open) return false;
    switch (keycode) {
        case SDLK_BACKQUOTE:
        case SDLK_ESCAPE:
            Close();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (eng::InputField* field = m_field.get()) {
                std::string line = field->Text();
                field->SetTextWithoutNotify("");
                Submit(line);
            }
            return true;
        case SDLK_UP:
            Recall(-1);
            return true;
        case SDLK_DOWN:
            Recall(1);
            return true;
        default:
            return false;
    }
}

void DebugConsole::Submit(const std::string& line) {
    // A line of spaces is dropped before the history; a failing command is kept, so it can be
    // recalled and corrected.
    if (line.find_first_not_of(' ') == std::string::npos) return;
    m_history.push_back(line);
    m_recall = m_history.size();
    AutomationInput::Result r = m_input.Debug(line);
    Show("> " + line);
    Show(r.ok ? r.text : "! " + r.error);
    eng::Log::Info("console: " + line + " -> " + (r.ok ? r.text : r.error));
}

// Splits the text at newlines and keeps the newest kShownLines: with 9 lines held, 3 more make 12
// and the oldest 2 go. Empty text adds nothing, and a trailing newline adds no blank line.
void DebugConsole::Show(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        m_lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (m_lines.size() > kShownLines) m_lines.erase(m_lines.begin(), m_lines.end() - kShownLines);
    std::string all;
    for (const std::string& l : m_lines)
        all += (all.empty() ? "" : "\n") + l;
    if (eng::Label* output = m_output.get()) output->SetText(all);
}

// m_recall runs from 0 to the history's size, where the size stands for an empty field. With 3
// lines it starts at 3: Up gives index 2, the newest, and Down goes back to 3 and clears the
// field. At either end a further step changes nothing.
void DebugConsole::Recall(int step) {
    eng::InputField* field = m_field.get();
    if (!field || m_history.empty()) return;
    if (step < 0 && m_recall > 0) --m_recall;
    if (step > 0 && m_recall < m_history.size()) ++m_recall;
    field->SetTextWithoutNotify(m_recall < m_history.size() ? m_history[m_recall] : std::string());
}
