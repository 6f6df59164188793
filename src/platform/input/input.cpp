#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

float keyAxis(const Input& in, Key negA, Key negB, Key posA, Key posB, Key posC = Key::Unknown) {
    float v = 0;
    if (in.key(negA) || in.key(negB)) v -= 1;
    if (in.key(posA) || in.key(posB) || (posC != Key::Unknown && in.key(posC))) v += 1;
    return v;
}

float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Which axis a name is: player (0/1) and direction (0 x, 1 y); -1 if none.
int axisSlot(std::string_view name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    if (name == "Horizontal2") return 2;
    if (name == "Vertical2") return 3;
    return -1;
}

}  // namespace

Input::Input(World& world) : Service(world) {}

void Input::pushKey(Key key, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = key;
    push(e);
}

void Input::pushPointer(PointerSample::Phase phase, Vec2 position, int pointerId) {
    InputEvent e;
    e.type = phase == PointerSample::Phase::Down ? InputEvent::Type::PointerDown
             : phase == PointerSample::Phase::Up ? InputEvent::Type::PointerUp
                                                 : InputEvent::Type::PointerMove;
    e.position = position;
    e.pointerId = pointerId;
    push(e);
}

void Input::pushClick(Vec2 position) {
    pushPointer(PointerSample::Phase::Down, position);
    pushPointer(PointerSample::Phase::Up, position);
}

float Input::deviceAxis(std::string_view name) const {
    const int slot = axisSlot(name);
    if (slot < 0) return 0;
    float keys = 0;
    switch (slot) {
        case 0: keys = keyAxis(*this, Key::A, Key::Left, Key::D, Key::Right); break;
        case 1: keys = keyAxis(*this, Key::S, Key::Down, Key::W, Key::Up); break;
        case 2: keys = keyAxis(*this, Key::J, Key::Keypad4, Key::L, Key::Keypad6); break;
        case 3:
            keys = 0;
            if (key(Key::K) || key(Key::Keypad5) || key(Key::Keypad2)) keys -= 1;
            if (key(Key::I) || key(Key::Keypad8)) keys += 1;
            break;
    }
    const PadState& pad = pads_[std::size_t(slot / 2)];
    float stick = (slot % 2 == 0) ? pad.x : pad.y;
    float dpad = 0;
    if (slot % 2 == 0) {
        if (pad.buttons[std::size_t(GamepadButton::DpadLeft)]) dpad -= 1;
        if (pad.buttons[std::size_t(GamepadButton::DpadRight)]) dpad += 1;
    } else {
        if (pad.buttons[std::size_t(GamepadButton::DpadDown)]) dpad -= 1;
        if (pad.buttons[std::size_t(GamepadButton::DpadUp)]) dpad += 1;
    }
    return std::clamp(strongest(strongest(keys, stick), dpad), -1.0f, 1.0f);
}

float Input::axis(std::string_view name) const {
    float v = deviceAxis(name);
    const std::string key(name);
    if (auto it = virtual_.find(key); it != virtual_.end())
        for (const VirtualValue& vv : it->second) v = strongest(v, vv.value);
    if (auto it = scripted_.find(key); it != scripted_.end()) v = strongest(v, it->second);
    return std::clamp(v, -1.0f, 1.0f);
}

void Input::setScriptedAxis(std::string_view name, float value) {
    scripted_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}
void Input::clearScriptedAxis(std::string_view name) { scripted_.erase(std::string(name)); }
void Input::clearScripted() { scripted_.clear(); }

void Input::setVirtualAxis(std::string_view name, float value, const void* source) {
    auto& list = virtual_[std::string(name)];
    value = std::clamp(value, -1.0f, 1.0f);
    for (VirtualValue& vv : list)
        if (vv.source == source) {
            vv.value = value;
            return;
        }
    list.push_back({source, value});
}

void Input::clearVirtualAxes(const void* source) {
    for (auto& [name, list] : virtual_) std::erase_if(list, [source](const VirtualValue& v) { return v.source == source; });
}

bool Input::gamepadButton(int pad, GamepadButton b) const {
    if (pad < 0 || pad >= kPads) return false;
    return pads_[std::size_t(pad)].buttons[std::size_t(b)];
}

void Input::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown: {
            std::size_t i = index(e.key);
            if (!held_[i]) down_[i] = true;  // key repeat is not a new press
            held_[i] = true;
            if (e.key == Key::Escape || e.key == Key::Back) {
                back_ = true;
                down_[index(Key::Escape)] = true;
            }
            break;
        }
        case T::KeyUp: {
            std::size_t i = index(e.key);
            if (held_[i]) up_[i] = true;
            held_[i] = false;
            break;
        }
        case T::PointerDown:
        case T::PointerMove:
        case T::PointerUp: {
            PointerSample s;
            s.phase = e.type == T::PointerDown ? PointerSample::Phase::Down
                      : e.type == T::PointerUp ? PointerSample::Phase::Up
                                               : PointerSample::Phase::Move;
            s.position = e.position;
            s.pointerId = e.pointerId;
            samples_.push_back(s);
            if (e.pointerId == 0) {
                pointer_ = e.position;
                if (e.type == T::PointerDown) {
                    pointerPressed_ = true;
                    pointerHeld_ = true;
                } else if (e.type == T::PointerUp) {
                    if (pointerHeld_) pointerReleased_ = true;
                    pointerHeld_ = false;
                }
            } else if (e.type == T::PointerUp) {
                touches_.erase(e.pointerId);
            } else if (e.type == T::PointerDown || touches_.count(e.pointerId)) {
                touches_[e.pointerId] = e.position;
            }
            break;
        }
        case T::GamepadAxis:
            if (e.pad >= 0 && e.pad < kPads) {
                PadState& p = pads_[std::size_t(e.pad)];
                (e.axis == 0 ? p.x : p.y) = std::clamp(e.value, -1.0f, 1.0f);
            }
            break;
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            if (e.pad >= 0 && e.pad < kPads) {
                bool down = e.type == T::GamepadButtonDown;
                auto& b = pads_[std::size_t(e.pad)].buttons[std::size_t(e.button)];
                if (down && !b && (e.button == GamepadButton::Back || e.button == GamepadButton::B)) {
                    back_ = true;
                    down_[index(Key::Escape)] = true;
                }
                b = down;
            }
            break;
        case T::GamepadRemoved:
            if (e.pad >= 0 && e.pad < kPads) pads_[std::size_t(e.pad)] = {};
            break;
    }
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    back_ = false;
    pointerPressed_ = pointerReleased_ = false;
    samples_.clear();
    // Events pushed while applying (none today) wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& e : events) apply(e);
}

}  // namespace vx
