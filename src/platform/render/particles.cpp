/*
 * Emits, moves and retires short-lived particles; the render service draws them by reading
 * particles(), sizeOf() and colorOf(). Enabling registers the system there and may call play(),
 * which merely arms the emission state. onUpdate() then emits through emit() and steps the live
 * particles in the same call, so a new particle is already aged by one step in the update that
 * created it.
 */
#include "platform/render/particles.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render_service.h"
#include "platform/render/sequence.h"

namespace vx {

VX_COMPONENT(ParticleSystem) {
    t.field("sprite", &ParticleSystem::sprite);
    t.field("burstCount", &ParticleSystem::burstCount);
    t.field("rate", &ParticleSystem::rate);
    t.field("duration", &ParticleSystem::duration);
    t.field("startDelay", &ParticleSystem::startDelay);
    t.field("speedMin", &ParticleSystem::speedMin);
    t.field("speedMax", &ParticleSystem::speedMax);
    t.field("lifetimeMin", &ParticleSystem::lifetimeMin);
    t.field("lifetimeMax", &ParticleSystem::lifetimeMax);
    t.field("sizeStart", &ParticleSystem::sizeStart);
    t.field("sizeEnd", &ParticleSystem::sizeEnd);
    t.field("colorStart", &ParticleSystem::colorStart);
    t.field("colorEnd", &ParticleSystem::colorEnd);
    t.field("direction", &ParticleSystem::direction);
    t.field("spreadAngle", &ParticleSystem::spreadAngle);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("drag", &ParticleSystem::drag);
    t.field("spin", &ParticleSystem::spin);
    t.field("sortingOrder", &ParticleSystem::sortingOrder);
    t.field("playOnEnable", &ParticleSystem::playOnEnable);
    t.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.field("maxParticles", &ParticleSystem::maxParticles);
}

void ParticleSystem::onCreate() {
    sequence_ = nextDrawSequence();
    // Seeding from the creation number gives systems created one after another different random
    // streams.
    rng_ = Random(sequence_ * 2654435761u + 1);
    if (!sprite) sprite = loadSprite(world(), "shape:circle");
}

void ParticleSystem::onEnable() {
    world().service<RenderService>().add(this);
    if (playOnEnable) play();
}

void ParticleSystem::onDisable() {
    // The lookup may find no service, for which there is nothing to unregister from. Live
    // particles and the emission state are kept.
    if (auto* r = world().findService<RenderService>()) r->remove(this);
}

// Live particles stay, so calling this again during an effect adds a second burst on top of the
// first.
void ParticleSystem::play() {
    emitting_ = true;
    burstDone_ = false;
    emitClock_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() {
    particles_.clear();
    emitting_ = false;
}

// A system still waiting out startDelay counts as playing, because emitting_ is already set.
bool ParticleSystem::isStopped() const { return !emitting_ && particles_.empty(); }

float ParticleSystem::sizeOf(const Particle& p) const {
    return lerp(sizeStart, sizeEnd, p.lifetime > 0 ? p.age / p.lifetime : 1);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return Color::lerp(colorStart, colorEnd, p.lifetime > 0 ? p.age / p.lifetime : 1);
}

// Stops early at maxParticles; particles refused there are dropped, not owed to a later update.
void ParticleSystem::emit(int count) {
    Random& rng = rng_;
    const Vec2 origin = transform().position().xy();
    const float base = std::atan2(direction.y, direction.x) * kRad2Deg + transform().rotation();
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        float angle = (base + rng.range(-spreadAngle / 2, spreadAngle / 2)) * kDeg2Rad;
        float speed = rng.range(speedMin, speedMax);
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps the age / lifetime division meaningful when the configured lifetimes are
        // zero or negative.
        p.lifetime = std::max(rng.range(lifetimeMin, lifetimeMax), 1e-3f);
        p.rotation = rng.range(0.0f, 360.0f);
        p.spin = spin * (rng.range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::onUpdate() {
    const float dt = useUnscaledTime ? world().time().unscaledDeltaTime() : world().time().deltaTime();
    if (emitting_) {
        emitClock_ += dt;
        if (emitClock_ >= startDelay) {
            if (!burstDone_) {
                emit(burstCount);
                burstDone_ = true;
            }
            if (rate > 0) {
                // The fraction is carried over so low rates still emit: at rate 10 and dt 0.016
                // the carry grows by 0.16, and the seventh update reaches 1.12, emits one and
                // keeps 0.12.
                emitCarry_ += rate * dt;
                int n = int(emitCarry_);
                emitCarry_ -= float(n);
                emit(n);
            }
            // Checked after emitting, so a duration of 0 still gives the burst.
            if (emitClock_ - startDelay >= duration) emitting_ = false;
        }
    }
    // Exponential decay makes the slowdown independent of the frame rate: two half steps multiply
    // to the same factor as one full step.
    const float damp = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    // Survivors are compacted in place. keep never passes i, so no unread particle is overwritten,
    // and the order, which is also the draw order, is preserved.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= gravity * dt;
        p.velocity *= damp;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        particles_[keep++] = p;
    }
    particles_.resize(keep);
}

}  // namespace vx
