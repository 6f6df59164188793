// The autoplay bot: steers the player's fighter through the same joystick
// axes a person uses ("Horizontal", "Vertical"), written as scripted input
// before the frame's per-frame steps read them.
//
// It keeps to the nearest living enemy with a small state machine:
//   close in  - straight at the enemy until within closeRange;
//   circle    - sideways around it (a random side), drifting a little inward;
//   back off  - away from it, after taking damage or now and then after a
//               circle, to come in again from a new angle; and for longer,
//               rising, when nobody has been hurt for a while (two ragdolls
//               can lock limbs and push each other around without a hit).
// Each state lasts a random time drawn from the bot's own random source
// (seeded per run), so seeded runs differ from each other and repeat exactly.
//
// SecondPlayerBot is the same bot for the versus match's second fighter (the
// one with PlayerNumberTwoMovement): it writes "Horizontal2" and "Vertical2"
// and goes for the fighter tagged "Player". It does nothing in a scene
// without a second player.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/service.h"
#include "platform/input/input.h"

namespace vx {
class GameObject;
}

namespace app {

class AutoplayBot : public vx::Service, public vx::InputSource {
public:
    enum class Mode { CloseIn, Circle, BackOff, Idle };

    // Tuning (world units, game seconds).
    float closeRange = 2.6f;
    float circleSecondsMin = 0.5f, circleSecondsMax = 1.4f;
    float backOffSecondsMin = 0.35f, backOffSecondsMax = 0.8f;
    float backOffChance = 0.35f;  // after a circle
    float stallSeconds = 4;       // without damage either way
    float unstickSecondsMin = 0.8f, unstickSecondsMax = 1.5f;

    explicit AutoplayBot(vx::World& world);
    ~AutoplayBot() override;

    // Seeds the bot's own random source.
    void seed(std::uint64_t s) { random_.seed(s); }

    Mode mode() const { return mode_; }
    // The axes written this frame.
    vx::Vec2 axes() const { return axes_; }

    // Phase 1, where the frame samples input: decides and writes the axes.
    void feedInput(vx::Input& input) override;

    // Whom the bot steers, whom it goes for and through which axes (the
    // salt keeps the two bots' random draws apart).
    struct Side {
        vx::GameObject* (*self)(vx::World&);
        std::vector<vx::GameObject*> (*targets)(vx::World&);
        const char* horizontal;
        const char* vertical;
        std::uint64_t seedSalt;
    };

protected:
    AutoplayBot(vx::World& world, const Side& side);

private:
    void enter(Mode m, bool unstick = false);
    void steer(vx::Vec2 dir);

    Side side_;

    vx::Random random_;
    Mode mode_ = Mode::CloseIn;
    double modeUntil_ = 0;
    float circleSide_ = 1;
    int lastDamage_ = 0;
    int lastDealt_ = 0;
    double lastHit_ = 0;
    bool rising_ = false;
    vx::Vec2 axes_{};
};

class SecondPlayerBot : public AutoplayBot {
public:
    explicit SecondPlayerBot(vx::World& world);
};

}  // namespace app
