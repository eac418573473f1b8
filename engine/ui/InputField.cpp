/*
 * Holds the text of an editable one-line field, settles which one field receives typing, and
 * mirrors that state into labels and marker nodes. Edits from typing, deletion or code go through
 * Set, which filters and cuts the text, redraws the labels and then tells the listeners. Read
 * stores text without either step, and Awake brings the labels up to date. Text still being
 * composed is kept apart and joined on only for display. Focus is recorded both in the field's own
 * flag and in a file-wide reference, which must change together.
 */
#include "engine/ui/InputField.h"

#include <string>
#include <vector>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {
Ref<InputField> g_focused;

// Keeps what a one-line field can show: no line breaks or other control characters.
std::string Printable(std::string_view s) {
    std::string out;
    // Bytes of 0x80 and above pass, so multi-byte UTF-8 characters survive. The cast matters where
    // char is signed: those bytes would be negative and be dropped.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return out;
}
}  // namespace

InputField* InputField::Focused() {
    InputField* f = g_focused.get();
    return f && f->m_focused ? f : nullptr;
}

void InputField::SetCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    // Running the present text through Set again cuts it to a lowered limit at once and notifies
    // only if something was cut.
    Set(m_text, true);
}

// Counts characters but cuts at a byte position, so no character is split: with a limit of 3,
// "añbc" (5 bytes) becomes "añb" (4 bytes).
std::string InputField::Limited(std::string text) const {
    if (m_characterLimit > 0 && utf8::Count(text) > static_cast<size_t>(m_characterLimit))
        text.resize(utf8::PrefixBytes(text, static_cast<size_t>(m_characterLimit)));
    return text;
}

void InputField::Set(std::string text, bool notify) {
    text = Limited(Printable(text));
    // One more character typed at a full limit is cut back to the same text, so it raises no
    // event.
    if (text == m_text) return;
    m_text = std::move(text);
    UpdateLabels();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::Focus() {
    // Interactable is tested only on gaining focus; clearing it during an edit does not end that
    // edit.
    if (m_focused || !m_interactable) return;
    // The other field's end-edit handlers run inside this call, before this field is marked
    // focused.
    if (InputField* other = Focused(); other && other != this) other->Blur();
    m_focused = true;
    g_focused = this;
    UpdateFocusMarks();
}

// Uncommitted composition is dropped, not added to the text. The flag and the shared reference are
// cleared before the handlers run, so a handler that calls Blur again returns at the first line.
void InputField::Blur() {
    if (!m_focused) return;
    m_focused = false;
    m_composition.clear();
    if (g_focused.get() == this) g_focused.reset();
    UpdateLabels();
    onEndEdit.Invoke(m_text);
}

void InputField::CommitText(std::string_view utf8) {
    if (!m_focused) return;
    m_composition.clear();
    std::string text = m_text + Printable(utf8);
    if (text == m_text) UpdateLabels();
    Set(std::move(text), true);
}

void InputField::SetComposition(std::string_view utf8) {
    if (!m_focused) return;
    m_composition = Printable(utf8);
    UpdateLabels();
}

void InputField::Backspace() {
    if (!m_focused) return;
    if (!m_composition.empty()) {
        utf8::PopBack(m_composition);
        UpdateLabels();
        return;
    }
    // The deletion is made on a copy because Set compares against m_text to decide whether to
    // redraw and notify.
    std::string text = m_text;
    utf8::PopBack(text);
    Set(std::move(text), true);
}

void InputField::OnPointerClick(const PointerEvent&) {
    Focus();
}

namespace {

// A one-line label shows as much of the text's end as its rectangle's width holds: the end is where
// typing goes on and the caret stands, as a field scrolled to its caret shows it (a pasted save
// code runs far past the field). The shortest cut that fits is found by halving.
void ShowEnd(Label& label, std::string text) {
    // PreferredWidth measures the label's own text, so each candidate has to be set on the label
    // before it can be measured.
    label.SetText(text);
    const auto* rect = label.GetNode() ? label.GetNode()->GetComponent<RectTransform>() : nullptr;
    float room = rect ? rect->Width() : 0;
    if (room <= 0 || label.Wrap() || label.PreferredWidth() <= room) return;
    std::vector<size_t> starts;  // where each character begins
    // A byte of the form 10xxxxxx continues a character, so it is no place to cut.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    // With ten characters and room for four, the tries start at 5 (too wide), 8, 7 and 6 (all
    // fit), leaving the last four. This relies on a shorter end being no wider than a longer one.
    size_t low = 0, high = starts.size();  // the first character shown: the least whose end fits
    while (low < high) {
        size_t middle = (low + high) / 2;
        label.SetText(text.substr(starts[middle]));
        if (label.PreferredWidth() <= room)
            high = middle;
        else
            low = middle + 1;
    }
    // The last try may not be the one chosen, so the text is set once more. If not even the last
    // character fits, low equals the count and the label is emptied.
    label.SetText(low < starts.size() ? text.substr(starts[low]) : std::string());
}

}  // namespace

void InputField::UpdateLabels() {
    if (Label* label = m_textLabel.get()) ShowEnd(*label, m_text + m_composition);
    if (Label* placeholder = m_placeholder.get())
        if (Node* n = placeholder->GetNode()) n->SetActive(m_text.empty() && m_composition.empty());
    // Must follow ShowEnd, since the caret is placed by the width of what the label now shows.
    UpdateFocusMarks();
}

void InputField::UpdateFocusMarks() {
    if (Node* outline = m_focusOutline.get()) outline->SetActive(m_focused);
    Node* caret = m_caret.get();
    if (!caret) return;
    caret->SetActive(m_focused);
    Label* label = m_textLabel.get();
    Node* labelNode = label ? label->GetNode() : nullptr;
    const auto* rect = labelNode ? labelNode->GetComponent<RectTransform>() : nullptr;
    if (!rect || !m_focused) return;
    // The label's left edge in the field's frame, then the width of what it shows.
    float left = labelNode->LocalPosition().x - rect->Pivot().x * rect->Width();
    Vec3 at = caret->LocalPosition();
    // A label at x 0 with pivot 0.5 and width 200 has its left edge at -100; 60 units of text put
    // the caret at -40. Both positions are local, so label and caret need the same parent.
    caret->SetLocalPosition({left + label->PreferredWidth(), at.y, at.z});
}

void InputField::Read(FieldReader& r) {
    std::string text;
    // Read ahead of the text, because Limited cuts the text by this limit.
    r.Read("characterLimit", m_characterLimit);
    if (m_characterLimit < 0) r.Fail("characterLimit", "a character limit is 0 (none) or more");
    if (r.Read("text", text)) m_text = Limited(Printable(text));
    r.Read("interactable", m_interactable);
    r.ComponentRef("textLabel", m_textLabel);
    r.ComponentRef("placeholder", m_placeholder);
    r.NodeRefField("caret", m_caret);
    r.NodeRefField("focusOutline", m_focusOutline);
}

void InputField::Awake() {
    Node* n = GetNode();
    // References given in the template win; children are looked up by name only for those that are
    // not alive.
    if (!m_textLabel.alive() && n)
        if (Node* child = n->FindChild("Text")) m_textLabel = child->GetComponent<Label>();
    if (!m_placeholder.alive() && n)
        if (Node* child = n->FindChild("Placeholder")) m_placeholder = child->GetComponent<Label>();
    if (!m_caret.alive() && n) m_caret = n->FindChild("Caret");
    if (!m_focusOutline.alive() && n) m_focusOutline = n->FindChild("FocusOutline");
    UpdateLabels();
}

void InputField::OnDisable() {
    Blur();
}

void InputField::OnDestroy() {
    // Unlike OnDisable, this ends the focus without running end-edit handlers or touching the
    // labels.
    m_focused = false;
    if (g_focused.get() == this) g_focused.reset();
}

void InputField::Describe(PropertyWriter& w) const {
    w.Set("text", m_text);
    if (!m_composition.empty()) w.Set("composition", m_composition);
    w.Set("focused", m_focused);
    if (m_characterLimit > 0) w.Set("characterLimit", m_characterLimit);
}

}  // namespace eng
