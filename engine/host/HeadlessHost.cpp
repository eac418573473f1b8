#include "engine/host/HeadlessHost.h"

#include "engine/assets/AssetSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/Time.h"

namespace eng {

void HeadlessHost::Frame(float realDelta) {
    Time::BeginFrame(realDelta);
    SettingsStore::BeginFrame();
    if (pumpInput) pumpInput();
    m_scene.Update();
    m_scene.Tasks().Step();
    AssetSystem::Instance().CompletePending();
    m_scene.FlushDestroyed();
    // What the frame changed is in the file before the player sees it.
    SettingsStore::EndFrame();
    if (render) render();
}

void HeadlessHost::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        Frame();
}

void HeadlessHost::RunSeconds(float seconds) {
    double end = Time::time + seconds - 1e-6;
    while (Time::time < end)
        Frame();
}

}  // namespace eng
