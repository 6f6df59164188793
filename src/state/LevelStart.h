// Starting a story level as the level buttons do: the current selection
// (RAMMode) set to the level, whether it is a replay (its stored state holds
// stars), the game speed from the stored "GAMESPEED", and a catalogue
// registered so that the next-level and next-mode flows can look modes up.
//
// The program starts a scene given by name (`--scene Classic_2`, the title
// screen's play button) through selectScene: a level scene, named mode key +
// "_" + level number of a catalogue mode, selects that level. Any other scene
// with a fight (the Duel and Brawl arenas) is a mode of one level of its own
// name whose next mode is the catalogue's first.
#pragma once

#include <string_view>

namespace vx {
class World;
}

namespace levelstart {

// Selects level `level` of mode `mode` (a catalogue key). False when the
// catalogue has no such mode or level; the selection is then unchanged.
bool select(vx::World& world, std::string_view mode, int level);

// Selects the level that the scene `scene` holds (see above).
void selectScene(vx::World& world, std::string_view scene);

}  // namespace levelstart
