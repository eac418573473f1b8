#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/framework/Singleton.h"

namespace eng {
class HouseAdSdk;
class RewardedVideoSdk;
struct AdError;
struct AdRewardInfo;
}  // namespace eng

// The game's only contact with the rewarded-video SDK: starts it once, keeps the game's rewarded
// placement loaded, shows the video on request and turns the SDK's events into the plain callbacks
// the panel asking for a video has registered just before. It knows nothing of rewards: the
// panel's callback grants them. Main thread only; the SDK's events arrive on the main thread.
//
// The application id, key and placement id are keys of the build, never compiled in, logged or
// shown: they come from config/ads.json among the shipped assets (an overlay folder cannot replace
// it), and each can be overridden by its environment variable. A missing or malformed one leaves
// rewarded videos unavailable (every request answers with the "not loaded" toast).
class ADMgr : public Singleton<ADMgr> {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kNotLoadedMsg = "广告数据未加载完毕...";
    static constexpr const char* kKeysFile = "config/ads.json";
    static constexpr const char* kAppIdEnv = "SC_AD_APP_ID";
    static constexpr const char* kAppKeyEnv = "SC_AD_APP_KEY";
    static constexpr const char* kPlacementIdEnv = "SC_AD_PLACEMENT_ID";
    // "1" makes the house ad's videos end in their first frame (automation runs).
    static constexpr const char* kSkipCountdownEnv = "SC_HOUSE_AD_SKIP_COUNTDOWN";

    // The callback slots; empty at start, replaced by the Register methods, emptied by Release,
    // never emptied after use (a late event runs the last panel's callback).
    Callback onAdLoadFailHandler;
    Callback onAdVideoEndEventHandler;
    Callback onAdVideoPlayFailHandler;
    Callback onAdVideoClosedEventHandler;

    ADMgr();
    ~ADMgr();

    // Reads the keys, starts the SDK and the automatic loading. Called once, by the scene entry at
    // game start; later calls do nothing.
    void Init();
    // Subscribes the five handlers to the SDK's events (once) and registers the placement for
    // automatic loading.
    void LoadVideo();
    // Shows the video if one is ready, else the toast "广告数据未加载完毕..."; the callbacks stay
    // in place either way.
    void PlayAdv();

    void RegisterAdLoadFailEvent(Callback callback);
    void RegisterAdVideoEndEvent(Callback callback);
    void RegisterAdVideoPlayFailEvent(Callback callback);
    void RegisterAdVideoClosedEvent(Callback callback);
    // Empties the four slots.
    void Release();

    // The SDK's events.
    void onAdLoad(const std::string& placementId);
    void onAdLoadFail(const std::string& placementId, const eng::AdError& error);
    void onAdVideoEndEvent(const std::string& placementId, const eng::AdRewardInfo& info);
    void onAdVideoPlayFail(const std::string& placementId, const eng::AdError& error);
    void onAdVideoClosedEvent(const std::string& placementId, const eng::AdRewardInfo& info);

    // Puts another SDK in place of the house ad (a phone build's binding, a test's fake); only
    // before Init.
    void UseSdk(std::unique_ptr<eng::RewardedVideoSdk> sdk);
    eng::RewardedVideoSdk& Sdk();
    // The house ad when it is the SDK in use (to force its outcomes), else null.
    eng::HouseAdSdk* HouseAd();
    // True once Init has run (whatever it found).
    bool Initialised() const { return m_initialised; }
    // True once Init has found valid keys and started the SDK.
    bool Available() const { return m_available; }

private:
    struct Keys {
        std::string appId;
        std::string appKey;
        std::string placementId;
    };
    // The keys from the shipped file and the environment; false (with a warning naming the
    // setting, never its value) when one is missing or malformed.
    static bool ReadKeys(Keys& keys);
    static bool IsLowerHex(std::string_view text, size_t length);
    static std::unique_ptr<eng::RewardedVideoSdk> MakeHouseAd();

    std::unique_ptr<eng::RewardedVideoSdk> m_sdk;
    Keys m_keys;
    bool m_initialised = false;
    bool m_available = false;
    bool m_subscribed = false;
};
