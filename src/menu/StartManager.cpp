#include "menu/StartManager.h"

#include "platform/core/world.h"

namespace {
struct ScreenState {
    GameState value = GameState::none;
};
}  // namespace

GameState& StartManager::gameState(vx::World& world) { return world.state<ScreenState>().value; }
