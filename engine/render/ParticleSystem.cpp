/*
 * Simulates particles in world space, emitting them in bursts and at a steady rate. Play starts
 * the emission clock and fires a burst; Update then ages and moves the particles, removes the
 * expired ones and only afterwards emits new ones, so freed places can be reused in the same
 * frame. Stop ends emission alone: living particles play out. Size and colour are not stored but
 * worked out from a particle's age when asked for.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
// Registers "ParticleSystem" (name, fields, methods); called by RegisterEngineTypes().
void RegisterParticleSystem() {
    Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("unscaledTime", &ParticleSystem::unscaledTime)
        .Field("material", &ParticleSystem::material)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Awake() {
    // A negative maximum would become a huge size_t, hence the clamp. Up to this size the list
    // grows without reallocating.
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    if (playOnAwake) Play();
}

// Calling this while already playing restarts the cycle and adds another burst; particles in
// flight stay.
void ParticleSystem::Play() {
    emitting_ = true;
    emitClock_ = 0;
    emitCarry_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

// Its own small generator, so effects never shift the game's shared random sequence.
float ParticleSystem::NextRandom() {
    // Shifts and xors alone turn a zero state into zero again, so the state must never be zero.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    // Keeps the low 24 bits, which a float holds exactly; the result runs from 0 to 1, both
    // included.
    return static_cast<float>(randomState_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Particles beyond maxParticles are dropped, not saved for later. Position, velocity and lifetime
// are fixed at birth, so moving the object afterwards does not carry its particles along.
void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const Quaternion rotation = transform().rotation();
    const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone around forward, spread evenly over its cap.
        const float cosMax = std::cos(maxAngle);
        // Equal steps in z cover equal areas of a sphere, so an even z gives an even spread. An
        // angle of 0 keeps z at 1, straight ahead; 90 fills a half sphere and 180 the whole one.
        const float z = 1 - NextRandom() * (1 - cosMax);
        // Rounding could push 1 - z * z just below zero, and the square root would then be NaN.
        const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
        const float turn = NextRandom() * 2 * 3.14159265f;
        const Vector3 direction = rotation * Vector3(ring * std::cos(turn), ring * std::sin(turn), z);
        particles_.push_back({origin, direction * startSpeed, 0, startLifetime});
    }
}

void ParticleSystem::Update() {
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt <= 0) return;
    const Vector3 gravity(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the step already moves with the new speed.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) return;
    emitClock_ += dt;
    // The fraction is carried over: at 10 per second and steps of 0.016 s, each adds 0.16, so the
    // seventh reaches 1.12, emits one particle and keeps 0.12.
    emitCarry_ += rateOverTime * dt;
    const int due = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(due);
    Emit(due);
    if (emitClock_ >= duration) {
        if (looping) {
            // Time past the end of the cycle is dropped, so a cycle lasts a whole number of
            // frames.
            emitClock_ = 0;
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

float ParticleSystem::SizeOf(const Particle& particle) const {
    // Runs from 0 at birth towards 1 at death; a lifetime of zero counts as finished, which avoids
    // dividing by it. From 0.2 to 0 at age 0.5 of 2, t is 0.25 and the size 0.15.
    const float t = particle.lifetime > 0 ? particle.age / particle.lifetime : 1;
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    const float t = particle.lifetime > 0 ? particle.age / particle.lifetime : 1;
    // Alpha is blended like the other channels, so an end alpha of 0 fades the particle out.
    return {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

}  // namespace engine
