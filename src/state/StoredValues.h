// Reading the progress values of the preference store with their ranges.
//
// The store holds whatever the file held (a damaged disk, a hand-edited file,
// a record's pref line): every game reader of these values goes through here,
// so an out-of-range value is read as the nearest valid one, with one warning
// per key and world, and arithmetic on them cannot overflow.
//   - coins, stars and the other counts lie in 0..kMaxCount; additions
//     saturate there;
//   - a level state lies in 0..4 (keys::levelstate): below reads as Locked,
//     above as Unlocked;
//   - the game speed lies in the options slider's range kMinGameSpeed..
//     kMaxGameSpeed; 0 (never set) stays 0, and a value that is not a number
//     reads as 1.
#pragma once

#include <string_view>

namespace vx {
class World;
}

namespace stored {

inline constexpr int kMaxCount = 999'999'999;
inline constexpr float kMinGameSpeed = 0.5f;
inline constexpr float kMaxGameSpeed = 2.0f;

// `value` clamped to 0..kMaxCount; a warning names `key` when it was outside.
int count(vx::World& world, std::string_view key, long long value);
// a + b within 0..kMaxCount.
int addCounts(int a, int b);

// The level state stored under `key` (missing: Locked).
int levelState(vx::World& world, std::string_view key);

// The stored game speed (see above).
float gameSpeed(vx::World& world);

}  // namespace stored
