/*
 * Plays out the shared reactions on one enemy as floating numbers, pooled effects, tints and
 * changes to its hit points. The timed ones are coroutines that show the number, take the damage,
 * wait through the tint and then give back a walking speed, ending early when TakeDamage returns
 * true. Numbers and effects are drawn inside template callbacks, which take a node from the pool
 * and book its return at once. Differences between troops come from Style(), and those between
 * burn and thrust from a FollowUp.
 */
#include "game/enemies/EnemyReactions.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/base/Format.h"
#include "engine/base/LentList.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/BattleContext.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/FlyDeath.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"

namespace {

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kIce{0.35f, 0.64f, 0.81f, 1};
constexpr eng::Color kMagenta{1, 0, 1, 1};
constexpr eng::Color kGreen{0, 1, 0, 1};

const std::string kTextBurn = "灼烧";
const std::string kTextThrust = "突刺";
const std::string kTextShock = "触电";
const std::string kTextHeal = "治疗";
const std::string kTextImmune = "免疫";
const std::string kMarkPath = "Text/Mark";
const std::string kMarkAtlas = "fx";
constexpr float kMarkGap = 26;  // from the number's left end to the mark's centre

constexpr float kFlashTime = 0.2f;
constexpr float kHudLife = 0.5f;
// Longer than either wait below, so the flames or spikes are meant to be still showing when the
// second bite lands, 1 s or 0.5 s after they are asked for.
constexpr float kFollowUpEffectLife = 1.5f;
constexpr float kBurnWait = 1.0f;
constexpr float kThrustWait = 0.5f;
constexpr float kRecoverSpeed = 0.3f;  // after a burn, a thrust or a chain, whatever the troop
constexpr float kFreezeSpeed = 0.1f;
constexpr float kFreezeTimeScale = 0.2f;
constexpr float kChainRange = 200;
constexpr float kChainMaxPeople = 10;
constexpr float kChainStep = 0.2f;
constexpr float kChainShare = 0.1f;
constexpr float kShockLife = 1;
constexpr float kHealMarkLife = 1;
constexpr float kFlyDeathLife = 1;

eng::Node* EnemyRootOf(const BaseEnemy& who) {
    BattleContext* battle = who.Battle();
    return battle ? battle->EnemyRoot() : nullptr;
}

// The damage as the floating number shows it: truncated to an integer.
std::string Digits(float damage) {
    // Infinity and NaN have no integer value, so they are caught before the cast. Finite damage
    // loses its fraction towards zero: 7.9 shows as 7, and -0.5 as 0.
    if (!std::isfinite(damage)) return "0";
    double whole = std::trunc(static_cast<double>(damage));
    // Converting an out-of-range floating value to an integer is undefined in C++, so the number
    // is held within the 32-bit range first. The work is done in double because a float cannot
    // hold 2147483647 exactly.
    whole = std::fmax(std::fmin(whole, 2147483647.0), -2147483648.0);
    return eng::FormatGeneral(static_cast<int64_t>(whole));
}

// A "Hud" node of `who`'s battle where `at` stands, showing `text` in `color`. The colour is always
// set: a reused node would otherwise keep the colour of the number it showed last.
void ShowHud(const BaseEnemy& who, const eng::NodeRef& at, const std::string& text, eng::Color color,
             const std::string& mark = {}) {
    // The battle and the target are captured as handles and looked up again in the callback. If
    // either is gone by then, no number is shown.
    eng::Ref<BattleContext> battle(who.Battle());
    ResMgr::Instance().GetNodeAsyc(
        BattleKeys::Template_Hud, [battle, where = at, text, color, mark](const ResMgr::TemplatePtr& templ) {
            eng::Node* root = battle ? battle->EffectRoot() : nullptr;
            eng::Node* target = where.get();
            NodePool* pool = NodePool::Instance();
            if (!templ || !root || !target || !pool) return;
            eng::Node* hud = pool->CreateObject(BattleKeys::Template_Hud, templ, root);
            if (!hud) return;
            // The position is read when the template arrives, not at the moment of the hit. It is
            // copied without conversion, so the effect root must share the coordinates of the
            // target's parent for the number to appear over it.
            hud->SetLocalPosition(target->LocalPosition());
            auto* label = hud->GetComponentInChildren<eng::Label>(true);
            if (label) {
                label->SetText(text);
                label->SetColor(color);
            }
            // The element's mark left of the number; a reused node shows no mark it had before.
            if (eng::Node* markNode = hud->Find(kMarkPath)) {
                markNode->SetActive(!mark.empty());
                auto* image = markNode->GetComponent<eng::Image>();
                if (!mark.empty() && image) image->SetSprite(kMarkAtlas, mark);
                // The width is measured after the new text is set, because the mark's place
                // depends on it. A number 60 wide has its left end at -30, which puts the mark's
                // centre at -56.
                float half = label ? label->PreferredWidth() / 2 : 0;
                markNode->SetLocalPosition({-half - kMarkGap, 0, 0});
            }
            pool->CollectObject(hud, kHudLife);
        });
}

}  // namespace

std::string EnemyReactions::MarkOf(SkillType element) {
    std::string name(NameOf(element));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "mark_" + name;
}

namespace {
const std::string kMarkName = "Mark";
constexpr float kMarkSize = 44;
}  // namespace

void EnemyReactions::ShowMark(eng::Node& effect, SkillType element) {
    // The child is looked up by name first, so a reused effect does not gather a second mark. The
    // sprite is still set on each call, since the same node may serve another element next time.
    eng::Node* mark = effect.FindChild(kMarkName);
    if (!mark) {
        mark = effect.CreateChild(kMarkName);
        mark->AddComponent<eng::RectTransform>()->SetSize({kMarkSize, kMarkSize});
        mark->AddComponent<eng::Image>();
    }
    mark->SetActive(true);
    mark->GetComponent<eng::Image>()->SetSprite(kMarkAtlas, MarkOf(element));
}

// `who` supplies the battle and the number style, while `target` supplies only the place. The two
// differ in the chain lightning, where the number over a shocked neighbour follows the style of
// the enemy first struck. With the text "灼烧" and damage 12.7, a plain-number troop shows a white
// "12" and the others show "灼烧12" in `color`.
void EnemyReactions::ShowHudEffect(const std::shared_ptr<BaseEnemy>& who, const eng::NodeRef& target,
                                   float damage, eng::Color color, const std::string& str,
                                   std::optional<SkillType> element) {
    if (!who) return;
    std::string mark = element ? MarkOf(*element) : std::string();
    if (who->Style().plainNumbers)
        ShowHud(*who, target, Digits(damage), eng::Color::White(), mark);
    else
        ShowHud(*who, target, str + Digits(damage), color, mark);
}

// Goes round ShowHudEffect because there is no damage to print, so the word also appears for
// troops with plain numbers. `self` must not be null here.
void EnemyReactions::ShowImmune(const std::shared_ptr<BaseEnemy>& self) {
    ShowHud(*self, self->SelfRef(), kTextImmune, eng::Color::White());
}

void EnemyReactions::FlashGrey(BaseEnemy& enemy) {
    enemy.SetRunSpeed(0);
    if (eng::Skeleton* skeleton = enemy.m_skeleton()) skeleton->color = kGrey;
}

void EnemyReactions::FlashWhite(BaseEnemy& enemy, float speed) {
    if (eng::Skeleton* skeleton = enemy.m_skeleton()) skeleton->color = eng::Color::White();
    enemy.SetRunSpeed(speed);
}

// All conditions are checked before the pool is asked, so a failure leaves no node to give back.
// The effect shares the enemies' root, which lets the body's local position be used directly. Its
// return is already booked when the caller gets it, so callers must not collect it again.
eng::Node* EnemyReactions::PlaceEffect(const ResMgr::TemplatePtr& templ, const std::string& poolKey,
                                       const BaseEnemy& who, float life) {
    eng::Node* root = EnemyRootOf(who);
    eng::Node* body = who.Self();
    NodePool* pool = NodePool::Instance();
    if (!templ || !root || !body || !pool) return nullptr;
    eng::Node* effect = pool->CreateObject(poolKey, templ, root);
    if (!effect) return nullptr;
    effect->SetLocalPosition(body->LocalPosition());
    pool->CollectObject(effect, life);
    return effect;
}

void EnemyReactions::ShowEffectAt(const std::shared_ptr<BaseEnemy>& who, const std::string& key, float life,
                                  SkillType element) {
    // The callback holds the enemy itself, so `who` stays valid however late the template arrives;
    // the effect then appears where the body stands at that time.
    ResMgr::Instance().GetNodeAsyc(key, [who, key, life, element](const ResMgr::TemplatePtr& templ) {
        if (eng::Node* effect = PlaceEffect(templ, key, *who, life)) ShowMark(*effect, element);
    });
}

eng::Task EnemyReactions::ChangeColorAndShowHud(std::shared_ptr<BaseEnemy> self, eng::NodeRef target,
                                                float damage, eng::Color fontColor,
                                                std::optional<SkillType> element) {
    const ReactionStyle& style = self->Style();
    // Troops without this flag go on to show the number and call TakeDamage even when their hit
    // points are already used up.
    if (style.flashChecksHpFirst && self->CurrHp() <= 0) co_return;
    ShowHudEffect(self, target, damage, fontColor, "", element);
    // The order matters when the hit ends the routine: greying first leaves the body grey, while
    // greying after the damage leaves its tint untouched.
    if (style.greyBeforeDamage) FlashGrey(*self);
    if (self->TakeDamage(damage, BaseEnemy::Blow::Flash)) co_return;
    if (!style.greyBeforeDamage) FlashGrey(*self);
    co_await eng::Wait(kFlashTime);
    // FlashWhite tests for the skeleton itself, so a troop that skips this check still gets its
    // speed back when there is no skeleton to tint.
    if (!style.flashChecksSkeleton || self->m_skeleton()) FlashWhite(*self, style.flashEndSpeed);
}

eng::Task EnemyReactions::OnBingBuffHandler(std::shared_ptr<BaseEnemy> self, eng::NodeRef target,
                                            float damage, float seconds) {
    if (self->CurrHp() <= 0) co_return;
    ShowHudEffect(self, target, damage, Define::Color_Bing, "", SkillType::Bing);
    // This speed is above 0, so the attribute keeps it instead of putting back the base speed.
    self->SetRunSpeed(kFreezeSpeed);
    if (eng::Skeleton* skeleton = self->m_skeleton()) {
        skeleton->color = kIce;
        skeleton->timeScale = kFreezeTimeScale;
    }
    if (self->TakeDamage(damage)) co_return;
    co_await eng::Wait(seconds);
    // The node may be idle in the pool by now, or serving a new enemy: the thaw still tints it.
    if (eng::Skeleton* skeleton = self->m_skeleton()) {
        skeleton->color = eng::Color::White();
        self->SetRunSpeed(self->Style().freezeEndSpeed);
        skeleton->timeScale = 1;
    }
}

eng::Task EnemyReactions::OnBeHitByHuoInSunDay(std::shared_ptr<BaseEnemy> self, eng::NodeRef target,
                                               float damage, float followUp) {
    // The braces fill FollowUp by position, so the values must stay in the order of its fields.
    return FollowUpHit(
        std::move(self), std::move(target), damage,
        {SkillType::Huo, Define::Color_Huo, BattleKeys::Template_ZhuoShao, kBurnWait, kTextBurn, followUp});
}

eng::Task EnemyReactions::OnBeHitByTuInFogDay(std::shared_ptr<BaseEnemy> self, eng::NodeRef target,
                                              float damage, float followUp) {
    return FollowUpHit(
        std::move(self), std::move(target), damage,
        {SkillType::Tu, Define::Color_Tu, BattleKeys::Template_TuCi, kThrustWait, kTextThrust, followUp});
}

eng::Task EnemyReactions::FollowUpHit(std::shared_ptr<BaseEnemy> self, eng::NodeRef target, float damage,
                                      FollowUp kind) {
    if (self->CurrHp() <= 0) co_return;
    ShowHudEffect(self, target, damage, kind.color, "", kind.element);
    if (self->TakeDamage(damage)) co_return;
    FlashGrey(*self);
    co_await eng::Wait(kFlashTime);
    FlashWhite(*self, kRecoverSpeed);
    ShowEffectAt(self, kind.effect, kFollowUpEffectLife, kind.element);
    co_await eng::Wait(kind.wait);
    // Killed meanwhile by another hit: the second bite ends here.
    if (!self->Attri() || self->CurrHp() <= 0) co_return;
    // The share is taken from the first bite's full damage, not from the hit points left.
    float second = damage * kind.share;
    ShowHudEffect(self, target, second, kind.color, kind.text, kind.element);
    self->TakeDamage(second);
}

eng::Task EnemyReactions::OnBeHitByLeiInRainDay(std::shared_ptr<BaseEnemy> self, eng::NodeRef target,
                                                float damage) {
    if (self->CurrHp() <= 0) co_return;
    ShowHudEffect(self, target, damage, Define::Color_Lei, "", SkillType::Lei);
    BattleContext* battle = self->Battle();
    eng::LentList<std::shared_ptr<BaseEnemy>> around;  // held across the chain's steps
    if (battle) battle->EnemiesAround(self, kChainRange, kChainMaxPeople, *around);
    for (const std::shared_ptr<BaseEnemy>& struck : *around) {
        // A skipped troop is passed over before the wait, so it adds no gap to the chain.
        if (!struck || struck->IsSkippedByChainLightning()) continue;
        co_await eng::Wait(kChainStep);
        // The shock goes straight to the hit points: the struck troop's own reactions play no part.
        ResMgr::Instance().GetNodeAsyc(
            BattleKeys::Template_ChuDian, [self, struck, damage](const ResMgr::TemplatePtr& templ) {
                if (eng::Node* sparks = PlaceEffect(templ, BattleKeys::Template_ChuDian, *struck, kShockLife))
                    ShowMark(*sparks, SkillType::Lei);
                // Each shock is worked out from the original damage and does not shrink along the
                // chain: a hit of 50 gives 5 to every troop struck.
                float shock = damage * kChainShare;
                ShowHudEffect(self, struck->SelfRef(), shock, kMagenta, kTextShock, SkillType::Lei);
                struck->TakeDamage(shock);
            });
    }
    // The steps above have already used up their time: with three troops struck, this damage falls
    // 0.6 s after the number appeared.
    if (self->TakeDamage(damage)) co_return;
    FlashGrey(*self);
    co_await eng::Wait(kFlashTime);
    FlashWhite(*self, kRecoverSpeed);
}

void EnemyReactions::FlyingDeath(const std::shared_ptr<BaseEnemy>& self) {
    ResMgr::Instance().GetNodeAsyc(BattleKeys::Template_FlyDeath, [self](const ResMgr::TemplatePtr& templ) {
        // Taken under the name it goes back under, so that the next wind kill reuses it.
        if (eng::Node* picture = PlaceEffect(templ, BattleKeys::Template_FlyDeath, *self, kFlyDeathLife)) {
            if (FlyDeath* fly = picture->GetComponent<FlyDeath>())
                fly->Init(std::string(self->Style().troopName));
            else
                eng::Log::Error("template \"" + BattleKeys::Template_FlyDeath +
                                "\" has no FlyDeath component");
        }
        // Stands outside the picture check, so the enemy dies even when no picture could be
        // placed. It comes after PlaceEffect, which needs the body's position.
        self->OnDeath(self->Style().flyingDeathBodyDelay);
    });
}

void EnemyReactions::Heal(const std::shared_ptr<BaseEnemy>& self, float amount) {
    ResMgr::Instance().GetNodeAsyc(BattleKeys::Template_ZhiLiao,
                                   [self, amount](const ResMgr::TemplatePtr& templ) {
                                       // Without a body the heal is dropped altogether, hit points
                                       // included. A missing effect does not stop it, as
                                       // PlaceEffect's result is not used.
                                       if (!self->Self()) return;
                                       PlaceEffect(templ, BattleKeys::Template_ZhiLiao, *self, kHealMarkLife);
                                       ShowHudEffect(self, self->SelfRef(), amount, kGreen, kTextHeal);
                                       // Added to the hit points as they are now, so damage taken
                                       // while the template was loading still counts.
                                       self->SetCurrHp(self->CurrHp() + amount);
                                   });
}
