// Match flags and global tuning values of the running match. Class-wide only:
// every field is read and written directly by the game code, and keeps its
// value across scene loads. The in-match GUI controller resets the match
// flags when a fight scene starts.
#pragma once

class BadLogic {
public:
    BadLogic() = delete;

    // The running match is won (all enemies dead, or the wave goal reached).
    static inline bool win = false;
    // The running match is lost (the player died before a win).
    static inline bool lose = false;
    // The fight is frozen: before the countdown ends, while paused, after the end.
    static inline bool pause = false;
    // Multiplier of every impulse a body-part hit handler applies to its own body.
    static inline float ranger = 0.8f;
    // Multiplier of every impulse the movement controller applies to the main body.
    static inline float rangerMoveScript = 6.0f;
    // The strength booster is active: damage dealt to enemies is doubled.
    static inline bool boosterStengh = false;
    // The health booster has been used in this match.
    static inline bool useHealth = false;
    // Force strength given to every melee weapon when it is created.
    static inline float powerOfStick = 2000.0f;
    // Vibration option; hit handlers copy it when they are created.
    static inline bool isVibration = false;
    // Game-speed setting: per-frame increment of the movement speed ramp (0 means 0.1).
    static inline float speedVelocity = 0.0f;

    // Back to the class defaults (tests; a new process starts with them).
    static void resetToDefaults();
};
