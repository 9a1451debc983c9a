/*
 * Draws a dashed line along a ray up to its first hit, with a ring at the hit. Show stores the ray
 * and draws it at once; LateUpdate then repeats Cast and Draw each frame until the ball is
 * launched. Draw relies on the end point and hit flag that Cast leaves, so Cast must run first.
 * Dash objects are cloned when first needed and reused from then on.
 */
#include "game/flow/RouteGhost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "engine/render/LineRenderer.h"
#include "game/ball/PlayerControl.h"

// Registers "RouteGhost" (name, fields, methods); called by RegisterGameTypes().
void RegisterRouteGhost() {
    engine::Register<RouteGhost>("RouteGhost")
        .Field("dashTemplate", &RouteGhost::dashTemplate)
        .Field("endRing", &RouteGhost::endRing)
        .Field("player", &RouteGhost::player)
        .Field("clearance", &RouteGhost::clearance)
        .Field("dashLength", &RouteGhost::dashLength)
        .Field("gapLength", &RouteGhost::gapLength)
        .Field("ringRadius", &RouteGhost::ringRadius)
        .Field("maxLength", &RouteGhost::maxLength)
        .Method("Hide", &RouteGhost::Hide);
}

namespace {
constexpr int kRingPoints = 24;
}  // namespace

engine::Vector3 RouteGhost::Show(const engine::Vector3& origin, const engine::Vector3& direction) {
    origin_ = origin;
    // A direction of almost no length cannot be normalised without yielding invalid numbers, so
    // forward stands in for it.
    direction_ = glm::length(direction) > 1e-6f ? glm::normalize(direction) : engine::math::Forward;
    shown_ = true;
    Cast();
    Draw();
    return end_;
}

void RouteGhost::Hide() {
    shown_ = false;
    for (const auto& dash : dashes_)
        if (dash) dash->SetActive(false);
    dashCount_ = 0;
    if (endRing) endRing->gameObject().SetActive(false);
}

void RouteGhost::LateUpdate() {
    if (!shown_) return;
    // Once launched the ball flies along the route itself, and a cast from its start would meet it.
    if (player && player->Launched()) return;
    Cast();
    Draw();
}

void RouteGhost::Cast() {
    // The aim line's own cast: the default layers, which leave out the shadow traps.
    engine::RaycastHitInfo hit;
    struck_ = engine::Physics::Raycast(origin_, direction_, hit, maxLength);
    // A miss ends the leg at full length, and Draw then hides the ring.
    end_ = struck_ ? hit.point : origin_ + direction_ * maxLength;
}

void RouteGhost::Draw() {
    const float length = glm::distance(origin_, end_);
    // The floor keeps the loop below moving forward even when both lengths are 0, and keeps the
    // clamp's upper bound above its lower one.
    const float period = std::max(dashLength + gapLength, 0.01f);
    const float dash = std::clamp(dashLength, 0.005f, period);
    int count = 0;
    // With a clearance of 0.45, a period of 0.5 and a leg of 2, dashes start at 0.45, 0.95, 1.45
    // and 1.95, the last cut short at 2. A leg no longer than the clearance gets none.
    for (float at = clearance; at < length; at += period) {
        if (count == static_cast<int>(dashes_.size())) {
            if (!dashTemplate) {
                engine::Log::Error("RouteGhost: no dash template; the ghost is not drawn");
                break;
            }
            dashes_.emplace_back(&engine::Instantiate(*dashTemplate, &transform()));
        }
        engine::GameObject* object = dashes_[static_cast<size_t>(count)].get();
        engine::LineRenderer* line = object ? object->GetComponent<engine::LineRenderer>() : nullptr;
        if (!line) break;
        line->SetPositionCount(2);
        line->SetPosition(0, origin_ + direction_ * at);
        line->SetPosition(1, origin_ + direction_ * std::min(at + dash, length));
        object->SetActive(true);
        ++count;
    }
    // Dashes left over from a longer leg are switched off, not destroyed, so they are ready when
    // the leg grows again.
    for (size_t i = static_cast<size_t>(count); i < dashes_.size(); ++i)
        if (dashes_[i]) dashes_[i]->SetActive(false);
    dashCount_ = count;

    if (!endRing) return;
    endRing->gameObject().SetActive(struck_);
    if (!struck_) return;
    // One point more than the segments: the last, at a full turn, falls on the first and closes
    // the ring, which lies flat in the x-z plane.
    endRing->SetPositionCount(kRingPoints + 1);
    for (int i = 0; i <= kRingPoints; ++i) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kRingPoints;
        endRing->SetPosition(i, end_ + engine::Vector3(std::cos(angle), 0, std::sin(angle)) * ringRadius);
    }
}
