/*
 * Steers a fighter each time input is sampled. feedInput picks the nearest living target, moves a
 * state machine on by damage counters and timers, and turns the resulting state into a direction
 * that steer writes to two scripted axes. A Side supplies the fighter, its targets and the axis
 * names, so both bots share the same logic. The constructor registers the bot as an input source
 * and the destructor takes it off again.
 */
#include "app/autoplay.h"

#include <cmath>
#include <limits>

#include "fighter/HealthScript.h"
#include "fighter/PlayerNumberTwoMovement.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace app {

namespace {

vx::Vec2 position2(vx::GameObject& o) {
    vx::Vec3 p = o.transform().position();
    return {p.x, p.y};
}

vx::Vec2 normalised(vx::Vec2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Two fighters on the same spot give a zero vector here rather than a division by zero.
    if (len < 1e-6f) return {0, 0};
    return {v.x / len, v.y / len};
}

// An object without a HealthScript counts as not alive, which lets feedInput use the player's
// HealthScript unchecked once it has a target.
bool alive(vx::GameObject* o) {
    if (!o || o->isDestroying()) return false;
    auto* h = o->getComponent<HealthScript>();
    return h && !h->deathed;
}

vx::GameObject* taggedPlayer(vx::World& world) { return world.findWithTag(names::tag::Player); }

std::vector<vx::GameObject*> taggedEnemies(vx::World& world) { return world.findAllWithTag(names::tag::Enemy); }

vx::GameObject* secondPlayer(vx::World& world) {
    PlayerNumberTwoMovement* driver = PlayerNumberTwoMovement::Instance(world);
    return driver ? &driver->gameObject() : nullptr;
}

std::vector<vx::GameObject*> firstPlayer(vx::World& world) {
    vx::GameObject* p = taggedPlayer(world);
    return p ? std::vector<vx::GameObject*>{p} : std::vector<vx::GameObject*>{};
}

const AutoplayBot::Side kPlayerSide{taggedPlayer, taggedEnemies, "Horizontal", "Vertical", 0x9e3779b97f4a7c15ull};
const AutoplayBot::Side kSecondSide{secondPlayer, firstPlayer, "Horizontal2", "Vertical2", 0xc2b2ae3d27d4eb4full};

}  // namespace

AutoplayBot::AutoplayBot(vx::World& world) : AutoplayBot(world, kPlayerSide) {}

// Both bots start from the same world seed; the exclusive or with a different salt gives each its
// own repeatable sequence.
AutoplayBot::AutoplayBot(vx::World& world, const Side& side)
    : Service(world), side_(side), random_(world.options().seed ^ side.seedSalt) {
    world.service<vx::Input>().addSource(this);
}

// Input was made before the bot, so it is still there (services go last-made first).
AutoplayBot::~AutoplayBot() {
    if (auto* input = world().findService<vx::Input>()) input->removeSource(this);
}

SecondPlayerBot::SecondPlayerBot(vx::World& world) : AutoplayBot(world, kSecondSide) {}

void AutoplayBot::steer(vx::Vec2 dir) {
    axes_ = dir;
    auto& input = world().service<vx::Input>();
    input.setScriptedAxis(side_.horizontal, dir.x);
    input.setScriptedAxis(side_.vertical, dir.y);
}

// Only Circle and BackOff run on a timer; CloseIn ends by distance, damage or a stall. rising_ is
// overwritten on every entry, so a rising retreat never carries over into the next ordinary one.
void AutoplayBot::enter(Mode m, bool unstick) {
    mode_ = m;
    rising_ = unstick;
    double now = world().time().time();
    switch (m) {
    case Mode::Circle:
        circleSide_ = random_.value() < 0.5f ? -1.0f : 1.0f;
        modeUntil_ = now + random_.range(circleSecondsMin, circleSecondsMax);
        break;
    case Mode::BackOff:
        modeUntil_ = now + (unstick ? random_.range(unstickSecondsMin, unstickSecondsMax)
                                    : random_.range(backOffSecondsMin, backOffSecondsMax));
        break;
    default:
        modeUntil_ = now;
        break;
    }
}

void AutoplayBot::feedInput(vx::Input&) {
    vx::GameObject* player = side_.self(world());
    vx::GameObject* target = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const std::vector<vx::GameObject*> targets = side_.targets(world());
    if (alive(player)) {
        vx::Vec2 me = position2(*player);
        for (vx::GameObject* e : targets) {
            if (!alive(e)) continue;
            vx::Vec2 d = position2(*e) - me;
            float dist = std::sqrt(d.x * d.x + d.y * d.y);
            if (dist < best) {
                best = dist;
                target = e;
            }
        }
    }
    // A dead or missing player also ends up here, because targets are examined only while it
    // lives. The code below relies on this return to dereference both pointers.
    if (!target) {
        mode_ = Mode::Idle;
        steer({0, 0});
        return;
    }
    if (mode_ == Mode::Idle) enter(Mode::CloseIn);

    // Damage taken since the last frame sends the bot out of reach for a moment.
    int damage = player->getComponent<HealthScript>()->dame;
    // dame is read as a running total, so only a rise counts as a hit; a lower value just becomes
    // the new baseline.
    bool hurt = damage > lastDamage_;
    lastDamage_ = damage;
    // Dead targets stay in the sum, so a death alone does not change it.
    int dealt = 0;
    for (vx::GameObject* e : targets)
        if (auto* h = e->getComponent<HealthScript>()) dealt += h->dame;
    double now = world().time().time();
    if (hurt || dealt != lastDealt_) lastHit_ = now;
    lastDealt_ = dealt;

    switch (mode_) {
    case Mode::CloseIn:
        if (hurt) enter(Mode::BackOff);
        else if (now - lastHit_ >= stallSeconds) {
            enter(Mode::BackOff, true);
            // Restarting the stall timer gives the bot another full stallSeconds; otherwise it
            // would retreat again as soon as it returned to CloseIn.
            lastHit_ = now;
        }
        else if (best <= closeRange) enter(Mode::Circle);
        break;
    case Mode::Circle:
        if (hurt) enter(Mode::BackOff);
        else if (now >= modeUntil_) enter(random_.value() < backOffChance ? Mode::BackOff : Mode::CloseIn);
        break;
    case Mode::BackOff:
        if (now >= modeUntil_) enter(Mode::CloseIn);
        break;
    case Mode::Idle:
        break;
    }

    vx::Vec2 toward = normalised(position2(*target) - position2(*player));
    // A quarter turn of toward: (1, 0) with circleSide_ 1 gives (0, 1), and with -1 gives (0, -1).
    vx::Vec2 side{-toward.y * circleSide_, toward.x * circleSide_};
    vx::Vec2 dir{};
    // This reads mode_ after the transitions above, so a new state steers in the same frame.
    switch (mode_) {
    case Mode::CloseIn: dir = toward; break;
    case Mode::Circle: dir = normalised(side + toward * 0.35f); break;
    case Mode::BackOff:
        // With the target straight to the right, the rising retreat is (-0.6, 1) before scaling,
        // about (-0.51, 0.86) after it.
        dir = rising_ ? normalised(toward * -0.6f + vx::Vec2{0, 1}) : normalised(toward * -1.0f + side * 0.4f);
        break;
    case Mode::Idle: break;
    }
    steer(dir);
}

}  // namespace app
