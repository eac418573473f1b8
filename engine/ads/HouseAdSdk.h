#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/RewardedVideoSdk.h"
#include "engine/base/Object.h"

namespace eng {

class Label;
class Node;
class Template;

// Our own stand-in for the rewarded-video SDK, showing a house "video" of the game's own art.
//
// Once started, it "loads" a video for every registered placement: the video is ready a short
// while after registration and again after each show (a load only fails when a failure is
// forced, and then it simply loads again). A show puts a full-screen overlay, built from a node
// template, under the canvas root in a sorting layer above every panel; its backdrop is a raycast
// target, so the overlay takes every tap. The template is generic: its texts and sprites are its
// own; the SDK looks up only a label named "countdown", whose text is a pattern with "{0}" for the
// seconds left, a button named "closeBtn", and, if the template has them, a node "playing" shown
// while the video plays and a node "ended" shown once it has ended. The countdown runs in real
// (unscaled) seconds; when
// it runs out the video has ended (video-end event) and the overlay stays until the player closes
// it (close event, rewarded). Closing before the end gives a close event without a video end.
//
// Everything happens in the frame updates of a small host node the SDK keeps in the current
// scene (made again when that scene is gone), so every event reaches the listeners on the main
// thread, after the call that caused it has returned.
class HouseAdSdk : public RewardedVideoSdk, public Object {
public:
    // What the next load or show does, when forced (tests and automation).
    enum class Outcome {
        Ready,        // a video is ready at once (a showing one is followed at once by the next)
        Unavailable,  // no video is ready: the loaded one is dropped and the next load fails
        Fail,         // a video is ready, and showing it fails (video-failure event, no overlay)
        Complete,     // a video is ready, and it plays to its end and then closes by itself
        Close,        // a video is ready, and the player closes it at once, before its end
    };

    struct Settings {
        float loadSeconds = 1.5f;  // from the start of a load to a ready video (or a forced failure)
        int videoSeconds = 5;      // length of the countdown
        // A shown video ends in its first frame, whatever its length (fixed-step tests, automation).
        bool skipCountdown = false;
        std::string overlayTemplate = "HouseAd";
        int sortingLayer = 1000;  // above the panels and the toasts
    };

    static constexpr const char* kNetwork = "house";
    static constexpr const char* kHostName = "HouseAdHost";
    static constexpr const char* kCountdownName = "countdown";
    static constexpr const char* kCloseName = "closeBtn";
    static constexpr const char* kPlayingName = "playing";
    static constexpr const char* kEndedName = "ended";

    // Error codes of load and video failures.
    static constexpr int kErrorForced = 1;     // the failure was forced
    static constexpr int kErrorNotReady = 2;   // shown with no video ready (or not started)
    static constexpr int kErrorBusy = 3;       // shown while another video plays
    static constexpr int kErrorNoOverlay = 4;  // the overlay template did not load
    static constexpr int kErrorNoScene = 5;    // there is no scene to show the overlay in

    HouseAdSdk();
    explicit HouseAdSdk(Settings settings);
    ~HouseAdSdk() override;

    void Init(const std::string& appId, const std::string& appKey) override;
    void AddAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
    bool IsAutoLoadReady(const std::string& placementId) const override;
    void ShowAutoLoadVideo(const std::string& placementId) override;

    const Settings& GetSettings() const { return m_settings; }
    // Takes effect from the next load and the next show.
    void SetSettings(Settings settings) { m_settings = std::move(settings); }

    // Forces the next outcome. A load outcome (Ready, Unavailable) replaces an earlier one not yet
    // used, and so does a show outcome (Fail, Complete, Close); the two kinds are independent, but
    // a show outcome also makes a video ready, as Ready does.
    void ForceNext(Outcome outcome);
    // "ready", "unavailable", "fail", "complete", "close".
    static const char* NameOf(Outcome outcome);
    static std::optional<Outcome> OutcomeNamed(std::string_view name);

    // What the overlay's close button does: closes the video on screen (nothing when none shows).
    void CloseVideo();

    bool Started() const { return m_started; }
    bool Showing() const { return m_show.has_value(); }
    // The overlay on screen, or null.
    Node* Overlay() const;
    // The seconds the countdown shows (rounded up), 0 when no video plays.
    int SecondsLeft() const;
    // Events raised but not yet delivered (they go out in the next frame update).
    size_t PendingEvents() const { return m_outbox.size(); }

private:
    class Host;

    enum class State { Waiting, Loading, Ready, Showing };
    struct Placement {
        std::string id;
        State state = State::Waiting;
        float timer = 0;
        bool failNextLoad = false;
    };
    struct Show {
        std::string placementId;
        std::optional<Outcome> forced;
        float remaining = 0;
        bool ended = false;
        NodeRef overlay;
        Ref<Label> countdown;
        std::string countdownPattern;
    };
    enum class EventKind { Load, LoadFail, VideoEnd, VideoFail, Close };
    struct Event {
        EventKind kind;
        std::string placementId;
        AdError error;
        AdRewardInfo info;
    };

    // One frame: loads and the countdown move on by `dt` real seconds, then waiting events go out.
    void Tick(float dt);
    Host* EnsureHost();
    Placement* Find(const std::string& placementId);
    const Placement* Find(const std::string& placementId) const;
    void BeginLoad(Placement& p);
    // Applies a forced load outcome to the placements it can reach; keeps it while none can.
    void ApplyForcedLoad();
    Node* BuildOverlay(Show& show);
    void UpdateCountdown(Show& show);
    void EndVideo();
    void CloseNow();
    void Post(EventKind kind, const std::string& placementId, AdError error = {}, bool rewarded = false);
    void Deliver();

    Settings m_settings;
    bool m_started = false;
    std::vector<Placement> m_placements;
    std::optional<Outcome> m_forcedLoad;
    std::optional<Outcome> m_forcedShow;
    std::optional<Show> m_show;
    std::vector<Event> m_outbox;
    Ref<Host> m_host;
    std::shared_ptr<const Template> m_overlayTemplate;
};

}  // namespace eng
