// The screen state of the whole game, one per world (none at the start of a
// world; it keeps its value across scene loads).
//
// GameState is the one value that decides what the device's back key does
// and where a dialog returns to; the menu, the dialogs, the daily reward, the
// ad controller and the in-match GUI controller all read and write it.
// StartManager::gameState and StartManager::takeBackKey are the same two
// operations under the menu's names.
#pragma once

#include <cstdint>

namespace vx {
class World;
}

enum class GameState : std::int32_t {
    none = 0,
    home = 1,
    mode = 2,
    level = 3,
    daily_reward = 4,
    game_board = 5,
    game_play = 6,
    game_paused = 7,
    game_over = 8,
    game_completed = 9,
    on_exit = 10,
    boosters = 11,
    options = 12,
    confirmation = 13,
    alert = 14,
    loadingVideo = 15,
    videoClosed = 16,
    videoFailed = 17,
    rateUs = 18,
    // The menu's wardrobe panel.
    wardrobe = 19,
};

namespace screen {

// The screen state of `world`.
GameState& state(vx::World& world);

// The back key, for the handler whose state it is: true once per press.
// The menu, the dialogs and the in-match GUI each handle the back key in
// the states they own, in no fixed order within a frame; a handler that
// ran first and changed the state must not let the next one act on the
// new state with the same press.
bool takeBackKey(vx::World& world);

}  // namespace screen
