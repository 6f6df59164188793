// The screen state of the whole game: one value (GameState) that decides
// what the device's back key does and where a dialog returns to. The menu,
// the dialogs, the daily reward and the in-match GUI controller all read and
// write it. It belongs to the world (StartManager::gameState(world)), starts
// at `none` and keeps its value across scene loads.
//
// The menu scene's controller (its panels, first-run defaults and back key)
// is built with the menu scene; until then StartManager holds the state only.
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
};

class StartManager {
public:
    // The screen state of `world`.
    static GameState& gameState(vx::World& world);
};
