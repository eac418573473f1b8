#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Why a video did not load or did not play.
struct AdError {
    int code = 0;
    std::string message;
};

// What the SDK tells about a video that played or was closed.
struct AdRewardInfo {
    std::string placementId;
    std::string network;    // who served the video ("house" for our own)
    bool rewarded = false;  // the video played to its end before it closed
};

// The handlers of the five events of the automatically loading rewarded-video client. Any of them
// may be empty.
struct RewardedVideoListener {
    std::function<void(const std::string& placementId)> onLoad;
    std::function<void(const std::string& placementId, const AdError& error)> onLoadFail;
    std::function<void(const std::string& placementId, const AdRewardInfo& info)> onVideoEnd;
    std::function<void(const std::string& placementId, const AdError& error)> onVideoFail;
    std::function<void(const std::string& placementId, const AdRewardInfo& info)> onClose;
};

// The rewarded-video advertising SDK as the game uses it: started once with the application id
// and key, it keeps a video loaded for every placement registered for automatic loading (and
// loads again after each show), says whether one is ready, and shows it full screen. What happens
// then arrives through the subscribed events.
//
// Every event reaches the listeners on the main thread, in a frame after the call that caused
// it, never inside that call; an implementation over a phone SDK hands its callbacks to the frame
// loop before raising them. Implementations never write the application id, key or placement ids
// to the log or on screen.
class RewardedVideoSdk {
public:
    RewardedVideoSdk() = default;
    virtual ~RewardedVideoSdk() = default;
    RewardedVideoSdk(const RewardedVideoSdk&) = delete;
    RewardedVideoSdk& operator=(const RewardedVideoSdk&) = delete;

    // Starts the SDK; nothing loads before this.
    virtual void Init(const std::string& appId, const std::string& appKey) = 0;
    // Keeps a video loaded for each of these placements from now on.
    virtual void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
    // True when a video for the placement can be shown now.
    virtual bool IsAutoLoadReady(const std::string& placementId) const = 0;
    // Shows the loaded video of the placement; the outcome comes as events (a video failure when
    // none was ready).
    virtual void ShowAutoLoadVideo(const std::string& placementId) = 0;

    // Adds a listener to the five events; listeners are called in the order they subscribed.
    void Subscribe(RewardedVideoListener listener) { m_listeners.push_back(std::move(listener)); }
    size_t ListenerCount() const { return m_listeners.size(); }

protected:
    // Raise an event to every listener; for implementations, on the main thread only.
    void RaiseLoad(const std::string& placementId) const;
    void RaiseLoadFail(const std::string& placementId, const AdError& error) const;
    void RaiseVideoEnd(const std::string& placementId, const AdRewardInfo& info) const;
    void RaiseVideoFail(const std::string& placementId, const AdError& error) const;
    void RaiseClose(const std::string& placementId, const AdRewardInfo& info) const;

private:
    std::vector<RewardedVideoListener> m_listeners;
};

}  // namespace eng
