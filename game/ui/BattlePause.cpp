/*
 * Repeated holds count as one: the first saves the running scale, and a single Release restores
 * it, or what SetSpeed stored meanwhile.
 */
#include "game/ui/BattlePause.h"

#include "engine/time/Time.h"

void BattlePause::Hold() {
    if (m_held) return;
    m_held = true;
    m_scale = eng::Time::timeScale;
    eng::Time::timeScale = 0;
}

void BattlePause::Release() {
    if (!m_held) return;
    m_held = false;
    eng::Time::timeScale = m_scale;
}

void BattlePause::SetSpeed(float scale) {
    if (m_held)
        m_scale = scale;
    else
        eng::Time::timeScale = scale;
}
