#include "state/ScreenState.h"

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace {

struct Screen {
    GameState value = GameState::none;
    // The frame whose back-key press a handler took (0: none yet).
    std::uint64_t backTaken = 0;
};

}  // namespace

GameState& screen::state(vx::World& world) { return world.state<Screen>().value; }

bool screen::takeBackKey(vx::World& world) {
    if (!world.service<vx::Input>().backPressed()) return false;
    Screen& s = world.state<Screen>();
    // The frame counter is 1 in the first frame.
    const std::uint64_t frame = world.time().frameCount();
    if (s.backTaken == frame) return false;
    s.backTaken = frame;
    return true;
}
