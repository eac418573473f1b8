#include "engine/ads/RewardedVideoSdk.h"

namespace eng {

namespace {

// Calls one handler of every listener. The list is copied first, so a handler may subscribe
// another listener (it hears the next event, not this one).
template <class Member, class... A>
void RaiseTo(const std::vector<RewardedVideoListener>& listeners, Member member, const A&... args) {
    for (const RewardedVideoListener& l : listeners)
        if (const auto& handler = l.*member) handler(args...);
}

}  // namespace

void RewardedVideoSdk::RaiseLoad(const std::string& placementId) const {
    RaiseTo(m_listeners, &RewardedVideoListener::onLoad, placementId);
}

void RewardedVideoSdk::RaiseLoadFail(const std::string& placementId, const AdError& error) const {
    RaiseTo(m_listeners, &RewardedVideoListener::onLoadFail, placementId, error);
}

void RewardedVideoSdk::RaiseVideoEnd(const std::string& placementId, const AdRewardInfo& info) const {
    RaiseTo(m_listeners, &RewardedVideoListener::onVideoEnd, placementId, info);
}

void RewardedVideoSdk::RaiseVideoFail(const std::string& placementId, const AdError& error) const {
    RaiseTo(m_listeners, &RewardedVideoListener::onVideoFail, placementId, error);
}

void RewardedVideoSdk::RaiseClose(const std::string& placementId, const AdRewardInfo& info) const {
    RaiseTo(m_listeners, &RewardedVideoListener::onClose, placementId, info);
}

}  // namespace eng
