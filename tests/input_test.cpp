// Input: keys, pads and scripted values reach the named axes; back key and
// pointer state last one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "support/scratch.h"

namespace {

using vx::InputEvent;
using vx::Key;

// The rule is the lowest id that no held finger uses, judged by the map's values; the SDL finger
// ids in its keys play no part. Taking the number of held fingers instead would collide: with 0, 2
// and 3 in use the count is 3, which is already held, so 1 is expected.
TEST(Input, ANewFingerGetsAPointerIdNoHeldFingerHas) {
    // SDL finger id -> pointer id of the fingers still down.
    struct Case {
        std::map<long long, int> down;
        int expected;
    } cases[] = {
        {{}, 0},
        {{{7, 0}}, 1},
        {{{7, 1}}, 0},                  // the primary lifted first
        {{{7, 0}, {9, 2}}, 1},          // the middle one lifted
        {{{7, 0}, {9, 2}, {4, 3}}, 1},  // three down, one gap: not 3 again
        {{{7, 0}, {9, 1}, {4, 2}}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(vx::freePointerId(c.down), c.expected) << c.down.size() << " down";
}

TEST(Input, KeysOfEachPlayerReachTheirAxes) {
    struct Case {
        Key key;
        const char* axis;
        float value;
    } cases[] = {
        {Key::A, "Horizontal", -1},   {Key::Left, "Horizontal", -1}, {Key::D, "Horizontal", 1},
        {Key::Right, "Horizontal", 1}, {Key::W, "Vertical", 1},       {Key::Up, "Vertical", 1},
        {Key::S, "Vertical", -1},     {Key::Down, "Vertical", -1},   {Key::J, "Horizontal2", -1},
        {Key::L, "Horizontal2", 1},   {Key::I, "Vertical2", 1},      {Key::K, "Vertical2", -1},
        {Key::Keypad4, "Horizontal2", -1}, {Key::Keypad6, "Horizontal2", 1}, {Key::Keypad8, "Vertical2", 1},
        {Key::Keypad5, "Vertical2", -1},   {Key::Keypad2, "Vertical2", -1},
    };
    const char* axes[] = {"Horizontal", "Vertical", "Horizontal2", "Vertical2"};
    for (const Case& c : cases) {
        // A new world for each case keeps one key's held state from reaching the next case.
        vx::World w;
        auto& in = w.service<vx::Input>();
        in.pushKey(c.key, true);
        w.advanceFrames(1);
        // Checks all four axes, so a key that also moves another player's axis fails: J must give
        // -1 on Horizontal2 and 0 on the other three. Wrapping the name in std::string compares
        // text, not pointers.
        for (const char* a : axes) EXPECT_EQ(in.axis(a), std::string(a) == c.axis ? c.value : 0) << int(c.key) << " " << a;
        in.pushKey(c.key, false);
        w.advanceFrames(1);
        EXPECT_EQ(in.axis(c.axis), 0);
    }
}

// The bindings are the asset folder's input.json: a file of its own binds its
// own axes, and each bad entry is one error line naming the JSON path while
// the good entries still bind.
TEST(Input, BindingsComeFromTheInputFileAndBadEntriesAreSkipped) {
    vxtest::ScratchDir dir("input");
    dir.write("input.json", R"({"axes": {
        "Steer":   {"negative": ["Q"], "positive": ["E", "Keypad9"], "pad": 1, "padAxis": "x"},
        "Typo":    {"negative": ["Lefty"]},
        "BadPad":  {"positive": ["W"], "pad": 2},
        "HugePad": {"positive": ["W"], "pad": 9223372036854775808},
        "WidePad": {"positive": ["W"], "pad": 4294967296},
        "BadAxis": {"positive": ["W"], "pad": 0, "padAxis": "z"},
        "NoList":  {"negative": "A"},
        "Number":  5
    }})");
    // The capture starts before the world exists, so errors logged while the bindings load are
    // caught, whether that happens at construction or when the service is first fetched.
    vxtest::LogCapture log;
    vx::World w(dir.assets());
    auto& in = w.service<vx::Input>();
    // One of the eight entries survives. A bad field drops its whole entry: BadPad's W is a valid
    // key, yet it gets no axis from its positive list alone.
    ASSERT_EQ(in.axisBindings().size(), 1u);
    EXPECT_EQ(in.axisBindings()[0].name, "Steer");
    const struct {
        const char* path;
        const char* what;
    } errors[] = {
        {"/axes/Typo/negative/0", "\"Lefty\""}, {"/axes/BadPad/pad", "2"}, {"/axes/BadAxis/padAxis", "\"z\""},
        {"/axes/NoList/negative", "array"},     {"/axes/Number", "object"},
        // Numbers past the int range, which a cast would wrap to slot 0.
        {"/axes/HugePad/pad", "9223372036854775808"}, {"/axes/WidePad/pad", "4294967296"},
    };
    // The exact count matters because the search below would not notice an entry that is reported
    // twice or an extra error.
    ASSERT_EQ(log.errors.size(), std::size(errors));
    for (const auto& e : errors) {
        const bool found = std::any_of(log.errors.begin(), log.errors.end(), [&](const std::string& line) {
            // The order of the error lines is left open. The colon after the path marks its end,
            // so /axes/Number cannot match a line about something deeper inside that entry.
            return line.find(std::string("input.json: ") + e.path + ":") != std::string::npos &&
                   line.find(e.what) != std::string::npos;
        });
        EXPECT_TRUE(found) << e.path;
    }

    in.pushKey(Key::Keypad9, true);
    in.pushKey(Key::A, true);  // the game's usual keys mean nothing in this file
    w.advanceFrames(1);
    EXPECT_EQ(in.axis("Steer"), 1);
    EXPECT_EQ(in.axis("Horizontal"), 0);
    // Keypad9 has to be released first: the stronger source wins, so a held key's 1 would hide the
    // stick's -0.4.
    in.pushKey(Key::Keypad9, false);
    InputEvent stick;
    stick.type = InputEvent::Type::GamepadAxis;
    stick.pad = 1;
    // Pad 1 with axis 0 is what the file's "pad": 1 and "padAxis": "x" bind to Steer.
    stick.axis = 0;
    stick.value = -0.4f;
    in.push(stick);
    w.advanceFrames(1);
    EXPECT_FLOAT_EQ(in.axis("Steer"), -0.4f);

    // Every key has a name that reads back as the same key.
    for (int k = 1; k < int(Key::Count); ++k) EXPECT_EQ(vx::keyFromName(vx::keyName(Key(k))), Key(k)) << k;
    EXPECT_EQ(vx::keyFromName("Unknown"), Key::Unknown);
}

// The source with the greatest magnitude decides an axis and keeps its sign; sources are not
// added. Scripted 0.3 against the keyboard's -1 therefore reads -1, not -0.7.
TEST(Input, SourcesCombineByStrengthAndScriptedValuesAreClamped) {
    vx::World w;
    auto& in = w.service<vx::Input>();
    in.setScriptedAxis("Horizontal", 0.3f);
    // A scripted value is expected at the next read with no frame between, unlike the pushed
    // events, which are given a frame first.
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.3f);
    in.pushKey(Key::A, true);  // keyboard -1 is stronger
    w.advanceFrames(1);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), -1);
    in.pushKey(Key::A, false);
    InputEvent pad;
    pad.type = InputEvent::Type::GamepadAxis;
    pad.pad = 1;
    pad.axis = 1;
    pad.value = -0.6f;
    in.push(pad);
    w.advanceFrames(1);
    EXPECT_FLOAT_EQ(in.axis("Vertical2"), -0.6f) << "the second pad steers player two";
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0);
    // Only the address of this int is used, as the token that ties the virtual value to its owner;
    // clearVirtualAxes gets the same address to drop it.
    int joystick = 0;
    in.setVirtualAxis("Vertical2", 0.9f, &joystick);
    // The pad still holds -0.6 here, and 0.9 is the stronger of the two.
    EXPECT_FLOAT_EQ(in.axis("Vertical2"), 0.9f);
    in.clearVirtualAxes(&joystick);
    in.setScriptedAxis("Horizontal", 7);
    // 7 is limited to the axis range, so it reads 1.
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1);
    in.clearScripted();
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0);
    // Clearing scripted values leaves the pad alone: its stick stays at -0.6 until another event
    // moves it, and it shows again now that the virtual 0.9 is gone.
    EXPECT_FLOAT_EQ(in.axis("Vertical2"), -0.6f);
    EXPECT_EQ(in.axis("NoSuchAxis"), 0);
}

TEST(Input, BackKeyAndPointerTransitionsLastOneFrame) {
    vx::World w;
    auto& in = w.service<vx::Input>();
    struct Case {
        InputEvent event;
        const char* what;
    };
    // esc and back set only a key, so they rely on a default InputEvent being a key press.
    InputEvent esc, back, padB;
    esc.key = Key::Escape;
    back.key = Key::Back;
    padB.type = InputEvent::Type::GamepadButtonDown;
    padB.button = vx::GamepadButton::B;
    for (const Case& c : {Case{esc, "escape"}, Case{back, "android back"}, Case{padB, "pad B"}}) {
        in.push(c.event);
        w.advanceFrames(1);
        EXPECT_TRUE(in.backPressed()) << c.what;
        // All three sources must also look like Escape going down, so code that asks for that key
        // need not know about Android or pads.
        EXPECT_TRUE(in.keyDown(Key::Escape)) << c.what;
        // No release is pushed, so the press has to expire with the frame itself and not through a
        // key-up event.
        w.advanceFrames(1);
        EXPECT_FALSE(in.backPressed()) << c.what;
    }
    in.pushPointer(vx::PointerSample::Phase::Down, {10, 20});
    w.advanceFrames(1);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (vx::Vec2{10, 20}));
    // A frame without events ends pressed but not held, which lasts until the Up below.
    w.advanceFrames(1);
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    in.pushPointer(vx::PointerSample::Phase::Up, {30, 40});
    w.advanceFrames(1);
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    // A touch beyond the first is tracked but is not the pointer.
    in.pushPointer(vx::PointerSample::Phase::Down, {500, 500}, 2);
    w.advanceFrames(1);
    EXPECT_FALSE(in.pointerHeld());
    // One touch remains, the new one with id 2: the lifted primary must have left the list.
    EXPECT_EQ(in.touches().size(), 1u);
}

}  // namespace
