// Feeds SDL's events into Input: keys, mouse and touches (as the pointer, in
// screen pixels with y up), game controllers (first two pads, hot-plugged),
// window resizes and the quit request.
#pragma once

#include <map>

#include "platform/input/input.h"

namespace vx {

class RenderService;

class SdlInput {
public:
    SdlInput(Input& input, RenderService& render);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Drains SDL's queue; false once the window was asked to close.
    bool pump();
    bool quitRequested() const { return quit_; }

private:
    Vec2 toScreen(float windowX, float windowY) const;
    int padSlot(int instanceId) const;
    Input& input_;
    RenderService& render_;
    bool quit_ = false;
    bool controllersInit_ = false;
    // SDL joystick instance id -> pad slot (0, 1), and the open controllers.
    std::map<int, int> pads_;
    std::map<int, void*> controllers_;
    // SDL finger id -> pointer id (0 for the first finger down).
    std::map<long long, int> fingers_;
};

// Input key for an SDL keycode (Key::Unknown when unmapped).
Key keyFromSdl(int sdlKeycode);

// The pointer id for a new finger: the smallest not held by a finger down
// (0, the primary pointer, when it is free).
int freePointerId(const std::map<long long, int>& fingers);

}  // namespace vx
