/*
 * Collects keyboard, pointer and gamepad events and turns them into per-frame state and named axis
 * values. Pushed events wait in a queue until beginFrame, which clears last frame's presses and
 * releases, feeds the sources, lets an optional tap see or change the input, and then applies the
 * events in order. Held keys, pad state and the pointer position carry over from frame to frame.
 * Axes are worked out on demand from that state, combined with virtual values set per source and
 * scripted values set per name.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vx {

namespace {

// Key names in the order of the enumerators.
// clang-format off
constexpr std::string_view kKeyNames[] = {
    "Unknown",
    "Escape", "Back", "Enter", "Space", "Tab", "Backspace",
    "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl",
};
// clang-format on
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count), "one name per key");

// Picks the value further from zero and keeps its sign: 0.4 and -0.9 give -0.9. On a tie the first
// argument wins, so 1 and -1 give 1.
float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

// The index in the table is the enumerator's value. The static_assert checks only the number of
// names, not their order, so a new key needs the same position in both lists. The search starts at
// 1 because entry 0 stands for no key.
Key keyFromName(std::string_view name) {
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Unknown;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

Input::Input(World& world) : Service(world) { readBindings(); }

void Input::readBindings() {
    const nlohmann::json& doc = world().settings("input.json");
    // No settings document means no bindings, which is not an error.
    if (doc.is_null()) return;
    const std::string file = "input.json";
    auto axes = doc.is_object() ? doc.find("axes") : doc.end();
    if (!doc.is_object() || axes == doc.end() || !axes->is_object()) {
        log::error(file + ": /axes: expected an object of axis bindings");
        return;
    }
    for (const auto& [name, entry] : axes->items()) {
        const std::string where = file + ": /axes/" + name;
        if (!entry.is_object()) {
            log::error(where + ": expected an object with \"negative\", \"positive\", \"pad\", \"padAxis\"");
            continue;
        }
        AxisBinding b;
        b.name = name;
        // One bad part drops the whole axis, but reading goes on so that other mistakes in the
        // entry are logged too.
        bool ok = true;
        for (const char* side : {"negative", "positive"}) {
            auto keys = entry.find(side);
            if (keys == entry.end()) continue;
            if (!keys->is_array()) {
                log::error(where + "/" + side + ": expected an array of key names");
                ok = false;
                continue;
            }
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const auto& k = (*keys)[i];
                // The type is tested first because get<std::string> throws on a value that is not
                // a string.
                const Key key = k.is_string() ? keyFromName(k.get<std::string>()) : Key::Unknown;
                if (key == Key::Unknown) {
                    log::error(where + "/" + side + "/" + std::to_string(i) + ": unknown key " + files::excerpt(k));
                    ok = false;
                    continue;
                }
                (std::string_view(side) == "negative" ? b.negative : b.positive).push_back(key);
            }
        }
        if (auto pad = entry.find("pad"); pad != entry.end()) {
            if (long long slot = 0; files::wholeNumber(*pad, 0, kPads - 1, slot)) {
                b.pad = static_cast<int>(slot);
            } else {
                log::error(where + "/pad: expected a gamepad slot 0 or 1, got " + files::excerpt(*pad));
                ok = false;
            }
        }
        if (auto axis = entry.find("padAxis"); axis != entry.end()) {
            if (*axis == "x" || *axis == "y") {
                b.padAxis = *axis == "x" ? 0 : 1;
            } else {
                log::error(where + "/padAxis: expected \"x\" or \"y\", got " + files::excerpt(*axis));
                ok = false;
            }
        }
        if (ok) bindAxis(std::move(b));
    }
}

void Input::bindAxis(AxisBinding binding) {
    // Replacing by name keeps one binding per axis, so a bindAxis call made after construction
    // overrides the one from input.json.
    for (AxisBinding& b : bindings_)
        if (b.name == binding.name) {
            b = std::move(binding);
            return;
        }
    bindings_.push_back(std::move(binding));
}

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

// Both events reach the same beginFrame, so a click of pointer 0 sets pressed and released in one
// frame and leaves held false.
void Input::pushClick(Vec2 position) {
    pushPointer(PointerSample::Phase::Down, position);
    pushPointer(PointerSample::Phase::Up, position);
}

float Input::deviceAxis(std::string_view name) const {
    auto b = std::find_if(bindings_.begin(), bindings_.end(), [name](const AxisBinding& a) { return a.name == name; });
    if (b == bindings_.end()) return 0;
    auto anyHeld = [this](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](Key k) { return key(k); });
    };
    // Opposite keys held together cancel to 0, which lets the stick or d-pad decide.
    float keys = 0;
    if (anyHeld(b->negative)) keys -= 1;
    if (anyHeld(b->positive)) keys += 1;
    float stick = 0, dpad = 0;
    if (b->pad >= 0 && b->pad < kPads) {
        const PadState& pad = pads_[std::size_t(b->pad)];
        const bool x = b->padAxis == 0;
        stick = x ? pad.x : pad.y;
        if (pad.buttons[std::size_t(x ? GamepadButton::DpadLeft : GamepadButton::DpadDown)]) dpad -= 1;
        if (pad.buttons[std::size_t(x ? GamepadButton::DpadRight : GamepadButton::DpadUp)]) dpad += 1;
    }
    // Inputs compete rather than add up: no keys, stick 0.3 and d-pad -1 give -1. Keys come first,
    // so they win against an equally strong stick.
    return std::clamp(strongest(strongest(keys, stick), dpad), -1.0f, 1.0f);
}

// The value furthest from zero wins across the kinds of input: device 0.5, virtual -0.8 and
// scripted 0.8 give -0.8, as the virtual value is compared earlier and wins the tie. A scripted 0
// therefore does not silence the device.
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
    // Each source has its own entry, so two controls driving one axis do not overwrite each other.
    // The source pointer is only compared, as an identity.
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
    for (auto& [name, list] : virtual_)
        std::erase_if(list, [source](const VirtualValue& v) { return v.source == source; });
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
                // Back also counts as an Escape press, so code that asks only for Escape sees it.
                down_[index(Key::Escape)] = true;
            }
            break;
        }
        case T::KeyUp: {
            std::size_t i = index(e.key);
            if (held_[i]) up_[i] = true;
            // down_ is left alone, so a press and release within one frame still reads as pressed.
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
                    // An up without an earlier down is not a release.
                    if (pointerHeld_) pointerReleased_ = true;
                    pointerHeld_ = false;
                }
            } else if (e.type == T::PointerUp) {
                touches_.erase(e.pointerId);
            } else if (e.type == T::PointerDown || touches_.count(e.pointerId)) {
                // A move updates only a touch that is already down; it does not start one.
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
                // Tests the old button state, so it must run before b is updated below; a repeated
                // down event is then no new press.
                if (down && !b && (e.button == GamepadButton::Back || e.button == GamepadButton::B)) {
                    back_ = true;
                    down_[index(Key::Escape)] = true;
                }
                b = down;
            }
            break;
        case T::GamepadRemoved:
            // Resets sticks and buttons together, so a pad unplugged mid-push does not keep moving
            // an axis.
            if (e.pad >= 0 && e.pad < kPads) pads_[std::size_t(e.pad)] = {};
            break;
    }
}

void Input::addSource(InputSource* source) {
    // A source listed twice would be fed twice a frame. The list does not own its sources.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Input::removeSource(InputSource* source) { std::erase(sources_, source); }

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    back_ = false;
    pointerPressed_ = pointerReleased_ = false;
    samples_.clear();
    // Sources run after the clearing and before the swap, so what they push counts in this frame.
    // The index loop stays valid if a source adds another.
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->feedInput(*this);
    // Events pushed while applying (none today) wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue_);
    if (tap_) {
        InputFrame frame;
        frame.events = std::move(events);
        frame.scripted.assign(scripted_.begin(), scripted_.end());
        // Sorting by name gives the tap a stable order, whatever order scripted_ holds.
        std::sort(frame.scripted.begin(), frame.scripted.end());
        tap_->sample(frame);
        events = std::move(frame.events);
        // The tap's list replaces the scripted values entirely: a name it removed is gone, and a
        // value of 5 is stored as 1.
        scripted_.clear();
        for (auto& [name, value] : frame.scripted) scripted_[name] = std::clamp(value, -1.0f, 1.0f);
    }
    for (const InputEvent& e : events) apply(e);
}

}  // namespace vx
