/*
 * Fills the world's RAMMode from a catalogue entry or from a bare scene name. Both entry points
 * register the catalogue first and finish in selectNumber, which builds the preference key from
 * nameMode, so the mode key has to be written before it runs.
 */
#include "state/LevelStart.h"

#include <charconv>
#include <string>

#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/keys.h"
#include "state/StoredValues.h"

namespace levelstart {

namespace {

// Sets everything but the mode's own record.
void selectNumber(vx::World& world, RAMMode& mode, int level) {
    mode.nameLevel = std::to_string(level);
    const int state = stored::levelState(world, keys::pref::level(mode.nameMode, level));
    // A stored state of 2 makes this a replay; 0 (locked) and 4 (unlocked) do not.
    mode.replay = state >= 1 && state <= 3;
    BadLogic::of(world).speedVelocity = stored::gameSpeed(world);
}

}  // namespace

bool select(vx::World& world, std::string_view modeKey, int level) {
    SelectModeManager::ensureCatalogue(world);
    RAMMode& mode = RAMMode::of(world);
    const MODEINFO* info = nullptr;
    for (const MODEINFO& m : mode.MODEINFOS)
        if (m.keyMode == modeKey) info = &m;
    // Tested before the first write to mode, so a refused level leaves the old selection whole.
    if (!info || level < 1 || level > info->maxLevel) return false;
    mode.nameMode = info->keyMode;
    mode.nameUI = info->nameUI;
    mode.maxlevel = info->maxLevel;
    mode.keyModeNext = info->keyNext;
    selectNumber(world, mode, level);
    return true;
}

void selectScene(vx::World& world, std::string_view scene) {
    // Splitting at the last underscore lets a mode key contain underscores itself: "A_B_2" gives
    // "A_B" and 2.
    const std::size_t cut = scene.rfind('_');
    if (cut != std::string_view::npos) {
        int level = 0;
        const char* first = scene.data() + cut + 1;
        const char* last = scene.data() + scene.size();
        auto [end, ec] = std::from_chars(first, last, level);
        // "Classic_2x" stops short of last and "Classic_" has no digits; both fall through to the
        // one-level mode.
        if (ec == std::errc() && end == last && select(world, scene.substr(0, cut), level)) return;
    }
    SelectModeManager::ensureCatalogue(world);
    RAMMode& mode = RAMMode::of(world);
    mode.nameMode = std::string(scene);
    mode.nameUI = std::string(scene);
    mode.maxlevel = 1;
    mode.keyModeNext = mode.MODEINFOS.empty() ? std::string() : mode.MODEINFOS.front().keyMode;
    selectNumber(world, mode, 1);
}

}  // namespace levelstart
