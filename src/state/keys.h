// The naming scheme that ties story modes and levels to scene names and to
// preference keys, and the fixed keys of the progress and currency store.
// Keys are plain concatenations with no separator: mode key, level number in
// decimal (no leading zeros), optional suffix ("Classic12MissionA"). Scene
// names put "_" between mode key and level ("Classic_12"). Game code builds
// every such name here, never by hand.
#pragma once

#include <string>
#include <string_view>

namespace keys {

// Mode keys and the one mode record that code (the next-mode flow after
// story 7) knows without the catalogue. The catalogue data agrees with these.
namespace mode {
// The first mode, unlocked at first run.
inline constexpr std::string_view Classic = "Classic";
// The mode that follows story 7, its title and its level count.
inline constexpr std::string_view Gravity = "Gravity";
inline constexpr std::string_view GravityTitle = "Gear";
inline constexpr int GravityLevels = 8;
// The mode that follows "Gravity".
inline constexpr std::string_view Cowboy = "Cowboy";
}  // namespace mode

// The integer stored per level (under level(mode, n)).
namespace levelstate {
inline constexpr int Locked = 0;
// Unlocked and never won; 1 to 3 are the best number of stars.
inline constexpr int Unlocked = 4;
}  // namespace levelstate

namespace pref {
// Coin balance and star total.
inline constexpr std::string_view Currency = "currency";
inline constexpr std::string_view Stars = "stars";
// 1 once the first-run defaults are written.
inline constexpr std::string_view FirstTimePlayGame = "FirstTimePlayGame";
// The last level started: mode key (string; "" = nothing to continue) and level (int).
inline constexpr std::string_view ModeContinue = "MODE_CONTINUE";
inline constexpr std::string_view LevelContinue = "LEVEL_CONTINUE";
// 1 = the menu opens on the level list of the current mode.
inline constexpr std::string_view ToLevel = "ToLevel";
// The player's switches, 1 = on (any other value is off).
inline constexpr std::string_view Music = "MUSIC";
inline constexpr std::string_view Sound = "SOUND";
inline constexpr std::string_view Vibration = "VIBRATION";
// Game speed (float), copied to BadLogic.speedVelocity when a level starts.
inline constexpr std::string_view GameSpeed = "GAMESPEED";
// Joystick side: 1 = right, anything else left.
inline constexpr std::string_view JoyLeft = "JOY_LEFT";
// 1 = the first-match tutorial is not shown again.
inline constexpr std::string_view NeverShowAgain = "NEVERSHOWAGAIN";
// Booster stocks.
inline constexpr std::string_view BoosterHealth = "BOOSTER_HEALTH";
inline constexpr std::string_view BoosterStrength = "BOOSTER_STRENGH";
inline constexpr std::string_view BoosterKill = "BOOSTER_KILL";
// The daily reward's calendar: day and month of the last counted visit, and
// the position in the six-step cycle (1 to 6).
inline constexpr std::string_view DayLate = "DAYLATE";
inline constexpr std::string_view MonthLate = "MONTHLATE";
inline constexpr std::string_view DayCount = "DAYCOUNT";
// The best endless score (enemies brought in before the player fell).
inline constexpr std::string_view EndlessBest = "ENDLESS_BEST";
// The wardrobe's keys (bought items, what each player wears) are made by
// wardrobe::ownedKey and wardrobe::wornKey (state/Wardrobe.h).

// Level state value of level `level` of `mode`: "Classic10".
inline std::string level(std::string_view mode, int level) { return std::string(mode) + std::to_string(level); }
// 1 = the mode is unlocked: "Classicunlocked".
inline std::string unlocked(std::string_view mode) { return std::string(mode) + "unlocked"; }
// 1 = mission `letter` ('A', 'B' or 'C') of that level met: "Classic12MissionA".
inline std::string mission(std::string_view mode, int level, char letter) {
    return pref::level(mode, level) + "Mission" + letter;
}
// 5 = the end-of-story screen of story `story` was shown: "story-7".
inline std::string story(int story) { return "story-" + std::to_string(story); }
}  // namespace pref

namespace scene {
// Build index 0.
inline constexpr std::string_view Menu = "Start";
// The endless arena and the two-player versus arena (one-level modes of
// their own name, started by name: StartScene, levelstart::selectScene).
inline constexpr std::string_view Endless = "Endless";
inline constexpr std::string_view Versus = "Versus";
// The scene of level `level` of `mode`: "Classic_10".
inline std::string level(std::string_view mode, int level) {
    return std::string(mode) + "_" + std::to_string(level);
}
}  // namespace scene

}  // namespace keys
