// PhysicsWorld contacts: the broadphase layer filter, and turning Bullet's contact manifolds into
// begin/end and enter/exit events after each fixed step.
#include <algorithm>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using bullet::FromBt;

namespace {

// Two solid bodies start touching when their closest points are this near (metres); once touching,
// they stay so while Bullet keeps any contact point for them, so resting contacts do not flicker.
constexpr float TouchDistance = 0.005f;

}  // namespace

bool PhysicsLayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (!(((*rows)[a->getUserIndex2()] >> b->getUserIndex2()) & 1u)) return false;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
        // Neither moves by physics: only a trigger touching a kinematic body cares.
        if (a->isStaticObject() && b->isStaticObject()) return false;
        return !a->hasContactResponse() || !b->hasContactResponse();
    }
    return true;
}

btBroadphasePair* PhysicsPairWatch::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    // A resting body is woken as soon as an awake non-static body comes near it.
    auto* a = static_cast<btCollisionObject*>(proxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(proxy1->m_clientObject);
    PhysicsBody& bodyA = world->bodies[uint32_t(a->getUserIndex())];
    PhysicsBody& bodyB = world->bodies[uint32_t(b->getUserIndex())];
    auto stirs = [](const PhysicsBody& body) {
        return !body.frozen && !body.IsStatic() && body.rigid->isActive();
    };
    if (bodyA.frozen && stirs(bodyB)) world->Wake(bodyA);
    if (bodyB.frozen && stirs(bodyA)) world->Wake(bodyB);
    return nullptr;
}

void PhysicsWorld::Impl::EmitEvent(PhysicsEventType type, const PhysicsPair& pair,
                                   const PhysicsTouch* touch) {
    PhysicsEvent& e = events.emplace_back();
    e.type = type;
    e.bodyA = pair.a;
    e.bodyB = pair.b;
    e.userA = pair.userA;
    e.userB = pair.userB;
    if (type == PhysicsEventType::CollisionBegin && touch) {
        e.contacts = touch->contacts;
        e.contactCount = touch->contactCount;
        e.relativeVelocity = touch->relativeVelocity;
    }
}

void PhysicsWorld::Impl::CollectPairs() {
    // Only manifolds with an awake body changed in this step, and of those only the touching ones matter;
    // every other pair keeps its state from the last step.
    touches.clear();
    const bool resting = settings.stillSeconds > 0.0f;
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (!o0->isActive() && !o1->isActive()) continue;
        const int pointCount = manifold->getNumContacts();
        if (pointCount == 0) continue;

        const uint32_t s0 = uint32_t(o0->getUserIndex());
        const uint32_t s1 = uint32_t(o1->getUserIndex());
        if (bodies[s0].frozen != bodies[s1].frozen) {
            // A resting body pushed harder than it takes to hold a body leaning on it moves again.
            PhysicsBody& still = bodies[s0].frozen ? bodies[s0] : bodies[s1];
            btScalar impulse = 0;
            for (int i = 0; i < pointCount; ++i) impulse += manifold->getContactPoint(i).getAppliedImpulse();
            if (impulse > still.mass * settings.sleepLinearThreshold) Wake(still);
        }
        PhysicsBody& b0 = bodies[s0];
        PhysicsBody& b1 = bodies[s1];
        if (resting && !b0.trigger && !b1.trigger) {  // what keeps a still body from resting
            if (Stirring(b0)) b1.stirredAt = stepCount;
            if (Stirring(b1)) b0.stirredAt = stepCount;
        }
        const BodyId id0 = IdOf(s0);
        const BodyId id1 = IdOf(s1);
        const bool trigger = b0.trigger || b1.trigger;
        // Trigger pairs list the trigger first; solid pairs the lower id first.
        const bool swap = trigger ? (!b0.trigger || (b1.trigger && id1 < id0)) : id1 < id0;

        PhysicsPair pair;
        pair.a = swap ? id1 : id0;
        pair.b = swap ? id0 : id1;
        pair.trigger = trigger;
        pair.userA = swap ? b1.userValue : b0.userValue;
        pair.userB = swap ? b0.userValue : b1.userValue;

        float nearest = manifold->getContactPoint(0).getDistance();
        for (int i = 1; i < pointCount; ++i)
            nearest = std::min(nearest, manifold->getContactPoint(i).getDistance());
        if (trigger) {
            if (nearest > 0.0f) continue;
            touches.push_back({pair});
            continue;
        }
        const bool wasTouching = std::binary_search(pairs.begin(), pairs.end(), pair);
        if (!wasTouching && nearest > TouchDistance) continue;
        PhysicsTouch& touch = touches.emplace_back();
        touch.pair = pair;
        if (wasTouching) continue;  // the contacts are reported only when a touch begins

        // Contacts seen from A: Bullet's normal points from its body 1 towards its body 0.
        btVector3 centre(0, 0, 0);
        for (int i = 0; i < pointCount && i < PhysicsEvent::MaxContacts; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            ContactPoint& c = touch.contacts[size_t(i)];
            const btVector3 point = swap ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            c.point = FromBt(point);
            c.normal = FromBt(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
            c.separation = p.getDistance();
            centre += point;
            ++touch.contactCount;
        }
        centre /= btScalar(touch.contactCount);
        const PhysicsBody& a = swap ? b1 : b0;
        const PhysicsBody& b = swap ? b0 : b1;
        auto pointVelocity = [&](const PhysicsBody& body) {
            if (body.IsStatic()) return btVector3(0, 0, 0);
            const btVector3 arm = centre - body.rigid->getCenterOfMassPosition();
            return body.preLinear + body.preAngular.cross(arm);
        };
        touch.relativeVelocity = FromBt(pointVelocity(a) - pointVelocity(b));
    }
    std::sort(touches.begin(), touches.end());
    touches.erase(
        std::unique(touches.begin(), touches.end(),
                    [](const PhysicsTouch& x, const PhysicsTouch& y) { return x.pair.SameKey(y.pair); }),
        touches.end());

    // One pass over the last step's pairs and this step's touches, both sorted, gives the new pairs and
    // the events in key order. A pair not touched through an awake body lasts while both its bodies rest.
    auto rests = [this](const PhysicsPair& pair) {
        const PhysicsBody* a = Live(pair.a);
        const PhysicsBody* b = Live(pair.b);
        return a && b && !a->rigid->isActive() && !b->rigid->isActive() &&
               (a->trigger || b->trigger) == pair.trigger && LayersCollide(a->layer, b->layer);
    };
    nextPairs.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < touches.size()) {
        if (j == touches.size() || (i < pairs.size() && pairs[i] < touches[j].pair)) {
            if (rests(pairs[i]))
                nextPairs.push_back(pairs[i]);
            else
                EmitEvent(pairs[i].trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionEnd,
                          pairs[i]);
            ++i;
        } else if (i == pairs.size() || touches[j].pair < pairs[i]) {
            const PhysicsTouch& touch = touches[j];
            EmitEvent(touch.pair.trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionBegin,
                      touch.pair, &touch);
            nextPairs.push_back(touch.pair);
            ++j;
        } else {
            nextPairs.push_back(touches[j].pair);
            ++i;
            ++j;
        }
    }
    pairs.swap(nextPairs);
}

}  // namespace engine
