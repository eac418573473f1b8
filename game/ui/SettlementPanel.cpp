/*
 * Shows how a battle ended and takes the player out of it, back to the main menu or on into
 * another fight. UpdateText stores the outcome and has to run first, because ShowStars, NextText
 * and Leave read isWin or m_level from it. Both buttons go through Leave, which closes the panel
 * and clears the battle's enemies and skills. Its return value tells OnNext whether the level can
 * start at once or the start must be handed to the tip panel.
 */
#include "game/ui/SettlementPanel.h"

#include <string>
#include <utility>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/store/SettingsStore.h"
#include "game/battle/Agent.h"
#include "game/battle/BattleMode.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/StarRow.h"
#include "game/ui/TipPanel.h"

namespace {
const std::string kWinText = "胜利";
const std::string kFailText = "失败";
const std::string kWinSprite = "win";
const std::string kFailSprite = "fail";
const std::string kNextLevelText = "下一关";
const std::string kReplayText = "再玩一次";
const std::string kRetryText = "再战一次";
const std::string kButtonText = "Text";
const std::string kModeLineNode = "modeResult";
const std::string kWideGap = "  ";  // between the parts of a mode's line

// What the main panel's start button does, for the level now selected.
void StartSelectedLevel() {
    // After a daily or endless run the button plays that mode again.
    if (!BattleMode::IsCampaign()) {
        // The mode is looked up when this runs, not when it is handed over, since the tip panel
        // may call it well after the button was pressed.
        GameLogic* logic = GameLogic::Instance();
        if (logic && logic->agent) logic->agent->RequestModeStart(BattleMode::Kind());
        return;
    }
    UIManager* ui = UIManager::Instance();
    if (MainPanel* main = ui ? ui->GetPanelComponent<MainPanel>(Define::Panel_Main) : nullptr)
        main->OnStartGame();
}

// The indices are unsigned, so the smaller is taken from the larger: 3 and 8 give 5, where 3 - 8
// would wrap to a huge number.
size_t Distance(size_t a, size_t b) {
    return a > b ? a - b : b - a;
}

// A figure shown whole: the fraction is dropped, not rounded.
std::string Whole(float v) {
    return std::to_string(static_cast<int>(v));
}
}  // namespace

std::string SettlementPanel::PerfectTipKey(int level) {
    return std::to_string(level);
}

void SettlementPanel::UpdateText(const SettlementData& data, bool win, bool isPerfect, float gemstoneCount,
                                 int level) {
    // Stored before anything else because NextText, called at the end, compares it with the
    // selected level.
    m_level = level;
    if (lifeCoin) lifeCoin->SetText(Whole(data.lifeCoin));
    if (hpCoin) hpCoin->SetText(Whole(data.hpCoin));
    if (killCoin) killCoin->SetText(Whole(data.killCoin));
    if (allCoin) allCoin->SetText(std::to_string(data.allCoin));
    if (gemstone) gemstone->SetText(std::to_string(data.gemstone));
    if (win) {
        if (result) result->SetText(kWinText);
        ShowResultPicture(kWinSprite);
        // Only a victory writes these two, so after a defeat they still hold the values of an
        // earlier win. Leave therefore tests isWin together with m_isPerfect.
        m_isPerfect = isPerfect;
        m_gemstoneCount = gemstoneCount;
        isWin = true;
    } else {
        if (result) result->SetText(kFailText);
        ShowResultPicture(kFailSprite);
        isWin = false;
    }
    // The label is the button's child node, found by name. It is filled last because NextText
    // depends on the isWin set just above.
    eng::Node* textNode = nextOragine ? nextOragine->GetNode()->FindChild(kButtonText) : nullptr;
    if (auto* label = textNode ? textNode->GetComponent<eng::Label>() : nullptr) label->SetText(NextText());
}

// ShowStars makes the star row active again after a victory, so where both are called for one
// result this one has to come second.
void SettlementPanel::ShowModeLine(const std::string& text) {
    // The line stands where a level's stars would: a daily or endless run earns none.
    if (eng::Node* row = stars.get(); row && !text.empty()) row->SetActive(false);
    eng::Node* line = GetNode()->FindChild(kModeLineNode);
    if (!line) return;
    line->SetActive(!text.empty());
    auto* label = line->GetComponent<eng::Label>();
    if (!label) return;
    label->SetText(text);
    // The wrapping is known only once the label holds the whole text, so the text is set first and
    // set again if it took two lines or more.
    if (label->Lines().size() < 2) return;
    // Finds the gap nearest the middle, counted in bytes. In "aaaa  bb  cccccc" (16 bytes, middle
    // 8) the gaps start at 4 and 8, so 8 wins and the lines become "aaaa  bb" and "cccccc". On a
    // tie the earlier gap stays.
    size_t best = std::string::npos;
    for (size_t gap = text.find(kWideGap); gap != std::string::npos; gap = text.find(kWideGap, gap + 1))
        if (best == std::string::npos || Distance(gap, text.size() / 2) < Distance(best, text.size() / 2))
            best = gap;
    // A text without a wide gap keeps the label's own wrapping.
    if (best == std::string::npos) return;
    std::string broken = text.substr(0, best);
    broken += '\n';
    // Skips both spaces of the gap, so the second line does not start indented.
    broken += text.substr(best + kWideGap.size());
    label->SetText(std::move(broken));
}

// With level 3 played and won, a selection now at 4 gives 下一关; one still at 3 gives 再玩一次.
std::string SettlementPanel::NextText() const {
    if (!isWin) return kRetryText;
    // A victory that advanced the selection has opened the next level.
    return DataSave::CurrenWave > m_level ? kNextLevelText : kReplayText;
}

void SettlementPanel::ShowStars(int count) {
    // A defeat sets zero stars, so the loop below schedules nothing whatever `count` is.
    m_stars = isWin ? count : 0;
    m_starsShown = 0;
    if (eng::Node* row = stars.get()) {
        row->SetActive(isWin);
        ShowStarRow(row, 0);
    }
    // Each star gets its own delay from now: three stars fill after 0.35, 0.70 and 1.05 seconds.
    for (int i = 1; i <= m_stars; ++i)
        Delay(kStarStep * static_cast<float>(i), [this] { FillNextStar(); });
}

void SettlementPanel::FillNextStar() {
    // Keeps m_starsShown from passing m_stars, so a surplus call neither fills a star nor plays
    // the sound.
    if (m_starsShown >= m_stars) return;
    ++m_starsShown;
    ShowStarRow(stars.get(), m_starsShown);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlaySfx(MenuKeys::Audio_Star);
}

void SettlementPanel::ShowResultPicture(const std::string& sprite) {
    // The callback captures a copy of the reference, not the panel or a raw pointer, and asks it
    // for the image again when the sprite arrives.
    eng::Ref<eng::Image> image = resultImage;
    ResMgr::Instance().GetSpriteAsyc(
        sprite,
        [image](const ResMgr::SpritePtr& s) {
            if (eng::Image* target = image.get(); target && s) target->SetSprite(s.get());
        },
        MenuKeys::Atlas_Ui);
}

void SettlementPanel::Rigister() {
    // The result of Leave is ignored here: going back starts no level on either path.
    Rebind(back, [this] { Leave(); });
    Rebind(nextOragine, [this] { OnNext(); });
}

void SettlementPanel::OnNext() {
    UIManager* ui = UIManager::Instance();
    // False means no tip panel is in the way, so the level starts immediately. The call must come
    // before ThenStart below, since Leave itself clears the tip panel's follow-up.
    if (!Leave()) {
        StartSelectedLevel();
        return;
    }
    // The tip panel's button finishes the way back; the level starts after it.
    if (TipPanel* tip = ui ? ui->GetPanelComponent<TipPanel>(MenuKeys::Panel_Tip) : nullptr)
        tip->ThenStart(StartSelectedLevel);
}

bool SettlementPanel::Leave() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    eng::SettingsStore& store = eng::SettingsStore::Current();
    const std::string key = PerfectTipKey(m_level);
    // True only for the first perfect victory on this level. The flag is written at once, so later
    // perfect wins take the ordinary way out.
    if (m_isPerfect && isWin && store.GetInt(key, 0) == 0) {
        store.SetInt(key, 1);
        ui->ShowPanel(MenuKeys::Panel_Tip);
        if (TipPanel* tip = ui->GetPanelComponent<TipPanel>(MenuKeys::Panel_Tip)) {
            tip->UpdateUI(m_gemstoneCount);
            // Drops a start left over from an earlier use of the tip panel; OnNext sets a new one
            // afterwards if its button was pressed.
            tip->ThenStart(nullptr);
        }
        ui->HidePanel(Define::Panel_Settlement);
        EnemyMgr::Instance().Reset();
        SkillMgr::Instance().Clear();
        return true;  // the tip panel's button finishes the way back to the main menu
    }
    // The ordinary way out: the main panel is shown before returning, so it is up when OnNext goes
    // on to start the level.
    ui->HidePanel(Define::Panel_Settlement);
    ui->HidePanel(Define::Panel_Battle);
    ui->ShowPanel(Define::Panel_Main);
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    EnemyMgr::Instance().Reset();
    SkillMgr::Instance().Clear();
    return false;
}

void SettlementPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("lifeCoin", lifeCoin);
    r.ComponentRef("hpCoin", hpCoin);
    r.ComponentRef("killCoin", killCoin);
    r.ComponentRef("allCoin", allCoin);
    r.ComponentRef("gemstone", gemstone);
    r.ComponentRef("result", result);
    r.ComponentRef("resultImage", resultImage);
    r.ComponentRef("back", back);
    r.ComponentRef("nextOragine", nextOragine);
    r.NodeRefField("stars", stars);
}
