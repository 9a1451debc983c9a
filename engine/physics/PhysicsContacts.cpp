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

void PhysicsWorld::Impl::EmitEvent(PhysicsEventType type, const PhysicsPair& pair) {
    PhysicsEvent& e = events.emplace_back();
    e.type = type;
    e.bodyA = pair.a;
    e.bodyB = pair.b;
    e.userA = pair.userA;
    e.userB = pair.userB;
    if (type == PhysicsEventType::CollisionBegin) {
        e.contacts = pair.contacts;
        e.contactCount = pair.contactCount;
        e.relativeVelocity = pair.relativeVelocity;
    }
}

void PhysicsWorld::Impl::CollectPairs() {
    nextPairs.clear();

    const int manifoldCount = dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // Pairs of two resting bodies were not updated this step; they are carried over below.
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
        const PhysicsBody& b0 = bodies[s0];
        const PhysicsBody& b1 = bodies[s1];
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
        } else {
            const bool wasTouching = std::binary_search(pairs.begin(), pairs.end(), pair);
            if (!wasTouching && nearest > TouchDistance) continue;

            // Contacts seen from A: Bullet's normal points from its body 1 towards its body 0.
            btVector3 centre(0, 0, 0);
            for (int i = 0; i < pointCount && i < PhysicsEvent::MaxContacts; ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                ContactPoint& c = pair.contacts[size_t(i)];
                const btVector3 point = swap ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
                c.point = FromBt(point);
                c.normal = FromBt(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
                c.separation = p.getDistance();
                centre += point;
                ++pair.contactCount;
            }
            centre /= btScalar(pair.contactCount);
            const PhysicsBody& a = swap ? b1 : b0;
            const PhysicsBody& b = swap ? b0 : b1;
            auto pointVelocity = [&](const PhysicsBody& body) {
                if (body.IsStatic()) return btVector3(0, 0, 0);
                const btVector3 arm = centre - body.rigid->getCenterOfMassPosition();
                return body.preLinear + body.preAngular.cross(arm);
            };
            pair.relativeVelocity = FromBt(pointVelocity(a) - pointVelocity(b));
        }
        nextPairs.push_back(pair);
    }

    // Pairs whose bodies both rest keep their last state: nothing moved them.
    for (const PhysicsPair& pair : pairs) {
        const PhysicsBody* a = Live(pair.a);
        const PhysicsBody* b = Live(pair.b);
        if (!a || !b || a->rigid->isActive() || b->rigid->isActive()) continue;
        if ((a->trigger || b->trigger) != pair.trigger || !LayersCollide(a->layer, b->layer)) continue;
        nextPairs.push_back(pair);
    }

    std::sort(nextPairs.begin(), nextPairs.end());
    nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(),
                                [](const PhysicsPair& x, const PhysicsPair& y) { return x.SameKey(y); }),
                    nextPairs.end());

    // Events from the difference between the last step's pairs and this step's.
    auto endType = [](const PhysicsPair& p) {
        return p.trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionEnd;
    };
    auto beginType = [](const PhysicsPair& p) {
        return p.trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionBegin;
    };
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < nextPairs.size()) {
        if (j == nextPairs.size() || (i < pairs.size() && pairs[i] < nextPairs[j])) {
            EmitEvent(endType(pairs[i]), pairs[i]);
            ++i;
        } else if (i == pairs.size() || nextPairs[j] < pairs[i]) {
            EmitEvent(beginType(nextPairs[j]), nextPairs[j]);
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    pairs.swap(nextPairs);
}

}  // namespace engine
