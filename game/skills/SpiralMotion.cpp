/*
 * Moves a striking effect outward along a spiral and hands its node back to the pool when a strike
 * says it is spent. Update steps the position before it tests for contact, so touches are judged
 * at this frame's place. On reuse, onReset restores the starting radius that Init then copies.
 */
#include "game/skills/SpiralMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DetMath.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/time/Time.h"
#include "game/battle/WeatherMgr.h"
#include "game/framework/NodePool.h"

void SpiralMotion::Init(std::vector<std::shared_ptr<BaseEnemy>> list, std::shared_ptr<SkillData> data) {
    m_strike.Init(std::move(list), std::move(data));
    currentRadius = initialRadius;
    eng::Vec3 at = GetNode()->LocalPosition();
    // The centre is wherever the node stands now, so the caller must place it before Init.
    centerPoint = {at.x, at.y};
}

void SpiralMotion::onReset() {
    radiusChangeRate = 10;
    speed = 5;
    initialRadius = 15;
    m_strike.Reset();
    m_handedBack = false;
}

void SpiralMotion::Move() {
    // The position uses the old angle and radius, which advance afterwards. With the defaults the
    // radius grows from 15 to its cap of 40 in 2.5 seconds.
    GetNode()->SetLocalPosition({centerPoint.x + eng::DetMath::Cos(angle) * currentRadius,
                                 centerPoint.y + eng::DetMath::Sin(angle) * currentRadius, 0});
    angle += speed * eng::Time::dt;
    currentRadius = std::min(currentRadius + radiusChangeRate * eng::Time::dt, maxRadius);
}

void SpiralMotion::Update() {
    if (m_handedBack) return;
    if (m_strike.HasTargets()) {
        if (m_strike.AtLimit()) return;
        Move();
        if (m_strike.StrikeTouching(GetNode()->Position(), kReach)) {
            // Stops later Updates from collecting the node twice; onReset clears it.
            m_handedBack = true;
            if (NodePool* pool = NodePool::Instance()) pool->CollectObject(GetNode(), 0);
            return;
        }
    }
    if (m_strike.HasStruck() && WeatherMgr::Instance().GetCurrentWeather() != WeatherState::Wind) {
        timer += eng::Time::dt;
        if (timer >= kMemory) {
            m_strike.Forget();
            timer = 0;
        }
    }
}

void SpiralMotion::Read(eng::FieldReader& r) {
    r.ReadWithin("maxRadius", maxRadius, 0, 100000);
}

void SpiralMotion::Describe(eng::PropertyWriter& w) const {
    w.Set("maxRadius", maxRadius);
    w.Set("currentRadius", currentRadius);
    w.Set("count", m_strike.Count());
}
