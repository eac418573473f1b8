/*
 * Measures how soon the start button works by tapping it until the battle appears. Each call first
 * looks for the effect of earlier taps and only then queues another, so a success is reported
 * before one more tap goes in. After the report m_done turns further calls into no-ops.
 */
#include "StartTapProbe.h"

#include <cstdio>

#include "AutomationPath.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/data/Define.h"
#include "game/framework/UIManager.h"

namespace {
constexpr const char* kStartButton = "panelRoot/MainPanel/startGame";
}  // namespace

StartTapProbe::StartTapProbe(eng::Scene& scene, eng::SdlHost& host,
                             std::chrono::steady_clock::time_point begin)
    : m_scene(scene), m_host(host), m_begin(begin) {}

void StartTapProbe::AfterInput() {
    if (m_done) return;
    UIManager* ui = m_scene.FindComponent<UIManager>(true);
    // The taps queued so far have been routed by now: one of them started the battle or none did.
    if (m_tapsQueued > 0 && ui && ui->GetPanelActive(Define::Panel_Battle) &&
        !ui->GetPanelActive(Define::Panel_Main)) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count();
        std::printf("start button took a tap in frame %llu, %.3f s after the game began\n",
                    static_cast<unsigned long long>(eng::Time::frameCount), seconds);
        std::fflush(stdout);
        m_done = true;
        m_host.RequestQuit();
        return;
    }
    eng::Node* button = AutomationPath::Find(m_scene, kStartButton);
    // Until the button exists and is active nothing is queued or counted; the next call looks
    // again.
    if (!button || !button->ActiveInHierarchy()) return;
    m_host.QueueTap(m_host.Input().CanvasCenterOf(button));
    ++m_tapsQueued;
}
