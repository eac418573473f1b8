/*
 * Turns test, console and replay inputs into calls on the pointer router, UI controls, debug
 * commands and the house ad. The public methods pack their arguments into a Replay::Input and pass
 * it to Do, which carries it out and then hands it to Note for the recorders that are set. Apply
 * feeds a recorded input into that same Do, so live and replayed inputs share one route. Inputs
 * refused with an early return never reach Note. The recorders and the between-frames flag are
 * state that callers set beforehand, and they decide whether and under which frame an input is
 * noted.
 */
#include "app/automation/AutomationInput.h"

#include <optional>

#include "app/automation/AutomationPath.h"
#include "app/replay/ReplayRecorder.h"
#include "engine/ads/HouseAdSdk.h"
#include "engine/base/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/framework/ADMgr.h"

using Kind = Replay::Input::Kind;

AutomationInput::AutomationInput(eng::Scene& scene, eng::PointerInput& pointer, DebugCommands& debug)
    : m_scene(scene), m_pointer(pointer), m_debug(debug) {}

// Takes its input by value because the frame and step are stamped on the copy, leaving the
// caller's input as it was.
void AutomationInput::Note(Replay::Input input) {
    if (!m_recorder && !m_dailyRecorder) return;
    // A replayed input keeps its place when the replay is recorded again.
    if (!m_applying) {
        // With frameCount at 41, an input given between frames is stamped 42 with inStep false,
        // and one given inside the input step is stamped 41 with inStep true.
        input.frame = eng::Time::frameCount + (m_betweenFrames ? 1 : 0);
        input.inStep = !m_betweenFrames;
    }
    if (m_recorder) m_recorder->Note(input);
    if (m_dailyRecorder) m_dailyRecorder->Note(input);
}

eng::Node* AutomationInput::Tap(eng::Vec2 canvas) {
    // The hit is looked up before the press, since what the press and release set off may change
    // what lies under the point. It is held as a NodeRef across both calls, not as a raw pointer.
    eng::NodeRef hit(m_pointer.RaycastAt(canvas));
    Press(canvas);
    Release(canvas);
    return hit.get();
}

void AutomationInput::Press(eng::Vec2 canvas) {
    Replay::Input in;
    in.kind = Kind::Press;
    in.point = canvas;
    Do(in);
}

void AutomationInput::Move(eng::Vec2 canvas) {
    Replay::Input in;
    in.kind = Kind::Move;
    in.point = canvas;
    Do(in);
}

void AutomationInput::Release(eng::Vec2 canvas) {
    Replay::Input in;
    in.kind = Kind::Release;
    in.point = canvas;
    Do(in);
}

AutomationInput::Result AutomationInput::Type(const std::string& path, const std::string& text, bool submit) {
    Replay::Input in;
    in.kind = Kind::Type;
    in.path = path;
    in.text = text;
    in.flag = submit;
    return Do(in);
}

AutomationInput::Result AutomationInput::Slide(const std::string& path, float value) {
    Replay::Input in;
    in.kind = Kind::Slide;
    in.path = path;
    in.value = value;
    return Do(in);
}

AutomationInput::Result AutomationInput::Toggle(const std::string& path, bool on) {
    Replay::Input in;
    in.kind = Kind::Toggle;
    in.path = path;
    in.flag = on;
    return Do(in);
}

AutomationInput::Result AutomationInput::Scroll(const std::string& path, float dy) {
    Replay::Input in;
    in.kind = Kind::Scroll;
    in.path = path;
    in.value = dy;
    return Do(in);
}

AutomationInput::Result AutomationInput::Debug(const std::string& line) {
    Replay::Input in;
    in.kind = Kind::Debug;
    in.text = line;
    return Do(in);
}

AutomationInput::Result AutomationInput::ForceAd(const std::string& outcome) {
    Replay::Input in;
    in.kind = Kind::Ad;
    in.text = outcome;
    return Do(in);
}

// Both names become the same Back input, so a recording does not keep which one was given.
AutomationInput::Result AutomationInput::Key(const std::string& name) {
    if (name != "Escape" && name != "AC_Back")
        return {false, "unknown key \"" + name + "\" (Escape or AC_Back)", {}};
    Replay::Input in;
    in.kind = Kind::Back;
    return Do(in);
}

AutomationInput::Result AutomationInput::Background() {
    Replay::Input in;
    in.kind = Kind::Background;
    return Do(in);
}

// The flag makes Note keep the recorded frame and step. A failed input is only logged, and the
// replay goes on.
void AutomationInput::Apply(const Replay::Input& input) {
    m_applying = true;
    Result r = Do(input);
    m_applying = false;
    if (!r.ok) eng::Log::Warning("replay, frame " + std::to_string(input.frame) + ": " + r.error);
}

// Writes to result only on failure, so a caller that gets null can return it as it stands. Whether
// the control is interactable is left to the caller.
template <class T>
T* AutomationInput::Control(const std::string& path, const char* what, Result& result) const {
    eng::Node* node = AutomationPath::Find(m_scene, path);
    if (!node) {
        result = {false, "no node at " + path, {}};
        return nullptr;
    }
    T* control = node->GetComponent<T>();
    if (!control) {
        result = {false, path + " has no " + std::string(what), {}};
        return nullptr;
    }
    if (!node->ActiveInHierarchy() || !control->IsActiveAndEnabled()) {
        result = {false, path + " is not active", {}};
        return nullptr;
    }
    return control;
}

// Each refusal returns before Note at the end. A debug command that fails is the exception: it
// breaks out of the switch, so it is noted as well.
AutomationInput::Result AutomationInput::Do(const Replay::Input& in) {
    Result r;
    switch (in.kind) {
        case Kind::Press:
            m_pointer.Press(in.point);
            break;
        case Kind::Move:
            m_pointer.Move(in.point);
            break;
        case Kind::Release:
            m_pointer.Release(in.point);
            break;
        case Kind::Cancel:
            m_pointer.Cancel();
            break;
        case Kind::Wheel:
            m_pointer.Wheel(in.point, in.value);
            break;
        case Kind::Text:
            m_pointer.TextInput(in.text);
            break;
        case Kind::Compose:
            m_pointer.TextComposition(in.text);
            break;
        case Kind::Backspace:
            m_pointer.Backspace();
            break;
        case Kind::Return:
            m_pointer.Return();
            break;
        case Kind::Back:
            if (!m_pointer.Back()) return {false, "nothing takes the back key", {}};
            break;
        case Kind::Background:
            // Without a hook the input still succeeds and is noted.
            if (onBackground) onBackground();
            break;
        case Kind::Type: {
            eng::InputField* field = Control<eng::InputField>(in.path, "input field", r);
            if (!field) return r;
            if (!field->Interactable()) return {false, in.path + " is not interactable", {}};
            // Focus comes first because the router's text goes to the focused field. The old text
            // is then cleared so that the new text replaces it and is not added to it.
            field->Focus();
            field->SetTextWithoutNotify("");
            m_pointer.TextInput(in.text);
            if (in.flag) m_pointer.Return();
            break;
        }
        case Kind::Slide: {
            eng::Slider* slider = Control<eng::Slider>(in.path, "slider", r);
            if (!slider) return r;
            if (!slider->Interactable()) return {false, in.path + " is not interactable", {}};
            slider->SetValue(in.value);
            break;
        }
        case Kind::Toggle: {
            eng::Toggle* toggle = Control<eng::Toggle>(in.path, "toggle", r);
            if (!toggle) return r;
            if (!toggle->Interactable()) return {false, in.path + " is not interactable", {}};
            toggle->SetIsOn(in.flag);
            break;
        }
        case Kind::Scroll: {
            eng::ScrollView* view = Control<eng::ScrollView>(in.path, "scroll view", r);
            if (!view) return r;
            // The change is relative: a content y of 100 and a value of 50 ask for 150.
            view->SetContentPosition(view->ContentPosition() + eng::Vec2{0, in.value});
            break;
        }
        case Kind::Debug: {
            DebugCommands::Result d = m_debug.Run(in.text);
            // The command's text is returned either way, and on failure it doubles as the error.
            r = {d.ok, d.ok ? std::string() : d.text, d.text};
            break;
        }
        case Kind::Ad: {
            std::optional<eng::HouseAdSdk::Outcome> outcome = eng::HouseAdSdk::OutcomeNamed(in.text);
            if (!outcome)
                return {false,
                        "no ad outcome \"" + in.text + "\" (ready, unavailable, fail, complete, close)",
                        {}};
            eng::HouseAdSdk* ad = ADMgr::Instance().HouseAd();
            if (!ad) return {false, "the house ad is not the ad SDK in use", {}};
            ad->ForceNext(*outcome);
            break;
        }
    }
    Note(in);
    return r;
}
