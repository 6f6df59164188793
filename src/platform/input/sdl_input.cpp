/*
 * Drains SDL's event queue and turns each event of interest into Input events, which wait in
 * Input's queue until its next beginFrame. Window points and finger fractions both become screen
 * pixels with y up before they are pushed. Two maps carry state from one pump to the next: which
 * slot a controller feeds and which pointer id a finger holds. Both are filled when a device or
 * finger appears and emptied when it goes, so motion and button events are looked up there and
 * dropped if unknown.
 */
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/render_service.h"

namespace vx {

// Letters, digits and function keys map by offset, so those runs in Key must stay contiguous and
// in SDL's order: SDLK_d is SDLK_a + 3 and gives Key::A + 3, Key::D.
Key keyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return Key::Escape;
        // The Android back button arrives as this key because the constructor sets the trap hint.
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        // SDL numbers keypad 0 after keypad 9, while Key puts Keypad0 first, so one offset would
        // not fit and each is listed.
        case SDLK_KP_0: return Key::Keypad0;
        case SDLK_KP_1: return Key::Keypad1;
        case SDLK_KP_2: return Key::Keypad2;
        case SDLK_KP_3: return Key::Keypad3;
        case SDLK_KP_4: return Key::Keypad4;
        case SDLK_KP_5: return Key::Keypad5;
        case SDLK_KP_6: return Key::Keypad6;
        case SDLK_KP_7: return Key::Keypad7;
        case SDLK_KP_8: return Key::Keypad8;
        case SDLK_KP_9: return Key::Keypad9;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        default: return Key::Unknown;
    }
}

// Tries ids upwards from 0 and scans all held ones each time. With ids 0 and 2 held it returns 1;
// the map is finite, so a gap always turns up.
int freePointerId(const std::map<long long, int>& fingers) {
    for (int id = 0;; ++id) {
        bool taken = false;
        for (const auto& [finger, held] : fingers) taken = taken || held == id;
        if (!taken) return id;
    }
}

namespace {
// Leaves `out` untouched and returns false for a button with no GamepadButton, which pump uses to
// skip the event.
bool padButton(int b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

// Stick value with a radial dead zone, rescaled to reach 1.
float stick(Sint16 raw) {
    float v = raw / 32767.0f;
    const float dead = 0.15f;
    if (std::fabs(v) < dead) return 0;
    // Subtracting the dead zone first makes the value grow from 0 at its edge instead of jumping
    // to 0.15: a raw value near half travel (0.5) gives 0.35 / 0.85, about 0.41. The clamp matters
    // for raw -32768, which divides to slightly beyond -1.
    return std::clamp((std::fabs(v) - dead) / (1 - dead), 0.0f, 1.0f) * (v < 0 ? -1.0f : 1.0f);
}
}  // namespace

SdlInput::SdlInput(Input& input, RenderService& render) : input_(input), render_(render) {
    // Remembered so that the destructor quits the subsystem only if this start succeeded.
    controllersInit_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Touches arrive as finger events; SDL's mouse copies of them are dropped.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

SdlInput::~SdlInput() {
    // Controllers are closed while their subsystem is still up.
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (controllersInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Scales window points to pixels, then flips y: with a scale of 2 and a screen 1000 pixels high,
// (10, 100) becomes (20, 800).
Vec2 SdlInput::toScreen(float x, float y) const {
    Vec2 s = render_.pointScale();
    return {x * s.x, float(render_.screenHeight()) - y * s.y};
}

// Gives -1 for a controller that holds no slot, such as a third pad.
int SdlInput::padSlot(int instanceId) const {
    auto it = pads_.find(instanceId);
    return it == pads_.end() ? -1 : it->second;
}

// A quit request does not stop the drain, and quit_ is never reset, so every later call returns
// false too.
bool SdlInput::pump() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Fresh for each event, so fields a case does not set keep their defaults.
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED)
                    render_.refreshSize();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped: a held key yields a single down.
                if (ev.key.repeat) break;
                e.key = keyFromSdl(ev.key.keysym.sym);
                if (e.key == Key::Unknown) break;
                input_.pushKey(e.key, ev.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A touch already comes through the finger cases; taking SDL's mouse copy as well
                // would push it twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                input_.pushPointer(ev.type == SDL_MOUSEBUTTONDOWN ? PointerSample::Phase::Down : PointerSample::Phase::Up,
                                   toScreen(float(ev.button.x), float(ev.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                input_.pushPointer(PointerSample::Phase::Move, toScreen(float(ev.motion.x), float(ev.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window, not points, so they scale by the
                // pixel size directly and bypass toScreen.
                Vec2 p{ev.tfinger.x * float(render_.screenWidth()),
                       float(render_.screenHeight()) * (1 - ev.tfinger.y)};
                long long fid = static_cast<long long>(ev.tfinger.fingerId);
                if (ev.type == SDL_FINGERDOWN) {
                    input_.setTouchScreen(true);
                    // Picked before this finger enters the map. An id is free again once its
                    // finger lifts, so a new finger can become pointer 0 while an older one keeps
                    // id 1.
                    const int id = freePointerId(fingers_);
                    fingers_[fid] = id;
                    input_.pushPointer(PointerSample::Phase::Down, p, id);
                } else if (auto it = fingers_.find(fid); it != fingers_.end()) {
                    bool upEvent = ev.type == SDL_FINGERUP;
                    input_.pushPointer(upEvent ? PointerSample::Phase::Up : PointerSample::Phase::Move, p, it->second);
                    // Erased only after the push, which still reads the id through `it`.
                    if (upEvent) fingers_.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                if (pads_.size() >= 2) break;
                // For an added device `which` is a device index; removal, axis and button events
                // carry the instance id, hence the lookup below for the map key.
                SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
                if (!c) break;
                int inst = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                int slot = 0;
                // At most one pad is present here, so the new one takes whichever slot is free: if
                // the pad in slot 0 left, slot 0 is filled again.
                for (auto& [id, s] : pads_)
                    if (s == slot) slot = 1;
                pads_[inst] = slot;
                controllers_[inst] = c;
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                int inst = ev.cdevice.which;
                int slot = padSlot(inst);
                if (slot < 0) break;
                e.type = InputEvent::Type::GamepadRemoved;
                e.pad = slot;
                // The slot number goes out with the event before the maps forget the pad, since
                // the next pad may reuse it.
                input_.push(e);
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controllers_[inst]));
                controllers_.erase(inst);
                pads_.erase(inst);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                int slot = padSlot(ev.caxis.which);
                if (slot < 0) break;
                if (ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
                e.type = InputEvent::Type::GamepadAxis;
                e.pad = slot;
                e.axis = ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
                e.value = stick(ev.caxis.value) * (e.axis == 1 ? -1.0f : 1.0f);  // SDL's y points down
                input_.push(e);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                int slot = padSlot(ev.cbutton.which);
                if (slot < 0 || !padButton(ev.cbutton.button, e.button)) break;
                e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::GamepadButtonDown
                                                             : InputEvent::Type::GamepadButtonUp;
                e.pad = slot;
                input_.push(e);
                break;
            }
            default: break;
        }
    }
    return !quit_;
}

}  // namespace vx
