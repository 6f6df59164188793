// Match flags and global tuning values of the running match, one set per
// world: game code reads and writes them directly through
// `BadLogic::of(world())`, and they keep their values across scene loads
// (a new world starts from the defaults below). The in-match GUI controller
// resets the match flags when a fight scene starts.
#pragma once

namespace vx {
class World;
}

struct BadLogic {
    // The flags and tuning of `world`.
    static BadLogic& of(vx::World& world);

    // The running match is won (all enemies dead, or the wave goal reached).
    bool win = false;
    // The running match is lost (the player died before a win).
    bool lose = false;
    // The fight is frozen: before the countdown ends, while paused, after the end.
    bool pause = false;
    // Multiplier of every impulse a body-part hit handler applies to its own body.
    float ranger = 0.8f;
    // Multiplier of every impulse the movement controller applies to the main body.
    float rangerMoveScript = 6.0f;
    // The strength booster is active: damage dealt to enemies is doubled.
    bool boosterStengh = false;
    // The health booster has been used in this match.
    bool useHealth = false;
    // Force strength given to every melee weapon when it is created.
    float powerOfStick = 2000.0f;
    // Vibration option; hit handlers copy it when they are created.
    bool isVibration = false;
    // Game-speed setting: per-frame increment of the movement speed ramp (0 means 0.1).
    float speedVelocity = 0.0f;
};
