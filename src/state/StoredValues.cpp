/*
 * Brings stored numbers into the ranges the game accepts. A value outside its range is clamped for
 * the caller and reported through warnOnce, while the store keeps what it held, so the next read
 * clamps it again.
 */
#include "state/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "state/keys.h"

namespace stored {

namespace {

// Keys already reported in this world: the menu reads every level's state
// on each visit, and one line per damaged key is enough.
struct Reported {
    // The transparent std::less<> lets count search with a string_view without building a string.
    std::set<std::string, std::less<>> keys;
};

void warnOnce(vx::World& world, std::string_view key, const std::string& what) {
    auto& reported = world.state<Reported>().keys;
    if (reported.count(key)) return;
    reported.emplace(key);
    vx::log::warning("prefs: \"" + std::string(key) + "\" " + what);
}

}  // namespace

int count(vx::World& world, std::string_view key, long long value) {
    const long long clamped = std::clamp<long long>(value, 0, kMaxCount);
    if (clamped != value)
        warnOnce(world, key, "holds " + std::to_string(value) + ", outside 0.." + std::to_string(kMaxCount) +
                                 "; read as " + std::to_string(clamped));
    return static_cast<int>(clamped);
}

int addCounts(int a, int b) {
    // Widened before adding, because 2000000000 + 2000000000 overflows int. A negative sum such as
    // 3 + -5 gives 0, with no warning, as there is no key to name.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, 0, kMaxCount));
}

int levelState(vx::World& world, std::string_view key) {
    const int v = world.service<vx::PrefsService>().store().getInt(key, keys::levelstate::Locked);
    // A stored 7 reads as 4 (unlocked) and -1 as 0 (locked).
    const int clamped = std::clamp(v, keys::levelstate::Locked, keys::levelstate::Unlocked);
    if (clamped != v)
        warnOnce(world, key, "holds level state " + std::to_string(v) + ", outside 0..4; read as " +
                                 (clamped == keys::levelstate::Locked ? "locked" : "unlocked"));
    return clamped;
}

float gameSpeed(vx::World& world) {
    const float v = world.service<vx::PrefsService>().store().getFloat(keys::pref::GameSpeed, 0.0f);
    // 0 is also what a missing key yields, so it passes through unclamped and unreported. NaN
    // fails every comparison here and goes on to the repair below.
    if (v == 0.0f || (v >= kMinGameSpeed && v <= kMaxGameSpeed)) return v;
    // std::clamp would return NaN unchanged, hence the separate case that reads it as 1.
    const float read = std::isnan(v) ? 1.0f : std::clamp(v, kMinGameSpeed, kMaxGameSpeed);
    char text[96];
    std::snprintf(text, sizeof text, "holds %g, outside the game speed range %g..%g; read as %g", static_cast<double>(v),
                  static_cast<double>(kMinGameSpeed), static_cast<double>(kMaxGameSpeed), static_cast<double>(read));
    warnOnce(world, keys::pref::GameSpeed, text);
    return read;
}

}  // namespace stored
