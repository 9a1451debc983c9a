// A particle effect (the hit spark, the win celebration): bursts and a rate, lifetime, speed, gravity, size
// and colour over life; simulated on the CPU each frame, drawn as camera-facing sprites.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
    };

    float duration = 1;  // seconds of emission per play
    bool looping = false;
    bool playOnAwake = false;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.2f;
    float endSize = 0.05f;  // size at the end of a particle's life
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;  // times 9.81 m/s² downwards
    float rateOverTime = 10;    // particles per second while emitting
    int burstCount = 0;         // particles emitted at once when play starts
    float coneAngle = 25;       // degrees around the object's forward; 180 sends them everywhere
    int maxParticles = 300;
    bool unscaledTime = false;
    std::shared_ptr<Material> material;  // the sprite's look ("_MainTex", "_Color")

    void Awake() override;
    void Update() override;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear() { particles_.clear(); }
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle at its age.
    float SizeOf(const Particle& particle) const;
    Color ColorOf(const Particle& particle) const;

private:
    void Emit(int count);
    float NextRandom();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitClock_ = 0;
    float emitCarry_ = 0;
    uint32_t randomState_ = 0x9E3779B9u;
};

}  // namespace engine
