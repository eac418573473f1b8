/*
 * Shows one hint at a time and decides when it may go. ShowHint starts the guard time, OnUpdate
 * and Dismiss both ask Stood whether it is over, and the first yes marks the hint as seen.
 */
#include "game/ui/HintPanel.h"

#include <memory>

#include "engine/scene/FieldReader.h"
#include "engine/time/Time.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/FirstBattleHints.h"

void HintPanel::Rigister() {
    Rebind(dismissBtn, [this] { Dismiss(); });
}

bool HintPanel::ShowHint(const std::string& id) {
    for (const Hint& hint : hints) {
        if (hint.id != id) continue;
        if (text) text->SetText(hint.text);
        if (eng::Node* b = bubble.get()) b->SetLocalPosition({hint.pos.x, hint.pos.y, 0});
        m_current = id;
        m_shownAt = eng::Time::unscaledTime;
        m_marked = false;
        return true;
    }
    return false;
}

const std::string& HintPanel::Current() const {
    static const std::string none;
    return IsActiveAndEnabled() ? m_current : none;
}

bool HintPanel::Stood() {
    // Unscaled time runs on even at a time scale of 0; 0.5 seconds after showing this returns
    // false, at 0.7 it goes on.
    if (m_current.empty() || eng::Time::unscaledTime - m_shownAt < kGuardSeconds) return false;
    // OnUpdate asks again and again; the flag keeps the mark to one write per showing.
    if (!m_marked) {
        FirstBattleHints::MarkSeen(m_current);
        m_marked = true;
    }
    return true;
}

void HintPanel::OnUpdate() {
    Stood();
}

void HintPanel::Dismiss() {
    // With no current hint there is no guard time to wait for, so the panel closes at once.
    if (!m_current.empty() && !Stood()) return;
    m_current.clear();
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(BattleScreenKeys::Panel_Hint);
}

bool HintPanel::OnBackKey() {
    Dismiss();
    return true;
}

void HintPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("dismissBtn", dismissBtn);
    r.ComponentRef("text", text);
    r.NodeRefField("bubble", bubble);
    // Rows in the template replace those already held; without the field they stay.
    if (r.Has("hints")) hints.clear();
    for (const std::unique_ptr<eng::FieldReader>& row : r.Objects("hints")) {
        Hint hint;
        row->Read("id", hint.id);
        row->Read("text", hint.text);
        row->Read("pos", hint.pos);
        if (hint.id.empty()) row->Fail("id", "every hint has an id");
        if (hint.text.empty()) row->Fail("text", "every hint has a text");
        hints.push_back(std::move(hint));
    }
}
