// Input: named axes, keys, the back key and the pointer, sampled once a frame
// (frame phase 1) from a queue of events.
//
// Events come from the window loop (SDL events translated by sdl_input.h) or
// straight from tests (push*). Everything pushed before a frame is seen by
// that frame, in order.
//
// Named axes, each in [-1, 1], combine their sources; the source with the
// largest magnitude wins:
//   virtual joysticks (setVirtualAxis, written by the on-screen joystick);
//   keyboard and gamepad bindings from assets/input.json:
//     { "axes": { "Horizontal": { "negative": ["A", "Left"],
//                                 "positive": ["D", "Right"],
//                                 "pad": 0, "padAxis": "x" }, ... } }
//     keys by their Key names ("A", "Left", "Keypad8", ...); "pad" is the
//     gamepad slot whose left stick and d-pad feed the axis along "padAxis"
//     ("x" or "y"; leave "pad" out for none). A bad entry gives one error line
//     naming the file and the JSON path, and only that entry is skipped; a
//     missing file binds nothing;
//   scripted values (setScriptedAxis: tests and bots).
// The back key (backPressed) is "Escape went down this frame": the Escape key,
// the Android back key and a gamepad's Back or B button.
// The pointer is the mouse, or the first touch; positions are screen pixels
// with (0, 0) at the bottom-left, y up (Camera uses the same screen space).
//
// Sampling (beginFrame) is the one place a frame takes its input, in order:
//   1. every InputSource writes its input (bots: scripted axes or events);
//   2. the InputTap, when one is set, sees the frame's events and scripted
//      axes and may replace them (a recorder copies them, a replay puts the
//      recorded frame in their place);
//   3. the events are applied.
// Virtual joystick axes are not part of the sample: the on-screen joystick
// derives them from the pointer during the frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/service.h"

namespace vx {

// clang-format off
enum class Key : std::uint8_t {
    Unknown,
    Escape, Back, Enter, Space, Tab, Backspace,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftCtrl, RightCtrl,
    Count
};
// clang-format on

enum class GamepadButton : std::uint8_t { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

// The Key of a name ("A", "Left", "Keypad8", "F11", ...; the enumerator's
// name), Key::Unknown for none; and the name of a Key.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

// Which keys and which gamepad stick drive one named axis.
struct AxisBinding {
    std::string name;
    std::vector<Key> negative;
    std::vector<Key> positive;
    int pad = -1;      // gamepad slot (0 or 1); -1: no gamepad
    int padAxis = 0;   // 0: stick x and d-pad left/right; 1: stick y and d-pad down/up
};

struct InputEvent {
    enum class Type : std::uint8_t {
        KeyDown, KeyUp,
        PointerDown, PointerMove, PointerUp,
        GamepadAxis,    // pad, stick axis 0 = left x, 1 = left y (up positive), value
        GamepadButtonDown, GamepadButtonUp,
        GamepadRemoved,
    };
    Type type = Type::KeyDown;
    Key key = Key::Unknown;
    Vec2 position;       // pointer events: screen pixels, y up
    int pointerId = 0;   // 0 the mouse / primary touch
    int pad = 0;         // gamepad slot (0 player one, 1 player two)
    int axis = 0;
    float value = 0;
    GamepadButton button = GamepadButton::A;
};

// One pointer transition of the frame, in arrival order (the UI's event
// system routes these).
struct PointerSample {
    enum class Phase : std::uint8_t { Down, Move, Up };
    Phase phase = Phase::Move;
    Vec2 position;
    int pointerId = 0;
};

class Input;

// One frame's input as sampled: the events in arrival order and the scripted
// axes as they stand (sorted by name).
struct InputFrame {
    std::vector<InputEvent> events;
    std::vector<std::pair<std::string, float>> scripted;
};

// Writes input at the start of every sampling (a bot steering a fighter).
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void feedInput(Input& input) = 0;
};

// Sees every frame's sampled input before it is applied, and may replace it.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void sample(InputFrame& frame) = 0;
};

class Input : public Service {
public:
    explicit Input(World& world);

    // --- Feeding -------------------------------------------------------------
    void push(const InputEvent& e) { queue_.push_back(e); }
    void pushKey(Key key, bool down);
    void pushPointer(PointerSample::Phase phase, Vec2 position, int pointerId = 0);
    // A full tap: down, then up, at one position.
    void pushClick(Vec2 position);

    // --- Axes ----------------------------------------------------------------
    // The axis bindings (from assets/input.json); binding a name again
    // replaces its binding.
    const std::vector<AxisBinding>& axisBindings() const { return bindings_; }
    void bindAxis(AxisBinding binding);
    // Combined value of a named axis in [-1, 1]; 0 for an unknown name.
    float axis(std::string_view name) const;
    // The axis without scripted or virtual sources (keyboard and pads only).
    float deviceAxis(std::string_view name) const;
    void setScriptedAxis(std::string_view name, float value);
    void clearScriptedAxis(std::string_view name);
    void clearScripted();
    // Written by virtual joysticks; `source` tells several joysticks apart.
    void setVirtualAxis(std::string_view name, float value, const void* source);
    void clearVirtualAxes(const void* source);

    // --- Keys ----------------------------------------------------------------
    bool key(Key k) const { return held_[index(k)]; }
    bool keyDown(Key k) const { return down_[index(k)]; }  // went down this frame
    bool keyUp(Key k) const { return up_[index(k)]; }      // went up this frame
    // Escape, Android back or a gamepad's Back/B went down this frame.
    bool backPressed() const { return back_; }

    // --- Pointer -------------------------------------------------------------
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerPressed() const { return pointerPressed_; }    // went down this frame
    bool pointerReleased() const { return pointerReleased_; }  // went up this frame
    // Every pointer transition of this frame in order (all pointer ids).
    const std::vector<PointerSample>& pointerSamples() const { return samples_; }
    // Held touches beyond the primary one (id -> position).
    const std::unordered_map<int, Vec2>& touches() const { return touches_; }
    // A touch screen is in use: the backend found a touch device, or a
    // finger touched. Screens that explain the controls show keys otherwise.
    bool touchScreen() const { return touchScreen_; }
    void setTouchScreen(bool present) { touchScreen_ = present; }

    // --- Gamepads ------------------------------------------------------------
    bool gamepadButton(int pad, GamepadButton b) const;

    // --- Sampling -------------------------------------------------------------
    // Sources are called in the order they were added; a source must be
    // removed before it goes away.
    void addSource(InputSource* source);
    void removeSource(InputSource* source);
    // At most one tap (nullptr: none).
    void setTap(InputTap* tap) { tap_ = tap; }
    InputTap* tap() const { return tap_; }

    // Frame phase 1: sources, tap, then the frame's events are applied.
    void beginFrame() override;

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    void apply(const InputEvent& e);
    void readBindings();
    struct PadState {
        float x = 0, y = 0;
        std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons{};
    };
    static constexpr int kPads = 2;

    bool touchScreen_ = false;
    std::vector<InputEvent> queue_;
    std::vector<InputSource*> sources_;
    InputTap* tap_ = nullptr;
    std::vector<AxisBinding> bindings_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    bool back_ = false;
    Vec2 pointer_;
    bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
    std::vector<PointerSample> samples_;
    std::unordered_map<int, Vec2> touches_;
    std::array<PadState, kPads> pads_{};
    std::unordered_map<std::string, float> scripted_;
    struct VirtualValue {
        const void* source;
        float value;
    };
    std::unordered_map<std::string, std::vector<VirtualValue>> virtual_;
};

}  // namespace vx
