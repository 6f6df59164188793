// What a fight reports to the code above it: a typed channel owned by the
// world. The fighters, their body parts and the effects below the match post
// what happened (a blow, damage, a death, a revive ...); the camera, the slow
// motion, the effects, the texts, the combat sound, the roster, the HUD and
// the in-match controller react. The poster knows none of them.
//
// post runs every reaction to the report at once, inside the call, in the
// order of their `order` numbers (equal numbers: in the order they were
// added). A report is posted where the reacting call used to be made, so the
// reactions keep their frame and their order relative to the poster's own
// steps. A reaction finds its component through the component's instance
// slot (SoundManager::Instance ...) and does nothing when there is none.
//
// The game's own reactions are declared once, at start-up, by a
// fight::Reaction<Report> object at file scope in the folder that reacts
// (fx/FightReactions.cpp, match/FightReactions.cpp); every world's channel
// starts with them. listen adds a reaction to one world only (tests, tools).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace fight {

// --- Reports ---------------------------------------------------------------

// A blow that slows time landed on a body part (before its damage counts).
struct Blow {};
// A body part took a blow's damage (after it counted).
struct Damaged {};
// A fighter died: before its own death sequence starts.
struct Death {
    vx::GameObject* fighter = nullptr;
    bool player = false;
};
// An enemy of a story level died at `position` (the roster counts it and
// pays the kill reward).
struct EnemyDown {
    vx::Vec3 position;
};
// The player died before the match was won (the result title shows, the
// pause button goes).
struct PlayerDown {};
// 5 s of real time after PlayerDown: the match is lost.
struct PlayerLost {};
// 1 s after an endless-mode enemy died: a replacement is wanted.
struct EndlessEnemyDown {};
// A dead fighter's follow point (its instance id) leaves the camera's framing.
struct FighterOut {
    int followPoint = 0;
};
// The player's revive began putting the fighter back together (0.5 s in).
struct ReviveStarted {};
// The revived player fights again.
struct Revived {};
// A hit or death effect at a point.
enum class Effect {
    HitSpark,     // a scoring contact: the flash and the ring
    HitSmoke,     // a contact that only pushes: the puff (with its sound)
    DeathCircle,  // a death's ring, a frame after the death
    DeathBurst,   // a death's burst, a frame after the ring
};
struct EffectAt {
    Effect effect = Effect::HitSpark;
    vx::Vec3 at;
    // HitSpark: the colour of the side that landed the hit (the wardrobe's
    // spark colour); clear: the effect's own colours.
    vx::Color tint = vx::Color::clear();
};
// The floating text of a hit ("HEAD PUNCH").
struct HitText {
    vx::Vec3 at;
    std::string text;
    vx::Color color;
};
// The opening zoom of a match starts: the countdown starts with it.
struct OpeningZoom {};

// --- Reaction order ---------------------------------------------------------

// Where a reaction runs among the reactions to the same report.
namespace order {
constexpr int Sound = 100;
constexpr int SlowMotion = 200;
constexpr int Effects = 300;
constexpr int Texts = 400;
constexpr int Camera = 500;
constexpr int Roster = 600;
constexpr int Hud = 700;
constexpr int Controller = 800;
}  // namespace order

// --- The channel ------------------------------------------------------------

template <class Report>
using ReactionFn = std::function<void(vx::World&, const Report&)>;

namespace detail {

template <class Report>
struct Entry {
    int order = 0;
    ReactionFn<Report> react;
};

template <class Report>
void insertOrdered(std::vector<std::shared_ptr<Entry<Report>>>& list, int order, ReactionFn<Report> react) {
    auto at = list.begin();
    while (at != list.end() && (*at)->order <= order) ++at;
    list.insert(at, std::make_shared<Entry<Report>>(Entry<Report>{order, std::move(react)}));
}

// The reactions declared at start-up (read-only once main runs).
template <class Report>
std::vector<std::shared_ptr<Entry<Report>>>& declared() {
    static std::vector<std::shared_ptr<Entry<Report>>> list;
    return list;
}

// One world's reactions to one kind of report: the declared ones, then
// whatever listen added.
template <class Report>
struct Channel {
    std::vector<std::shared_ptr<Entry<Report>>> list = declared<Report>();
};

}  // namespace detail

// Runs every reaction of `world` to `report`, in order. A reaction may post
// further reports; one added while the report is out sees the next one.
template <class Report>
void post(vx::World& world, const Report& report) {
    const auto reactions = world.state<detail::Channel<Report>>().list;
    for (const auto& e : reactions) e->react(world, report);
}

// Adds a reaction to `world`'s reports of this kind, for the world's life.
template <class Report>
void listen(vx::World& world, int order, ReactionFn<Report> react) {
    detail::insertOrdered(world.state<detail::Channel<Report>>().list, order, std::move(react));
}

// A reaction every world has: declared at file scope, built before main.
template <class Report>
struct Reaction {
    Reaction(int order, void (*react)(vx::World&, const Report&)) {
        detail::insertOrdered(detail::declared<Report>(), order, ReactionFn<Report>(react));
    }
};

}  // namespace fight
