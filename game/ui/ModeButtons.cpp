/*
 * Fills the two extra mode buttons and their record line each time the component is enabled.
 * Whether the endless mode is open is worked out anew from the saved wave, and that answer decides
 * the button's visibility, the daily button's place and the second half of the line. A tap only
 * passes a mode request to the battle agent.
 */
#include "game/ui/ModeButtons.h"

#include <string>

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "game/battle/Agent.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/EndlessWaves.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/framework/Rebind.h"

namespace {
const std::string kDailyPlayed = "今日挑战 {0} 分  最佳 {1}";
const std::string kDailyOpen = "今日挑战未完成";
const std::string kEndlessBest = "无尽最佳 {0} 波";

// Does nothing while there is no GameLogic or it has no agent.
void Request(BattleModeKind kind) {
    GameLogic* logic = GameLogic::Instance();
    if (logic && logic->agent) logic->agent->RequestModeStart(kind);
}
}  // namespace

bool ModeButtons::EndlessOpen() {
    int last = DataMgr::Instance().GetMaxWave();
    // With 30 levels, wave 30 keeps the mode closed and wave 31 opens it. A maximum of 0 counts as
    // closed, or any positive wave would pass.
    return last > 0 && DataSave::wave > last;
}

std::string ModeButtons::InfoText() {
    // The day is taken once, so that score and best belong to the same day even around midnight.
    std::string today = DailyChallenge::Today();
    std::optional<int> score = DailyChallenge::ScoreOf(today);
    std::string line =
        score ? eng::FormatText(kDailyPlayed, *score, DailyChallenge::BestOf(today).value_or(*score))
              : kDailyOpen;
    if (EndlessOpen()) line += "    " + eng::FormatText(kEndlessBest, EndlessWaves::BestWaves());
    return line;
}

void ModeButtons::OnEnable() {
    Rebind(dailyBtn, [] { Request(BattleModeKind::Daily); });
    Rebind(endlessBtn, [] { Request(BattleModeKind::Endless); });
    eng::Button* daily = dailyBtn.get();
    eng::Button* endless = endlessBtn.get();
    if (endless) endless->GetNode()->SetActive(EndlessOpen());
    // The daily stands beside the endless defence, or alone in the middle while that is closed.
    if (daily && endless) {
        eng::Vec3 at = daily->GetNode()->LocalPosition();
        // Mirrors the endless button: with that at x = 150 the daily goes to -150. The daily's own
        // x is never read, so repeated showings don't shift it.
        at.x = EndlessOpen() ? -endless->GetNode()->LocalPosition().x : 0.0f;
        daily->GetNode()->SetLocalPosition(at);
    }
    if (eng::Label* info = modeInfo.get()) info->SetText(InfoText());
}

void ModeButtons::Read(eng::FieldReader& r) {
    r.ComponentRef("dailyBtn", dailyBtn);
    r.ComponentRef("endlessBtn", endlessBtn);
    r.ComponentRef("modeInfo", modeInfo);
}
