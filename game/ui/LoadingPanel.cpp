#include "game/ui/LoadingPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/time/QuitRequest.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"

namespace {
const std::string kProgressText = "正在加载 {0}%";
constexpr float kBarSpeed = 2.5f;  // the bar catches up at most this much of its length a second
}  // namespace

void LoadingPanel::Awake() {
    // The tables are asked for before the templates (unless they already were), so they are in
    // when the last template arrives: the screen lets taps through in that frame.
    DataMgr::Instance();
    eng::Ref<LoadingPanel> self = this;
    for (const std::string& key : preload)
        ResMgr::Instance().GetNodeAsyc(key, [self](const ResMgr::TemplatePtr&) {
            // A template that failed counts as in: its loader has said why, and waiting would not help.
            if (LoadingPanel* panel = self.get()) {
                panel->m_templatesIn += 1;
                panel->FadeOnceAllIn();
            }
        });
    if (eng::Node* n = damagedText ? damagedText->GetNode() : nullptr) n->SetActive(false);
    if (eng::Node* n = quitBtn ? quitBtn->GetNode() : nullptr) n->SetActive(false);
    // Quitting takes the game's own way out, which saves the player's progress.
    Rebind(quitBtn, [] { eng::QuitRequest::Request(); });
}

float LoadingPanel::Progress() const {
    int total = 0, in = 0;
    for (const auto& [key, arrived] : DataMgr::Instance().stateDic) {
        ++total;
        if (arrived) ++in;
    }
    total += static_cast<int>(preload.size());
    in += std::min(m_templatesIn, static_cast<int>(preload.size()));
    return total == 0 ? 1.0f : static_cast<float>(in) / static_cast<float>(total);
}

void LoadingPanel::Update() {
    if (m_damaged) return;
    float dt = eng::Time::unscaledDt;
    DataMgr& data = DataMgr::Instance();
    if (data.IsCompleteLoad() && data.IsDataDamaged()) {
        ShowDamage();
        return;
    }
    float target = Progress();
    // The bar eases while loads come in; nothing waits for it once they are all in.
    m_shown = target >= 1 ? 1.0f : std::min(target, m_shown + kBarSpeed * dt);
    if (progressBar) progressBar->SetFillAmount(m_shown);
    if (progressText)
        progressText->SetText(eng::FormatText(kProgressText, static_cast<int>(std::lround(m_shown * 100))));
    if (target < 1) return;
    if (m_fading < 0) {
        StartFade();
        return;
    }
    m_fading += dt;
    if (fade) fade->alpha = std::max(0.0f, 1 - m_fading / std::max(fadeTime, 0.001f));
    if (eng::Node* n = GetNode(); n && m_fading >= fadeTime) n->SetActive(false);
}

void LoadingPanel::FadeOnceAllIn() {
    if (m_damaged || m_fading >= 0 || Progress() < 1) return;
    if (DataMgr::Instance().IsDataDamaged()) return;  // the next update shows the message instead
    // The bar fills in the next update, as the screen fades: what the frame draws stays as it was,
    // so the pictures and texts are made in the same order as before and sit where they sat.
    StartFade();
}

void LoadingPanel::StartFade() {
    m_fading = 0;
    // From here on the menu under the fading screen takes the player's taps.
    if (eng::Node* n = GetNode())
        if (auto* rect = n->GetComponent<eng::RectTransform>()) rect->SetRaycast(false);
}

void LoadingPanel::ShowDamage() {
    m_damaged = true;
    if (fade) fade->alpha = 1;
    if (eng::Node* group = progressGroup.get()) group->SetActive(false);
    if (eng::Label* text = damagedText.get()) {
        text->SetText(DataMgr::Instance().DataDamagedText());
        if (eng::Node* n = text->GetNode()) n->SetActive(true);
    }
    if (eng::Node* n = quitBtn ? quitBtn->GetNode() : nullptr) n->SetActive(true);
}

void LoadingPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("progressBar", progressBar);
    r.ComponentRef("progressText", progressText);
    r.ComponentRef("damagedText", damagedText);
    r.ComponentRef("quitBtn", quitBtn);
    r.NodeRefField("progressGroup", progressGroup);
    r.ComponentRef("fade", fade);
    r.Read("preload", preload);
    r.ReadWithin("fadeTime", fadeTime, 0, 60);
}
