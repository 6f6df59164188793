#include "app/state_hash.h"

#include <bit>
#include <cstdio>
#include <string_view>

#include "fighter/HealthScript.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"

namespace app {

namespace {

// FNV-1a, 64 bits: simple, and any flipped bit of the input changes it.
class Hasher {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ull;
        }
    }
    void add(std::uint64_t v) { bytes(&v, sizeof v); }
    void add(std::int64_t v) { add(static_cast<std::uint64_t>(v)); }
    void add(int v) { add(static_cast<std::int64_t>(v)); }
    void add(bool v) { add(static_cast<std::uint64_t>(v ? 1 : 0)); }
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(std::string_view s) {
        add(static_cast<std::uint64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t stateHash(vx::World& world) {
    Hasher h;
    h.add(static_cast<std::uint64_t>(world.time().frameCount()));
    h.add(world.time().time());

    // Every body's pose and motion.
    for (vx::RigidBody* rb : world.findObjectsOfType<vx::RigidBody>()) {
        h.add(std::string_view(rb->gameObject().name()));
        vx::Vec2 p = rb->position(), v = rb->velocity();
        h.add(p.x);
        h.add(p.y);
        h.add(rb->rotation());
        h.add(v.x);
        h.add(v.y);
        h.add(rb->angularVelocity());
    }

    // Every fighter's health.
    for (HealthScript* hs : world.findObjectsOfType<HealthScript>()) {
        h.add(std::string_view(hs->gameObject().name()));
        h.add(hs->health);
        h.add(hs->dame);
        h.add(hs->deathed);
    }

    // Coins and stars as cached (-1: never read this run), not read from the
    // store here: hashing must not change what the run does next.
    const CurrencyManager::Counters& money = CurrencyManager::of(world);
    h.add(money._coins);
    h.add(money._stars);

    // The match result.
    const BadLogic& match = BadLogic::of(world);
    h.add(match.win);
    h.add(match.lose);
    return h.value();
}

std::string hashText(std::uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace app
