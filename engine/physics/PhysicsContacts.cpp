// PhysicsWorld contacts: the broadphase layer filter, and turning Bullet's contact manifolds into
// begin/end and enter/exit events after each fixed step.
#include <algorithm>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/FreeSlots.h"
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

btPersistentManifold* PhysicsDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1) {
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    bodies_[uint32_t(body0->getUserIndex())].manifolds.push_back(manifold);
    bodies_[uint32_t(body1->getUserIndex())].manifolds.push_back(manifold);
    return manifold;
}

void PhysicsDispatcher::releaseManifold(btPersistentManifold* manifold) {
    for (const btCollisionObject* object : {manifold->getBody0(), manifold->getBody1()}) {
        std::vector<btPersistentManifold*>& list = bodies_[uint32_t(object->getUserIndex())].manifolds;
        const auto it = std::find(list.begin(), list.end(), manifold);
        if (it == list.end()) continue;
        *it = list.back();
        list.pop_back();
    }
    btCollisionDispatcher::releaseManifold(manifold);
}

void PhysicsWorld::Impl::MarkChanged(uint32_t slot) {
    PhysicsBody& body = bodies[slot];
    if (body.changed) return;
    body.changed = true;
    changedSlots.push_back(slot);
}

uint32_t PhysicsWorld::Impl::FindPair(const PhysicsPair& pair) const {
    // In the shorter list of the two: a floor touches everything, a domino a few bodies.
    const std::vector<uint32_t>& a = bodies[pair.a.index].touching;
    const std::vector<uint32_t>& b = bodies[pair.b.index].touching;
    for (const uint32_t index : a.size() <= b.size() ? a : b)
        if (pairTable[index].pair.SameKey(pair)) return index;
    return NoPair;
}

void PhysicsWorld::Impl::AddPair(const PhysicsPair& pair) {
    const uint32_t index = TakeSlot(pairTable, freePairs);
    PhysicsPairEntry& entry = pairTable[index];
    entry.pair = pair;
    entry.touchedAt = stepCount;
    std::vector<uint32_t>& a = bodies[pair.a.index].touching;
    std::vector<uint32_t>& b = bodies[pair.b.index].touching;
    entry.atA = uint32_t(a.size());
    entry.atB = uint32_t(b.size());
    a.push_back(index);
    b.push_back(index);
}

void PhysicsWorld::Impl::RemovePair(uint32_t index) {
    const PhysicsPairEntry& entry = pairTable[index];
    auto unlist = [this](uint32_t slot, uint32_t at) {
        std::vector<uint32_t>& list = bodies[slot].touching;
        const uint32_t last = list.back();
        list[at] = last;
        PhysicsPairEntry& moved = pairTable[last];
        (moved.pair.a.index == slot ? moved.atA : moved.atB) = at;
        list.pop_back();
    };
    unlist(entry.pair.a.index, entry.atA);
    unlist(entry.pair.b.index, entry.atB);
    freePairs.push_back(index);
}

void PhysicsWorld::Impl::ReadManifold(const btPersistentManifold& manifold) {
    const int pointCount = manifold.getNumContacts();
    if (pointCount == 0) return;
    const uint32_t s0 = uint32_t(manifold.getBody0()->getUserIndex());
    const uint32_t s1 = uint32_t(manifold.getBody1()->getUserIndex());
    if (bodies[s0].frozen != bodies[s1].frozen) {
        // A resting body pushed harder than it takes to hold a body leaning on it moves again; its own
        // manifolds are read too.
        const uint32_t slot = bodies[s0].frozen ? s0 : s1;
        PhysicsBody& still = bodies[slot];
        btScalar impulse = 0;
        for (int i = 0; i < pointCount; ++i) impulse += manifold.getContactPoint(i).getAppliedImpulse();
        if (impulse > still.mass * settings.sleepLinearThreshold) {
            Wake(still);
            if (still.awakeAt != stepCount) {
                still.awakeAt = stepCount;
                awake.push_back(slot);
            }
        }
    }
    PhysicsBody& b0 = bodies[s0];
    PhysicsBody& b1 = bodies[s1];
    if (settings.stillSeconds > 0.0f && !b0.trigger && !b1.trigger) {  // what keeps a still body from resting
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

    float nearest = manifold.getContactPoint(0).getDistance();
    for (int i = 1; i < pointCount; ++i)
        nearest = std::min(nearest, manifold.getContactPoint(i).getDistance());
    if (trigger && nearest > 0.0f) return;
    if (const uint32_t listed = FindPair(pair); listed != NoPair) {
        // Touching still: it takes this step's user values.
        pairTable[listed].pair = pair;
        pairTable[listed].touchedAt = stepCount;
        return;
    }
    if (!trigger && nearest > TouchDistance) return;
    PhysicsTouch& touch = touches.emplace_back();
    touch.pair = pair;
    if (trigger) return;  // contacts are reported for solid bodies

    // Contacts seen from A: Bullet's normal points from its body 1 towards its body 0.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < pointCount && i < PhysicsEvent::MaxContacts; ++i) {
        const btManifoldPoint& p = manifold.getContactPoint(i);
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
    // A body that was not awake when the step began was at rest.
    auto pointVelocity = [&](const PhysicsBody& body) {
        if (body.IsStatic() || body.preAt != stepCount) return btVector3(0, 0, 0);
        const btVector3 arm = centre - body.rigid->getCenterOfMassPosition();
        return body.preLinear + body.preAngular.cross(arm);
    };
    touch.relativeVelocity = FromBt(pointVelocity(a) - pointVelocity(b));
}

void PhysicsWorld::Impl::CollectPairs() {
    // Only manifolds with an awake body changed in this step, and of those only the touching ones matter;
    // every other pair keeps its state from the last step. Each manifold is read once, from the first of
    // its awake bodies.
    touches.clear();
    awake.clear();
    btAlignedObjectArray<btRigidBody*>& movable = world->getNonStaticRigidBodies();
    for (int i = 0; i < movable.size(); ++i) {
        if (!movable[i]->isActive()) continue;
        const uint32_t slot = uint32_t(movable[i]->getUserIndex());
        bodies[slot].awakeAt = stepCount;
        awake.push_back(slot);
    }
    for (size_t k = 0; k < awake.size(); ++k) {  // grows while resting bodies are pushed awake
        PhysicsBody& body = bodies[awake[k]];
        body.visitedAt = stepCount;
        for (const btPersistentManifold* manifold : body.manifolds) {
            const btCollisionObject* other =
                manifold->getBody0() == body.rigid.get() ? manifold->getBody1() : manifold->getBody0();
            if (bodies[uint32_t(other->getUserIndex())].visitedAt == stepCount) continue;
            ReadManifold(*manifold);
        }
    }
    std::sort(touches.begin(), touches.end());
    touches.erase(
        std::unique(touches.begin(), touches.end(),
                    [](const PhysicsTouch& x, const PhysicsTouch& y) { return x.pair.SameKey(y.pair); }),
        touches.end());

    // The last step's pairs of awake and changed bodies end unless touched again; a pair not touched through
    // an awake body lasts while both its bodies rest. Pairs of destroyed bodies end.
    auto rests = [this](const PhysicsPair& pair) {
        const PhysicsBody* a = Live(pair.a);
        const PhysicsBody* b = Live(pair.b);
        return a && b && !a->rigid->isActive() && !b->rigid->isActive() &&
               (a->trigger || b->trigger) == pair.trigger && LayersCollide(a->layer, b->layer);
    };
    ended.swap(dropped);
    dropped.clear();
    auto examine = [&](const PhysicsBody& body) {
        for (const uint32_t index : body.touching) {
            const PhysicsPairEntry& entry = pairTable[index];
            if (entry.touchedAt != stepCount && !rests(entry.pair)) ended.push_back(entry.pair);
        }
    };
    for (const uint32_t slot : awake) examine(bodies[slot]);
    for (const uint32_t slot : changedSlots) {
        bodies[slot].changed = false;
        if (bodies[slot].alive) examine(bodies[slot]);
    }
    changedSlots.clear();
    std::sort(ended.begin(), ended.end());
    ended.erase(std::unique(ended.begin(), ended.end(),
                            [](const PhysicsPair& x, const PhysicsPair& y) { return x.SameKey(y); }),
                ended.end());

    // The table follows: ended pairs leave, new ones join.
    for (const PhysicsPair& pair : ended)
        if (const uint32_t index = FindPair(pair); index != NoPair) RemovePair(index);
    for (const PhysicsTouch& touch : touches) AddPair(touch.pair);

    // Events in key order, ends and beginnings together.
    size_t i = 0, j = 0;
    while (i < ended.size() || j < touches.size()) {
        if (j == touches.size() || (i < ended.size() && ended[i] < touches[j].pair)) {
            EmitEvent(ended[i].trigger ? PhysicsEventType::TriggerExit : PhysicsEventType::CollisionEnd,
                      ended[i]);
            ++i;
        } else {
            const PhysicsTouch& touch = touches[j];
            EmitEvent(touch.pair.trigger ? PhysicsEventType::TriggerEnter : PhysicsEventType::CollisionBegin,
                      touch.pair, &touch);
            ++j;
        }
    }
}

}  // namespace engine
