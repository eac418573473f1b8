/*
 * Moves placements and at most one show along in Tick, which the host component calls from its
 * frame update. Public calls change state at once but only queue their events through Post; Tick
 * ends with Deliver, which hands the queue to the listeners. A placement goes from waiting to
 * loading, ready and showing, and CloseNow sends it back to loading. Forced outcomes sit in two
 * slots, one for loads and one taken by the next show. Without a host nothing advances, so the
 * calls that start work or queue events try to make one.
 */
#include "engine/ads/HouseAdSdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/input/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace eng {

namespace {

// Shows or hides a part of the overlay found by name, when the overlay has it.
void SetPartActive(Node* overlay, const char* name, bool active) {
    if (Node* part = overlay ? overlay->FindInDescendants(name) : nullptr) part->SetActive(active);
}

}  // namespace

// The house ad's foothold in the scene: its frame update drives loads, the countdown and the
// delivery of events, and its node is the parent of the overlay.
class HouseAdSdk::Host : public Component {
public:
    ENG_COMPONENT(HouseAdHost)

    HouseAdSdk* sdk = nullptr;  // emptied by the SDK when it goes first

    // Unscaled time keeps loads and the countdown going while the game is paused or slowed through
    // its time scale.
    void Update() override {
        if (sdk) sdk->Tick(Time::unscaledDt);
    }
    void Describe(PropertyWriter& w) const override {
        if (!sdk) return;
        int ready = 0;
        for (const Placement& p : sdk->m_placements)
            ready += p.state == State::Ready ? 1 : 0;
        w.Set("started", sdk->Started());
        w.Set("readyVideos", ready);
        w.Set("showing", sdk->Showing());
        w.Set("secondsLeft", sdk->SecondsLeft());
    }
};

HouseAdSdk::HouseAdSdk() : HouseAdSdk(Settings{}) {}

HouseAdSdk::HouseAdSdk(Settings settings) : m_settings(std::move(settings)) {}

// Cuts the host off before asking for its node's destruction, so a frame update that still reaches
// the host finds no SDK instead of a destroyed one.
HouseAdSdk::~HouseAdSdk() {
    if (Host* host = m_host.get()) {
        host->sdk = nullptr;
        host->GetNode()->Destroy();
    }
}

// Placements registered before the start are waiting, and their loads begin here. Once started,
// further calls change nothing; an empty id or key leaves the SDK unstarted, so a later call with
// both can still start it.
void HouseAdSdk::Init(const std::string& appId, const std::string& appKey) {
    if (appId.empty() || appKey.empty()) {
        Log::Warning("house ad: not started, the application id or key is empty");
        return;
    }
    if (m_started) return;
    m_started = true;
    Log::Info("house ad: started");
    EnsureHost();
    for (Placement& p : m_placements)
        if (p.state == State::Waiting) BeginLoad(p);
}

void HouseAdSdk::AddAutoLoadPlacements(const std::vector<std::string>& placementIds) {
    for (const std::string& id : placementIds) {
        // Find returns the first match, so a second placement with the same id could never be
        // reached.
        if (id.empty() || Find(id)) continue;
        m_placements.push_back(Placement{id});
        if (m_started) BeginLoad(m_placements.back());
    }
    EnsureHost();
}

// Looks at this placement alone: it stays ready while another placement's video plays, though
// showing it then fails as busy.
bool HouseAdSdk::IsAutoLoadReady(const std::string& placementId) const {
    const Placement* p = Find(placementId);
    return m_started && p && p->state == State::Ready;
}

void HouseAdSdk::ShowAutoLoadVideo(const std::string& placementId) {
    Placement* p = Find(placementId);
    if (!m_started || !p || p->state != State::Ready) {
        Post(EventKind::VideoFail, placementId, {kErrorNotReady, "no video is ready"});
        return;
    }
    if (m_show) {
        Post(EventKind::VideoFail, placementId, {kErrorBusy, "another video is playing"});
        return;
    }
    // This check and the two above come before the forced outcome is taken, so a show refused by
    // them leaves it for the next one.
    if (!EnsureHost()) {
        Post(EventKind::VideoFail, placementId, {kErrorNoScene, "no scene to show the video in"});
        return;
    }
    std::optional<Outcome> forced = std::exchange(m_forcedShow, std::nullopt);
    // A forced failure uses up the video without an overlay: the placement goes straight back to
    // loading and never becomes the showing one.
    if (forced == Outcome::Fail) {
        BeginLoad(*p);
        Post(EventKind::VideoFail, placementId, {kErrorForced, "the video failed to play"});
        return;
    }
    Show show;
    show.placementId = placementId;
    show.forced = forced;
    show.remaining =
        m_settings.skipCountdown ? 0.0f : static_cast<float>(std::max(0, m_settings.videoSeconds));
    if (!BuildOverlay(show)) {
        // The forced outcome was taken but not used, so it goes back for the next show; the
        // placement is still ready.
        m_forcedShow = forced;
        Post(EventKind::VideoFail, placementId, {kErrorNoOverlay, "the video overlay did not load"});
        return;
    }
    p->state = State::Showing;
    m_show = std::move(show);
    // SecondsLeft reads m_show, so the label can be filled in only after the show has been stored
    // there.
    UpdateCountdown(*m_show);
}

void HouseAdSdk::ForceNext(Outcome outcome) {
    EnsureHost();
    switch (outcome) {
        case Outcome::Ready:
        case Outcome::Unavailable:
            m_forcedLoad = outcome;
            break;
        case Outcome::Fail:
        case Outcome::Complete:
        case Outcome::Close:
            m_forcedShow = outcome;
            // A forced show needs a video to act on, so this also replaces an Unavailable still
            // waiting in the load slot.
            m_forcedLoad = Outcome::Ready;
            break;
    }
    ApplyForcedLoad();
}

const char* HouseAdSdk::NameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ready:
            return "ready";
        case Outcome::Unavailable:
            return "unavailable";
        case Outcome::Fail:
            return "fail";
        case Outcome::Complete:
            return "complete";
        case Outcome::Close:
            return "close";
    }
    return "";
}

// Compares with NameOf, so both directions share one spelling. The match is exact, case included,
// and an unknown name gives no value.
std::optional<HouseAdSdk::Outcome> HouseAdSdk::OutcomeNamed(std::string_view name) {
    for (Outcome o : {Outcome::Ready, Outcome::Unavailable, Outcome::Fail, Outcome::Complete, Outcome::Close})
        if (name == NameOf(o)) return o;
    return std::nullopt;
}

void HouseAdSdk::CloseVideo() {
    if (m_show) CloseNow();
}

Node* HouseAdSdk::Overlay() const {
    return m_show ? m_show->overlay.get() : nullptr;
}

int HouseAdSdk::SecondsLeft() const {
    if (!m_show || m_show->ended) return 0;
    // Rounding up keeps the label from reaching 0 while the video still plays: 4.2 seconds left
    // gives 5, and 0.3 gives 1.
    return static_cast<int>(std::ceil(std::max(0.0f, m_show->remaining)));
}

void HouseAdSdk::Tick(float dt) {
    for (Placement& p : m_placements) {
        if (p.state != State::Loading) continue;
        p.timer -= dt;
        if (p.timer > 0) continue;
        if (p.failNextLoad) {
            // The load failed; like the real thing, it tries again on its own.
            p.failNextLoad = false;
            // The placement stays in the loading state with a full new wait, so with loadSeconds
            // at 1.5 the video is ready about 1.5 seconds after the failure.
            p.timer = m_settings.loadSeconds;
            Post(EventKind::LoadFail, p.id, {kErrorForced, "the video failed to load"});
        } else {
            p.state = State::Ready;
            Post(EventKind::Load, p.id);
        }
    }
    if (m_show) {
        Show& show = *m_show;
        Node* overlay = show.overlay.get();
        // An overlay destroyed from elsewhere counts as a close; otherwise the show would stay on
        // and every later one would fail as busy. A forced close lands here before the countdown
        // moves, so its close event is not rewarded.
        if (!overlay || overlay->DestroyRequested() || show.forced == Outcome::Close) {
            CloseNow();
        } else if (!show.ended) {
            show.remaining -= dt;
            if (show.remaining <= 0) EndVideo();
            UpdateCountdown(show);
        }
        // Asked again because CloseNow above may have emptied m_show; if it is still set, the
        // overlay was found alive in this frame. A video that ended just now can close here too,
        // which queues its video end and then its close for the same delivery.
        if (m_show && m_show->ended) {
            // A forced complete closes by itself, and so does an overlay the player cannot close.
            Node* closeNode = overlay->FindInDescendants(kCloseName);
            if (m_show->forced == Outcome::Complete || !closeNode || !closeNode->GetComponent<Button>())
                CloseNow();
        }
    }
    // Comes last because a listener may destroy the SDK, after which no member may be touched.
    Deliver();
}

// The reference reads as null once the old host is gone, so a new one is made in the current
// scene. Without a scene the result is null, and queued events wait until a later call can make a
// host.
HouseAdSdk::Host* HouseAdSdk::EnsureHost() {
    if (Host* host = m_host.get()) return host;
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Camera* camera = Camera::Main(*scene);
    Node* canvas = camera ? camera->CanvasRoot() : nullptr;
    Node* node = scene->CreateNode(kHostName, canvas);
    // Without a camera the host stands in for the canvas root: at the origin, 100 canvas units a
    // world unit.
    if (!canvas) node->SetLocalScale({1 / Camera::kCanvasPerWorld, 1 / Camera::kCanvasPerWorld, 1});
    node->SetSortingLayer(m_settings.sortingLayer);
    Host* host = node->AddComponent<Host>();
    host->sdk = this;
    m_host = host;
    return host;
}

HouseAdSdk::Placement* HouseAdSdk::Find(const std::string& placementId) {
    for (Placement& p : m_placements)
        if (p.id == placementId) return &p;
    return nullptr;
}

const HouseAdSdk::Placement* HouseAdSdk::Find(const std::string& placementId) const {
    for (const Placement& p : m_placements)
        if (p.id == placementId) return &p;
    return nullptr;
}

// The state is set before ApplyForcedLoad, which skips waiting and showing placements. With a
// Ready outcome pending, the placement is therefore ready before this returns.
void HouseAdSdk::BeginLoad(Placement& p) {
    p.state = State::Loading;
    p.timer = m_settings.loadSeconds;
    ApplyForcedLoad();
}

// One forced outcome reaches every loading or ready placement, not just the first, and is used up
// once it has reached at least one.
void HouseAdSdk::ApplyForcedLoad() {
    if (!m_forcedLoad) return;
    bool applied = false;
    for (Placement& p : m_placements) {
        if (p.state != State::Loading && p.state != State::Ready) continue;
        applied = true;
        if (*m_forcedLoad == Outcome::Ready) {
            p.failNextLoad = false;
            // A placement that is already ready keeps its video and posts no second load event.
            if (p.state == State::Loading) {
                p.state = State::Ready;
                Post(EventKind::Load, p.id);
            }
        } else {
            // A dropped video starts a full wait, while a load already under way keeps its
            // remaining time; either fails when its timer runs out.
            if (p.state == State::Ready) {
                p.state = State::Loading;
                p.timer = m_settings.loadSeconds;
            }
            p.failNextLoad = true;
        }
    }
    if (applied) m_forcedLoad.reset();
}

Node* HouseAdSdk::BuildOverlay(Show& show) {
    // The template is kept between shows and loaded again when the settings name another. A failed
    // load leaves it null, so the next show tries again.
    if (!m_overlayTemplate || m_overlayTemplate->Name() != m_settings.overlayTemplate)
        m_overlayTemplate = AssetSystem::Instance().LoadNow<Template>(m_settings.overlayTemplate);
    Host* host = m_host.get();
    if (!m_overlayTemplate || !host) return nullptr;
    Node* overlay = m_overlayTemplate->Instantiate(host->GetNode());
    show.overlay = overlay;
    SetPartActive(overlay, kPlayingName, true);
    SetPartActive(overlay, kEndedName, false);
    if (Node* n = overlay->FindInDescendants(kCountdownName)) show.countdown = n->GetComponent<Label>();
    if (Label* label = show.countdown.get()) {
        show.countdownPattern = label->Text();
        // Without the placeholder the text would never change, so the bare number replaces it: a
        // label saying "Ad" counts 5, 4, 3.
        if (show.countdownPattern.find("{0}") == std::string::npos) show.countdownPattern = "{0}";
    }
    Node* closeNode = overlay->FindInDescendants(kCloseName);
    if (Button* close = closeNode ? closeNode->GetComponent<Button>() : nullptr) {
        // A tap on an overlay that outlives the SDK does nothing.
        Ref<HouseAdSdk> self(this);
        close->AddListener([self] {
            if (HouseAdSdk* sdk = self.get()) sdk->CloseVideo();
        });
    } else {
        Log::Warning("house ad: the overlay \"" + m_settings.overlayTemplate + "\" has no close button \"" +
                     kCloseName + "\"; it closes by itself at the end");
    }
    return overlay;
}

void HouseAdSdk::UpdateCountdown(Show& show) {
    Label* label = show.countdown.get();
    if (!label) return;
    if (show.ended) {
        label->GetNode()->SetActive(false);
        return;
    }
    label->SetText(FormatText(show.countdownPattern, SecondsLeft()));
}

void HouseAdSdk::EndVideo() {
    if (!m_show) return;
    m_show->ended = true;
    m_show->remaining = 0;
    SetPartActive(m_show->overlay.get(), kPlayingName, false);
    SetPartActive(m_show->overlay.get(), kEndedName, true);
    Post(EventKind::VideoEnd, m_show->placementId, {}, true);
}

// Moving the show out and emptying m_show first means Showing is already false when the overlay
// goes and the next load starts, while the placement id stays usable. The close is rewarded only
// if the countdown had ended.
void HouseAdSdk::CloseNow() {
    if (!m_show) return;
    Show show = std::move(*m_show);
    m_show.reset();
    if (Node* overlay = show.overlay.get()) overlay->Destroy();
    if (Placement* p = Find(show.placementId)) BeginLoad(*p);
    Post(EventKind::Close, show.placementId, {}, show.ended);
}

// The reward details are filled in for every kind of event, but Deliver passes them on only for a
// video end and a close.
void HouseAdSdk::Post(EventKind kind, const std::string& placementId, AdError error, bool rewarded) {
    Event e{kind, placementId, std::move(error), AdRewardInfo{placementId, kNetwork, rewarded}};
    m_outbox.push_back(std::move(e));
    EnsureHost();  // the host's next frame update delivers it
}

// Swapping the queue out first keeps the loop's list fixed: an event that a handler causes, say by
// showing another video, waits for the next frame.
void HouseAdSdk::Deliver() {
    std::vector<Event> events;
    events.swap(m_outbox);
    Ref<HouseAdSdk> self(this);
    for (const Event& e : events) {
        if (!self) return;  // a listener let the SDK go
        switch (e.kind) {
            case EventKind::Load:
                RaiseLoad(e.placementId);
                break;
            case EventKind::LoadFail:
                RaiseLoadFail(e.placementId, e.error);
                break;
            case EventKind::VideoEnd:
                RaiseVideoEnd(e.placementId, e.info);
                break;
            case EventKind::VideoFail:
                RaiseVideoFail(e.placementId, e.error);
                break;
            case EventKind::Close:
                RaiseClose(e.placementId, e.info);
                break;
        }
    }
}

}  // namespace eng
