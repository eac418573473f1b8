/*
 * Turns the SDK's rewarded videos into requests and plain callbacks. Init reads the keys, starts
 * the SDK and calls LoadVideo, which subscribes the handlers and registers the placement; PlayAdv
 * then shows a ready video or a toast. Events come back through the on... handlers, and those with
 * a callback slot run whatever it holds at that moment. Everything shares one SDK object, made on
 * first use, so another SDK has to be given through UseSdk before Init or LoadVideo runs. Whether
 * videos are available is settled once, in Init.
 */
#include "game/framework/ADMgr.h"

#include <cstdlib>
#include <vector>

#include "engine/ads/HouseAdSdk.h"
#include "engine/ads/RewardedVideoSdk.h"
#include "engine/assets/AssetSystem.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "game/framework/MsgMgr.h"

namespace {

constexpr const char* kVideosOff = "; rewarded videos are off";

// Runs a slot's callback; the copy keeps it alive should it replace or empty its own slot.
void RunSlot(const ADMgr::Callback& slot) {
    // An empty slot tests false, so an event nobody registered for passes silently.
    if (ADMgr::Callback callback = slot) callback();
}

}  // namespace

ADMgr::ADMgr() = default;
ADMgr::~ADMgr() = default;

void ADMgr::Init() {
    if (m_initialised) return;
    // Set before the keys are read, so a start with bad keys counts as done too and a second Init
    // does not try again.
    m_initialised = true;
    // Fills m_sdk with the house ad when UseSdk has given none; the Init call below goes through
    // the pointer directly.
    Sdk();
    if (!ReadKeys(m_keys)) {
        // ReadKeys stores each good value as it goes, so one bad setting can leave the others
        // filled; no partial set is kept.
        m_keys = {};
        return;
    }
    m_sdk->Init(m_keys.appId, m_keys.appKey);
    // Has to come before LoadVideo, which registers the placement only when this is set.
    m_available = true;
    LoadVideo();
    eng::Log::Info("ads: rewarded videos started");
}

void ADMgr::LoadVideo() {
    eng::RewardedVideoSdk& sdk = Sdk();
    // Guards against a second subscription, which is separate from availability: LoadVideo may run
    // again to register the placement without adding another listener.
    if (!m_subscribed) {
        m_subscribed = true;
        eng::RewardedVideoListener listener;
        listener.onLoad = [this](const std::string& id) { onAdLoad(id); };
        listener.onLoadFail = [this](const std::string& id, const eng::AdError& e) { onAdLoadFail(id, e); };
        listener.onVideoEnd = [this](const std::string& id, const eng::AdRewardInfo& i) {
            onAdVideoEndEvent(id, i);
        };
        listener.onVideoFail = [this](const std::string& id, const eng::AdError& e) {
            onAdVideoPlayFail(id, e);
        };
        listener.onClose = [this](const std::string& id, const eng::AdRewardInfo& i) {
            onAdVideoClosedEvent(id, i);
        };
        sdk.Subscribe(std::move(listener));
    }
    if (m_available) sdk.AddAutoLoadPlacements({m_keys.placementId});
}

void ADMgr::PlayAdv() {
    // The order of the test matters: m_available implies that m_sdk exists and the placement id is
    // valid, while before Init the pointer may still be null.
    if (m_available && m_sdk->IsAutoLoadReady(m_keys.placementId)) {
        m_sdk->ShowAutoLoadVideo(m_keys.placementId);
        return;
    }
    MsgMgr::Instance().ShowMsg(kNotLoadedMsg);
}

void ADMgr::RegisterAdLoadFailEvent(Callback callback) {
    onAdLoadFailHandler = std::move(callback);
}
void ADMgr::RegisterAdVideoEndEvent(Callback callback) {
    onAdVideoEndEventHandler = std::move(callback);
}
void ADMgr::RegisterAdVideoPlayFailEvent(Callback callback) {
    onAdVideoPlayFailHandler = std::move(callback);
}
void ADMgr::RegisterAdVideoClosedEvent(Callback callback) {
    onAdVideoClosedEventHandler = std::move(callback);
}

// The subscription to the SDK stays, so later events still arrive and find empty slots.
void ADMgr::Release() {
    onAdLoadFailHandler = nullptr;
    onAdVideoEndEventHandler = nullptr;
    onAdVideoPlayFailHandler = nullptr;
    onAdVideoClosedEventHandler = nullptr;
}

void ADMgr::onAdLoad(const std::string&) {}

// Only reports the failure; no new load is started from here.
void ADMgr::onAdLoadFail(const std::string&, const eng::AdError& error) {
    eng::Log::Info("ads: a video failed to load (code " + std::to_string(error.code) + "), loading again");
    RunSlot(onAdLoadFailHandler);
}

void ADMgr::onAdVideoEndEvent(const std::string&, const eng::AdRewardInfo&) {
    RunSlot(onAdVideoEndEventHandler);
}

void ADMgr::onAdVideoPlayFail(const std::string&, const eng::AdError& error) {
    eng::Log::Info("ads: the video failed to play (code " + std::to_string(error.code) + ")");
    RunSlot(onAdVideoPlayFailHandler);
}

void ADMgr::onAdVideoClosedEvent(const std::string&, const eng::AdRewardInfo&) {
    RunSlot(onAdVideoClosedEventHandler);
}

void ADMgr::UseSdk(std::unique_ptr<eng::RewardedVideoSdk> sdk) {
    // Either flag closes the choice: m_initialised also covers a start with bad keys, and
    // m_subscribed a LoadVideo called without Init, whose listener is attached to the current
    // object. A refused SDK is destroyed with the parameter.
    if (m_initialised || m_subscribed) {
        eng::Log::Warning("ads: the advertising SDK is chosen before the ads start; the one in use stays");
        return;
    }
    m_sdk = std::move(sdk);
}

// A null m_sdk, also one left by UseSdk with a null pointer, is filled with the house ad here.
eng::RewardedVideoSdk& ADMgr::Sdk() {
    if (!m_sdk) m_sdk = MakeHouseAd();
    return *m_sdk;
}

eng::HouseAdSdk* ADMgr::HouseAd() {
    // The pointer form of the cast yields null for another SDK instead of throwing. Asking also
    // creates the house ad when no SDK has been chosen yet.
    return dynamic_cast<eng::HouseAdSdk*>(&Sdk());
}

std::unique_ptr<eng::RewardedVideoSdk> ADMgr::MakeHouseAd() {
    eng::HouseAdSdk::Settings settings;
    const char* skip = std::getenv(kSkipCountdownEnv);
    // A string_view must not be built from null, hence the first test. The match is exact: "true"
    // or "10" leaves the countdown on.
    settings.skipCountdown = skip && std::string_view(skip) == "1";
    return std::make_unique<eng::HouseAdSdk>(settings);
}

bool ADMgr::IsLowerHex(std::string_view text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Goes through all the settings even after a fault, so each bad one gets its own warning in a
// single run. A non-empty environment variable decides alone: when it is malformed, the file's
// value is not used instead.
bool ADMgr::ReadKeys(Keys& keys) {
    struct Setting {
        const char* field;
        const char* env;
        size_t length;
        std::string* value;
    };
    const Setting settings[] = {{"appId", kAppIdEnv, 14, &keys.appId},
                                {"appKey", kAppKeyEnv, 33, &keys.appKey},
                                {"placementId", kPlacementIdEnv, 14, &keys.placementId}};
    const std::string file = kKeysFile;
    const auto shape = [](size_t length) {
        return " is not " + std::to_string(length) + " lower-case hexadecimal characters";
    };

    // The shipped file, only as far as a setting needs it. Its text is never quoted in a message.
    nlohmann::json doc;
    // Empty means the document is usable. The fault stays for the settings that follow, so each of
    // them reports the same reason without another read.
    std::string fileFault;
    // With all three settings in the environment the file is never opened.
    bool fileRead = false;
    const auto readFile = [&]() {
        if (fileRead) return;
        fileRead = true;
        eng::AssetSystem& assets = eng::AssetSystem::Instance();
        std::optional<std::string> path = assets.ResolveShipped(file);
        std::string text, readError;
        if (!path) {
            fileFault = " is missing from the shipped assets";
            return;
        }
        if (!assets.ReadFile(*path, text, readError)) {
            fileFault = " cannot be read";
            return;
        }
        std::string jsonFault;
        if (!eng::JsonText::Parse(text, doc, jsonFault))
            fileFault = " is not valid JSON";
        else if (!doc.is_object())
            fileFault = " is not a JSON object";
    };

    bool ok = true;
    for (const Setting& s : settings) {
        const char* fromEnv = std::getenv(s.env);
        // A variable set to an empty text counts as not set and falls through to the file.
        if (fromEnv && *fromEnv) {
            if (IsLowerHex(fromEnv, s.length)) {
                *s.value = fromEnv;
            } else {
                eng::Log::Warning("ads: the setting " + std::string(s.env) + shape(s.length) + kVideosOff);
                ok = false;
            }
            continue;
        }
        readFile();
        if (!fileFault.empty()) {
            eng::Log::Warning(std::string("ads: the setting ")
                                  .append(s.field)
                                  .append(" has no value: ")
                                  .append(file)
                                  .append(fileFault)
                                  .append(kVideosOff));
            ok = false;
            continue;
        }
        auto it = doc.find(s.field);
        if (it == doc.end() || !it->is_string()) {
            eng::Log::Warning("ads: the setting " + std::string(s.field) + " in " + file +
                              " is missing or not text" + kVideosOff);
            ok = false;
            continue;
        }
        std::string value = it->get<std::string>();
        if (!IsLowerHex(value, s.length)) {
            eng::Log::Warning("ads: the setting " + std::string(s.field) + " in " + file + shape(s.length) +
                              kVideosOff);
            ok = false;
            continue;
        }
        *s.value = std::move(value);
    }
    return ok;
}
