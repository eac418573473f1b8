#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Object.h"
#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Label;

// A one-line text field (the gift code box). A tap focuses it; while focused it receives the text
// the player types or the input method commits, and shows the input method's composition after
// the text until it is committed. The character limit counts characters, not bytes. Its `text`
// label shows the text, its `placeholder` label shows only while the field is empty. One field is
// focused at a time; losing focus (a tap elsewhere, Submit, the field hidden) ends the edit.
// While focused it shows its `focusOutline` node and its `caret` node, the caret placed after the
// last character shown (a left-aligned text label is assumed).
class InputField : public Component, public PointerHandler {
public:
    ENG_COMPONENT(InputField)

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    int CharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);  // 0: no limit
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }

    bool IsFocused() const { return m_focused; }
    void Focus();
    // Ends the edit: the end-edit handlers run with the text.
    void Blur();
    // The field that has the keyboard, or null.
    static InputField* Focused();

    // Text typed or committed by the input method: appended (to the limit), composition cleared.
    void CommitText(std::string_view utf8);
    // The input method's text still being composed; shown, not yet part of the text.
    void SetComposition(std::string_view utf8);
    const std::string& Composition() const { return m_composition; }
    // Deletes the composition's last character, or else the text's.
    void Backspace();
    // The player pressed return: the edit ends.
    void Submit() { Blur(); }

    void OnPointerClick(const PointerEvent&) override;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(std::string text, bool notify);
    std::string Limited(std::string text) const;
    void UpdateLabels();
    void UpdateFocusMarks();

    std::string m_text;
    std::string m_composition;
    int m_characterLimit = 0;
    bool m_interactable = true;
    bool m_focused = false;
    Ref<Label> m_textLabel;
    Ref<Label> m_placeholder;
    NodeRef m_caret;
    NodeRef m_focusOutline;
};

}  // namespace eng
