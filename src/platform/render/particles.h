// ParticleSystem: short bursts of flat particles (smoke puffs, sparks, rings).
//
// play() emits `burstCount` particles at the object's position (after
// `startDelay`), plus `rate` per second for `duration` seconds when rate > 0.
// Each particle flies at a speed in [speedMin, speedMax] in a random
// direction within `spreadAngle` degrees around `direction` (relative to the
// object's rotation), slows by `drag` per second, falls with `gravity`, and
// lives a random time in [lifetimeMin, lifetimeMax]; its size and colour go
// from the start values to the end values over its life. The system stops by
// itself once emission is over and every particle has died: isStopped() is
// then true. Particles live in world space (moving the object later does not
// drag live particles along). Time is scaled unless useUnscaledTime.
// Particles draw in the world pass at `sortingOrder` like sprites.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/data/codec.h"
#include "platform/render/sprite.h"

namespace vx {

class ParticleSystem : public Component {
public:
    Asset<Sprite> sprite;  // default: a disc ("shape:circle")
    int burstCount = 12;
    float rate = 0;  // particles per second while emitting
    float duration = 0.2f;
    float startDelay = 0;
    float speedMin = 2, speedMax = 5;
    float lifetimeMin = 0.3f, lifetimeMax = 0.6f;
    float sizeStart = 0.4f, sizeEnd = 0.05f;
    Color colorStart = Color::white();
    Color colorEnd{1, 1, 1, 0};
    Vec2 direction{0, 1};
    float spreadAngle = 360;
    float gravity = 0;
    float drag = 0;
    float spin = 0;  // degrees per second, random sign
    int sortingOrder = 100;
    bool playOnEnable = true;
    bool useUnscaledTime = false;
    int maxParticles = 200;

    void play();
    // Ends emission; live particles finish their lives.
    void stop();
    // Removes every live particle and ends emission.
    void clear();
    // Not emitting and no live particle.
    bool isStopped() const;
    bool isPlaying() const { return !isStopped(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, rotation = 0, spin = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Current size and colour of a particle.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    std::uint64_t drawSequence() const { return sequence_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void emit(int count);
    std::vector<Particle> particles_;
    float emitClock_ = 0;   // time since play()
    float emitCarry_ = 0;   // fractional particles owed by `rate`
    bool emitting_ = false;
    bool burstDone_ = false;
    std::uint64_t sequence_ = 0;
    // Own random stream: effects never disturb the game's random sequence.
    Random rng_;
};

}  // namespace vx
