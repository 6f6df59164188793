// The current story mode and level: which mode and level is being played,
// what comes after it, whether it is a replay, and the registered catalogue
// of story modes. One set per world (RAMMode::of(world)); it keeps its values
// across scene loads and is never persisted (a new world starts from the
// values below). Scene names and preference keys of modes and levels are
// built by state/keys.h.
//
// Who sets what: the level buttons (nameMode, nameLevel, keyModeNext,
// replay), the mode buttons (maxlevel), the continue button (nameMode,
// nameLevel, replay), the next-level and next-mode flows of the in-match GUI
// controller, its restart (replayLevel), and _MODEINFO (CURMODEINFO).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/MODEINFO.h"

namespace vx {
class World;
}

struct RAMMode {
    // The selection of `world`.
    static RAMMode& of(vx::World& world);

    // Mode key of the level being played or last chosen.
    std::string nameMode = "Classic";
    // Level number as decimal text without leading zeros.
    std::string nameLevel = "1";
    // Display title of the current mode.
    std::string nameUI = "Classic";
    // Mode key of the mode after the current one.
    std::string keyModeNext;
    // Level count of the current mode.
    int maxlevel = 0;
    // The level being started had been completed before (state value 1 to 3).
    bool replay = true;
    // The level scene is being reloaded by the restart button (the in-match
    // GUI skips its intro once and clears it).
    bool replayLevel = false;
    // The registered catalogue, in catalogue order.
    std::vector<MODEINFO> MODEINFOS;
    // The entry of the last successful _MODEINFO lookup (blank before any).
    MODEINFO CURMODEINFO;

    // Registers `infos` as the catalogue of `world`, replacing any earlier one.
    // The catalogue is kept as a copy: it outlives the menu scene it came from.
    static void CreateClould(vx::World& world, const std::vector<MODEINFO>& infos);
    // The catalogue entry whose keyMode equals `key` (exact, case-sensitive);
    // the first match wins and becomes CURMODEINFO. With no match CURMODEINFO
    // stays as it was and is returned: the entry of the previous successful
    // lookup, or a blank entry if there was none.
    static const MODEINFO& _MODEINFO(vx::World& world, std::string_view key);
    // The registered catalogue lists `key`: a story mode, whose progress and
    // next mode live in the store. Arenas, the endless and the versus match
    // are modes of their own name outside the catalogue.
    static bool isStoryMode(vx::World& world, std::string_view key);
};
