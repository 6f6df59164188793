// UI: layout, text caching, pointer routing (clicks, topmost element, drags),
// slider, scroll view, joystick and scene-bound calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widgets.h"

namespace {

using vx::PointerSample;
using vx::Vec2;

// Records the drag notifications it receives.
class DragProbe : public vx::Component, public vx::DragHandler {
public:
    struct Entry {
        // The kinds are single letters so that a test can compare a whole sequence against a short
        // char array.
        char kind;  // 'b' begin, 'd' drag, 'e' end
        Vec2 position, delta;
    };
    // Entries stay in the order the calls came in, so an index into the log is also a position in
    // the notification sequence.
    std::vector<Entry> log;
    void onBeginDrag(const vx::PointerEvent& e) override { log.push_back({'b', e.position, e.delta}); }
    void onDrag(const vx::PointerEvent& e) override { log.push_back({'d', e.position, e.delta}); }
    void onEndDrag(const vx::PointerEvent& e) override { log.push_back({'e', e.position, e.delta}); }
};

// A counter that scene files can bind UI events to.
class Counter : public vx::Component {
public:
    // Both hit and add write here, so one total shows whether several bindings of the same event
    // ran: one hit plus add(10) gives 11.
    int hits = 0;
    // Starts at 0, so a test has to send some other value to prove that the call arrived.
    float last = 0;
    void hit() { ++hits; }
    void add(int n) { hits += n; }
    void value(float v) { last = v; }
};

}  // namespace

namespace vx {
VX_COMPONENT(DragProbe) {}
VX_COMPONENT(Counter) {}
// The three methods cover three signatures a binding can have: no argument, an int, and a float.
// Scene text refers to them as "Counter.hit", "Counter.add" and "Counter.value", so renaming one
// here means changing those strings too.
VX_UI_METHOD(Counter, hit);
VX_UI_METHOD(Counter, add);
VX_UI_METHOD(Counter, value);
}  // namespace vx

namespace {

// One canvas at 1280 x 720 (scale 1): layout units are screen pixels.
struct Ui : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no scene, pointer or axis state carries
    // over from one test to the next.
    vx::World w;
    // Wraps the given JSON in a scene with one canvas. `children` goes inside the canvas's child
    // array as it is, while `more` follows the canvas in the list of root objects and therefore
    // has to begin with a comma when it is not empty.
    void load(const std::string& children, const std::string& more = "") {
        std::string scene = R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[)" + children +
                            "]}" + more + "]}";
        // An ASSERT leaves only this function, not the calling test. After a failed load the test
        // would go on and look up objects that were not created.
        ASSERT_TRUE(vx::loadSceneFromString(w, scene));
        w.advanceFrames(1);
    }
    vx::Input& input() { return w.service<vx::Input>(); }
    // Plays a whole gesture with pointer 0. The path needs at least one point, because the first
    // is the press and the last is also the release. The press shares a frame with the first move;
    // each later move gets its own frame, so the widgets see the steps one by one.
    void drag(std::vector<Vec2> path) {
        input().pushPointer(PointerSample::Phase::Down, path.front());
        for (std::size_t i = 1; i < path.size(); ++i) {
            input().pushPointer(PointerSample::Phase::Move, path[i]);
            w.advanceFrames(1);
        }
        input().pushPointer(PointerSample::Phase::Up, path.back());
        w.advanceFrames(1);
    }
    template <class T>
    T* get(const char* path) {
        // The object must exist, since the result of find is used directly; a missing component,
        // in contrast, comes back as null.
        return w.find(path)->getComponent<T>();
    }
};

// Builds the JSON of a button for load(). No anchors are written, so `pos` counts from the centre
// of the parent: {400, 0} on the 1280 x 720 canvas puts the centre at screen (1040, 360). `extra`
// lands inside the Button component right after its type, so it must start with a comma.
std::string button(const char* name, Vec2 pos, Vec2 size, const char* extra = "") {
    return std::string(R"({"name":")") + name + R"(","components":[{"type":"RectTransform","anchoredPosition":[)" +
           std::to_string(pos.x) + "," + std::to_string(pos.y) + R"(],"sizeDelta":[)" + std::to_string(size.x) + "," +
           std::to_string(size.y) + R"(]},{"type":"Image"},{"type":"Button")" + extra + "}]}";
}

TEST_F(Ui, AnchorsPivotAndCanvasScalePlaceElementsOnScreen) {
    load(R"({"name":"corner","components":[{"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],
              "pivot":[1,0],"anchoredPosition":[-10,20],"sizeDelta":[100,50]}]},
            {"name":"bar","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],
              "pivot":[0.5,1],"sizeDelta":[-40,30]}],
             "children":[{"name":"half","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0.5,1],
              "sizeDelta":[0,0]}]}]})");
    Vec2 c[4];
    get<vx::RectTransform>("Canvas/corner")->worldCorners(c);
    // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards. The anchor
    // is the screen's bottom right (1280, 0); the pivot sits 10 left of it and 20 up, so the box
    // runs from x 1170 to 1270 and y 20 to 70.
    EXPECT_EQ(c[0], (Vec2{1280 - 110, 20}));
    EXPECT_EQ(c[2], (Vec2{1270, 70}));
    get<vx::RectTransform>("Canvas/bar/half")->worldCorners(c);
    // The bar stretches across the screen less 40, so it spans x 20 to 1260 and is 1240 wide. Its
    // child takes the left half, 620 wide, and ends at 640.
    EXPECT_EQ(c[0], (Vec2{20, 690}));
    EXPECT_EQ(c[2], (Vec2{640, 720}));
    // Twice the reference resolution: everything doubles.
    w.service<vx::RenderService>().setVirtualScreenSize(2560, 1440);
    w.advanceFrames(1);
    EXPECT_FLOAT_EQ(get<vx::Canvas>("Canvas")->scaleFactor(), 2);
    get<vx::RectTransform>("Canvas/corner")->worldCorners(c);
    EXPECT_EQ(c[2], (Vec2{2540, 140}));
    // Writing the transform moves the anchored position with it.
    auto* corner = get<vx::RectTransform>("Canvas/corner");
    w.find("Canvas/corner")->transform().setLocalPosition({300, 300, 0});
    // The local position counts from the canvas centre, the anchored one from the anchor. The
    // anchor lies at (640, -360) from the centre, still in layout units although the scale is now
    // 2, which gives (-340, 660).
    EXPECT_EQ(corner->anchoredPosition(), (Vec2{300 - 640, 300 + 360}));
}

TEST_F(Ui, TextIsRasterisedAgainOnlyWhenItsLookChanges) {
    // Gives the frames a target to draw into without a window; it is opened before the scene
    // loads, so the first frame already draws the label.
    ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(320, 180));
    load(R"({"name":"label","components":[{"type":"RectTransform","sizeDelta":[400,80]},
              {"type":"Text","text":"GO!","fontSize":40}]})");
    auto* t = get<vx::Text>("Canvas/label");
    w.advanceFrames(3);
    EXPECT_EQ(t->renderCount(), 1);
    // `renders` is the running total after the step, not the number the step adds, so the order of
    // the rows matters.
    struct Step {
        const char* what;
        void (*change)(vx::Text&);
        int renders;
    } steps[] = {
        {"same text", [](vx::Text& x) { x.text = "GO!"; }, 1},
        {"alpha only", [](vx::Text& x) { x.color.a = 0.5f; }, 1},
        {"new text", [](vx::Text& x) { x.text = std::string(3, '3'); }, 2},
        {"new colour", [](vx::Text& x) { x.color.r = 0.2f; }, 3},
        {"new size", [](vx::Text& x) { x.fontSize = 20; }, 4},
    };
    for (const Step& s : steps) {
        s.change(*t);
        // Two frames per step: a text that was rasterised again on each frame would overshoot the
        // total.
        w.advanceFrames(2);
        EXPECT_EQ(t->renderCount(), s.renders) << s.what;
    }
    Vec2 size = t->preferredSize();  // "333" at size 20, with its outline
    // Ranges instead of exact sizes keep the check independent of the font's precise metrics.
    EXPECT_GT(size.x, 25);
    EXPECT_LT(size.x, 65);
    EXPECT_GT(size.y, 18);
    EXPECT_LT(size.y, 35);
}

// The window loop rasterises the first frame's texts on the thread that
// loads the scene, before the window is open (prepareScreen, no output):
// the first frame drawn then makes none of them again, at the size it lays
// them out for.
TEST_F(Ui, TextsPreparedBeforeTheOutputOpensAreNotMadeAgain) {
    w.service<vx::RenderService>().setVirtualScreenSize(320, 180);
    load(R"({"name":"label","components":[{"type":"RectTransform","sizeDelta":[400,80]},
              {"type":"Text","text":"GO!","fontSize":40}]})");
    auto* t = get<vx::Text>("Canvas/label");
    auto& render = w.service<vx::RenderService>();
    render.prepareScreen();
    EXPECT_EQ(t->renderCount(), 1) << "rasterised without an output";
    const Vec2 prepared = t->preferredSize();
    ASSERT_TRUE(render.openOffscreen(320, 180));
    w.advanceFrames(1);
    EXPECT_EQ(render.lastFrameStats().texts, 1) << "the label is drawn";
    EXPECT_EQ(render.lastFrameStats().textRenders, 0);
    EXPECT_EQ(t->renderCount(), 1);
    EXPECT_EQ(t->preferredSize(), prepared);
}

// Labels of one look (text, font, size, colours) share one picture: the
// second is not rasterised, and the same look at another size is.
TEST_F(Ui, LabelsOfOneLookShareOnePicture) {
    ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(320, 180));
    load(R"({"name":"a","components":[{"type":"RectTransform","anchoredPosition":[-100,0],"sizeDelta":[200,80]},
              {"type":"Text","text":"HEAD PUNCH","fontSize":20,"outline":true}]},
            {"name":"b","components":[{"type":"RectTransform","anchoredPosition":[100,0],"sizeDelta":[200,80]},
              {"type":"Text","text":"HEAD PUNCH","fontSize":20,"outline":true}]},
            {"name":"c","components":[{"type":"RectTransform","anchoredPosition":[0,-60],"sizeDelta":[200,80]},
              {"type":"Text","text":"HEAD PUNCH","fontSize":24,"outline":true}]})");
    w.advanceFrames(1);
    auto& render = w.service<vx::RenderService>();
    EXPECT_EQ(render.lastFrameStats().texts, 3);
    EXPECT_EQ(get<vx::Text>("Canvas/a")->renderCount() + get<vx::Text>("Canvas/b")->renderCount(), 1);
    EXPECT_EQ(get<vx::Text>("Canvas/c")->renderCount(), 1);
    EXPECT_EQ(get<vx::Text>("Canvas/a")->preferredSize(), get<vx::Text>("Canvas/b")->preferredSize());
    // A label that takes on a look shown before takes its picture too.
    get<vx::Text>("Canvas/c")->fontSize = 20;
    w.advanceFrames(1);
    EXPECT_EQ(get<vx::Text>("Canvas/c")->renderCount(), 1);
    EXPECT_EQ(get<vx::Text>("Canvas/c")->preferredSize(), get<vx::Text>("Canvas/a")->preferredSize());
}

TEST_F(Ui, TextLineBreaksCountOnceWhetherLfOrCrLf) {
    // A two-line title ("Classic\r\nCompleted!") is as tall as the same
    // text broken by a line feed alone, and taller than one line.
    ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(320, 180));
    load(R"({"name":"label","components":[{"type":"RectTransform","sizeDelta":[400,80]},
              {"type":"Text","text":"Classic","fontSize":40}]})");
    auto* t = get<vx::Text>("Canvas/label");
    const float one = t->preferredSize().y;
    t->text = "Classic\nCompleted!";
    const float lf = t->preferredSize().y;
    t->text = "Classic\r\nCompleted!";
    const float crlf = t->preferredSize().y;
    EXPECT_GT(lf, one * 1.5f);
    EXPECT_FLOAT_EQ(crlf, lf);
}

// A text broken into lines by its own line breaks (the continue button's
// "Classic\n1") is as wide as its widest line: a wider picture can exceed
// the largest texture and then is not drawn at all.
TEST_F(Ui, LinesBrokenByTheTextAreAsWideAsTheWidestLine) {
    ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(320, 180));
    load(R"({"name":"one","components":[{"type":"RectTransform","sizeDelta":[400,80]},
              {"type":"Text","text":"Classic","fontSize":40}]},
            {"name":"two","components":[{"type":"RectTransform","sizeDelta":[400,80]},
              {"type":"Text","text":"Classic\n1","fontSize":40}]})");
    const Vec2 one = get<vx::Text>("Canvas/one")->preferredSize();
    const Vec2 two = get<vx::Text>("Canvas/two")->preferredSize();
    EXPECT_GT(one.x, 60);
    EXPECT_NEAR(two.x, one.x, 4);
    EXPECT_GT(two.y, 1.6f * one.y);
}

TEST_F(Ui, ClickFiresOnceAndNeverOnADisabledButtonOrAfterSlidingOff) {
    load(button("ok", {0, 0}, {200, 100}) + "," + button("off", {400, 0}, {200, 100}, R"(,"interactable":false)"));
    int ok = 0, off = 0;
    get<vx::Button>("Canvas/ok")->onClick.addListener([&] { ++ok; });
    get<vx::Button>("Canvas/off")->onClick.addListener([&] { ++off; });
    // Both clicks are queued before the frame runs, so a single frame has to handle two complete
    // press and release pairs.
    input().pushClick({640, 360});
    input().pushClick({1040, 360});
    w.advanceFrames(1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(off, 0);
    // Pressed on the button, released outside it: no click.
    drag({{640, 360}, {640, 600}});
    EXPECT_EQ(ok, 1);
    // Pressed outside, released on it: no click either.
    drag({{100, 100}, {640, 360}});
    EXPECT_EQ(ok, 1);
}

TEST_F(Ui, TheTopmostElementTakesThePointer) {
    // "under" spans x 490..790 and "over" 540..840 (a later sibling: on top);
    // "high" (440..540) sits on a canvas of a higher sort order. A graphic
    // with raycastTarget off and a disabled nested canvas take nothing.
    load(button("under", {0, 0}, {300, 300}) + "," + button("over", {50, 0}, {300, 300}) + "," +
             R"({"name":"glass","components":[{"type":"RectTransform","sizeDelta":[1280,720]},
                 {"type":"Image","raycastTarget":false}]},
                {"name":"hidden","components":[{"type":"Canvas","enabled":false}],"children":[)" +
             button("ghost", {0, 0}, {1280, 720}) + "]}",
         R"(,{"name":"Top","components":[{"type":"Canvas","sortOrder":5}],"children":[)" +
             button("high", {-150, 0}, {100, 100}) + "]}");
    int under = 0, over = 0, high = 0, ghost = 0;
    get<vx::Button>("Canvas/under")->onClick.addListener([&] { ++under; });
    get<vx::Button>("Canvas/over")->onClick.addListener([&] { ++over; });
    get<vx::Button>("Top/high")->onClick.addListener([&] { ++high; });
    get<vx::Button>("Canvas/hidden/ghost")->onClick.addListener([&] { ++ghost; });
    struct Case {
        float x;
        // What each click adds to the three counters. The `under` column stays 0 because at every
        // x listed either another button covers it or, at 800, it has already ended at 790.
        int under, over, high;
    } cases[] = {{640, 0, 1, 0}, {520, 0, 0, 1}, {500, 0, 0, 1}, {530, 0, 0, 1}, {800, 0, 1, 0}, {495, 0, 0, 1}, {600, 0, 1, 0}};
    // Running totals, compared with all three counters after each click, so a click that reaches
    // two buttons at once fails at its own x.
    int u = 0, o = 0, h = 0;
    for (const Case& c : cases) {
        input().pushClick({c.x, 360});
        w.advanceFrames(1);
        u += c.under, o += c.over, h += c.high;
        EXPECT_EQ(under, u) << c.x;
        EXPECT_EQ(over, o) << c.x;
        EXPECT_EQ(high, h) << c.x;
    }
    // The ghost button fills the screen and comes after the other two in the canvas, so it would
    // have taken clicks if its disabled canvas still counted.
    EXPECT_EQ(ghost, 0);
    // Hiding the top canvas uncovers "under" at 520.
    w.find("Top")->setActive(false);
    // At 520 only "under" is left: it spans 490 to 790, while "over" begins at 540.
    input().pushClick({520, 360});
    w.advanceFrames(1);
    EXPECT_EQ(under, 1);
}

TEST_F(Ui, DragNotificationsArriveInOrderWithTheirDeltas) {
    load(R"({"name":"pad","components":[{"type":"RectTransform","sizeDelta":[600,400]},{"type":"Image"}],
             "children":[{"name":"child","components":[{"type":"RectTransform","sizeDelta":[100,100]},{"type":"Image"}]}]})");
    auto* probe = w.find("Canvas/pad")->addComponent<DragProbe>();
    // Pressed on the child (no handler there): the drag goes to the parent.
    drag({{640, 360}, {644, 360}, {660, 360}, {660, 340}, {700, 300}});
    // Stops the test here on a wrong count, because the lines below index the log and the five
    // expected kinds.
    ASSERT_EQ(probe->log.size(), 5u);
    EXPECT_EQ(probe->log[0].kind, 'b');  // the first move (4 px) stays under the threshold
    EXPECT_EQ(probe->log[0].position, (Vec2{660, 360}));
    const char kinds[] = {'b', 'd', 'd', 'd', 'e'};
    Vec2 sum;
    for (std::size_t i = 0; i < probe->log.size(); ++i) {
        EXPECT_EQ(probe->log[i].kind, kinds[i]) << i;
        if (probe->log[i].kind == 'd') sum += probe->log[i].delta;
    }
    // The move that passes the threshold yields both the begin and the first drag. Its delta runs
    // from the previous sample at 644, not from the press at 640, so the first 4 px are never
    // reported and the deltas add up to 56 instead of 60.
    EXPECT_EQ(probe->log[1].delta, (Vec2{16, 0}));
    EXPECT_EQ(sum, (Vec2{56, -60}));
}

TEST_F(Ui, SliderClampsAndNotifiesOnlyOnChange) {
    load(R"({"name":"slider","components":[{"type":"RectTransform","sizeDelta":[400,40]},{"type":"Image"},
              {"type":"Slider","minValue":0.5,"maxValue":2,"value":9}]})");
    auto* s = get<vx::Slider>("Canvas/slider");
    EXPECT_EQ(s->value(), 2) << "the loaded value is clamped";
    std::vector<float> seen;
    // Added after the load, so the clamping of the loaded 9 down to 2 is not in the list.
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    s->setValue(-3);
    s->setValue(0.5f);  // unchanged: no call
    s->setValue(1.25f);
    input().pushClick({640 + 100, 360});  // three quarters along the track
    w.advanceFrames(1);
    // The -3 arrives as the clamped 0.5. The track spans x 440 to 840, so the click at 740 is 0.75
    // along it: 0.5 + 0.75 * 1.5 = 1.625. All three values are exact in binary, which allows a
    // plain comparison.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.25f, 1.625f}));
    s->wholeNumbers = true;
    s->setValue(1.4f);
    EXPECT_EQ(s->value(), 1);
}

TEST_F(Ui, JoystickMapsDragsToAxesClampedToTheUnitCircle) {
    // Base 200 x 200 centred at (300, 200) on screen: radius 100.
    load(R"({"name":"stick","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
              "anchoredPosition":[300,200],"sizeDelta":[200,200]},{"type":"Image"},
              {"type":"VirtualJoystick","knob":"Canvas/stick/knob"}],
             "children":[{"name":"knob","components":[{"type":"RectTransform","sizeDelta":[50,50]}]}]})");
    // The expected axes are the offset from the centre divided by the radius of 100. (350, 200)
    // gives 0.5; (600, 200) is 300 px out and is cut to 1; (400, 300) is 141 px out and is scaled
    // back to length 1, so 0.7071 each way. (302, 201) is only about 2 px out and reads as exactly
    // 0, inside a dead zone.
    struct Case {
        Vec2 to;
        float h, v;
    } cases[] = {
        {{350, 200}, 0.5f, 0}, {{300, 100}, 0, -1}, {{600, 200}, 1, 0}, {{400, 300}, 0.7071f, 0.7071f}, {{302, 201}, 0, 0},
    };
    for (const Case& c : cases) {
        input().pushPointer(PointerSample::Phase::Down, {300, 200});
        input().pushPointer(PointerSample::Phase::Move, c.to);
        w.advanceFrames(1);
        EXPECT_NEAR(input().axis("Horizontal"), c.h, 1e-3f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(input().axis("Vertical"), c.v, 1e-3f) << c.to.x << "," << c.to.y;
        Vec2 knob = get<vx::RectTransform>("Canvas/stick/knob")->anchoredPosition();
        // The knob stays within the base's radius even when the pointer goes 300 px out; the extra
        // 0.01 allows for float rounding.
        EXPECT_LE(knob.length(), 100.01f);
        input().pushPointer(PointerSample::Phase::Up, c.to);
        w.advanceFrames(1);
        EXPECT_EQ(input().axis("Horizontal"), 0);
        EXPECT_EQ(get<vx::RectTransform>("Canvas/stick/knob")->anchoredPosition(), (Vec2{}));
    }
    // Moving the base moves the centre.
    get<vx::RectTransform>("Canvas/stick")->setAnchoredPosition({800, 400});
    // The stick is anchored to the bottom-left corner, so its anchored position is also its centre
    // on screen. 50 px to the left is half the radius, hence -0.5; measured from the old centre at
    // (300, 200) the axis would be positive.
    input().pushPointer(PointerSample::Phase::Down, {800, 400});
    input().pushPointer(PointerSample::Phase::Move, {750, 400});
    w.advanceFrames(1);
    EXPECT_NEAR(input().axis("Horizontal"), -0.5f, 1e-3f);
}

TEST_F(Ui, TwoThumbsSteerTwoJoysticksAtOnce) {
    load(R"({"name":"p1","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
              "anchoredPosition":[200,200],"sizeDelta":[200,200]},{"type":"Image"},{"type":"VirtualJoystick"}]},
            {"name":"p2","components":[{"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],
              "anchoredPosition":[-200,200],"sizeDelta":[200,200]},{"type":"Image"},
              {"type":"VirtualJoystick","horizontalAxis":"Horizontal2","verticalAxis":"Vertical2"}]})");
    // The last argument is the pointer id, which keeps the two thumbs apart. The second stick is
    // anchored to the right edge, so its centre is at 1280 - 200 = 1080. The first names no axes
    // and drives "Horizontal" and "Vertical".
    input().pushPointer(PointerSample::Phase::Down, {200, 200}, 0);
    input().pushPointer(PointerSample::Phase::Down, {1080, 200}, 1);
    input().pushPointer(PointerSample::Phase::Move, {250, 200}, 0);
    input().pushPointer(PointerSample::Phase::Move, {1080, 100}, 1);
    w.advanceFrames(1);
    EXPECT_NEAR(input().axis("Horizontal"), 0.5f, 1e-3f);
    EXPECT_NEAR(input().axis("Vertical2"), -1, 1e-3f);
    EXPECT_EQ(input().axis("Vertical"), 0);
    input().pushPointer(PointerSample::Phase::Up, {250, 200}, 0);  // one thumb lifts
    w.advanceFrames(1);
    EXPECT_EQ(input().axis("Horizontal"), 0);
    // Pointer 1 sent nothing in this frame, yet its stick keeps its value: a held stick needs no
    // new samples.
    EXPECT_NEAR(input().axis("Vertical2"), -1, 1e-3f);
}

TEST_F(Ui, AJoystickFollowsOnlyTheFingerThatPressedIt) {
    load(R"({"name":"stick","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
              "anchoredPosition":[200,200],"sizeDelta":[200,200]},{"type":"Image"},{"type":"VirtualJoystick"}]})");
    input().pushPointer(PointerSample::Phase::Down, {200, 200}, 0);
    input().pushPointer(PointerSample::Phase::Move, {250, 200}, 0);
    w.advanceFrames(1);
    ASSERT_NEAR(input().axis("Horizontal"), 0.5f, 1e-3f);
    // A second finger lands on the same stick, drags it and lifts: the stick
    // stays with the first finger.
    input().pushPointer(PointerSample::Phase::Down, {200, 150}, 1);
    // Had the stick followed this finger, its offset of (-50, -50) would have turned both axes to
    // -0.5.
    input().pushPointer(PointerSample::Phase::Move, {150, 150}, 1);
    w.advanceFrames(1);
    EXPECT_NEAR(input().axis("Horizontal"), 0.5f, 1e-3f);
    EXPECT_EQ(input().axis("Vertical"), 0);
    input().pushPointer(PointerSample::Phase::Up, {150, 150}, 1);
    w.advanceFrames(1);
    EXPECT_NEAR(input().axis("Horizontal"), 0.5f, 1e-3f);
    EXPECT_TRUE(get<vx::VirtualJoystick>("Canvas/stick")->isHeld());
    // The first finger still steers after the second has gone: 100 px straight up is the full
    // radius, so the vertical axis reads 1.
    input().pushPointer(PointerSample::Phase::Move, {200, 300}, 0);
    w.advanceFrames(1);
    EXPECT_NEAR(input().axis("Vertical"), 1, 1e-3f);
    input().pushPointer(PointerSample::Phase::Up, {200, 300}, 0);
    w.advanceFrames(1);
    EXPECT_EQ(input().axis("Vertical"), 0);
    EXPECT_FALSE(get<vx::VirtualJoystick>("Canvas/stick")->isHeld());
}

TEST_F(Ui, ScrollViewDragsItsContentAndSpringsBackInsideItsBounds) {
    // A 400-wide view over 1200-wide content, both left-aligned.
    load(R"({"name":"view","components":[{"type":"RectTransform","sizeDelta":[400,200]},{"type":"Image"},
              {"type":"ScrollView","content":"Canvas/view/content","vertical":false,"inertia":false}],
             "children":[{"name":"content","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,1],
              "pivot":[0,0.5],"sizeDelta":[1200,0]}]}]})");
    auto* view = get<vx::ScrollView>("Canvas/view");
    auto* content = get<vx::RectTransform>("Canvas/view/content");
    drag({{640, 360}, {600, 380}, {500, 380}});
    // The content follows the pointer one to one inside its bounds, from 640 to 500. It can go as
    // far as -800, the view's 400 less the content's 1200.
    EXPECT_NEAR(content->anchoredPosition().x, -140, 1e-3f);
    EXPECT_EQ(content->anchoredPosition().y, 0) << "vertical scrolling is off";
    // Pulled past the left edge it stretches less than the pointer moved,
    // and springs back to the edge once released.
    drag({{640, 360}, {700, 360}, {900, 360}, {1000, 360}});
    // The drag starts with the content at -140 and covers 360 px, so it crosses the edge at 0
    // partway. The exact stretch is left open; only its direction is checked.
    EXPECT_GT(content->anchoredPosition().x, 0);
    w.advanceSeconds(2);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
    EXPECT_EQ(view->velocity(), (Vec2{}));
    // With inertia a flick keeps going after release, then comes to rest.
    view->inertia = true;
    drag({{640, 360}, {620, 360}, {600, 360}, {580, 360}});
    // Read after the frame that handles the release, so any later movement comes from inertia
    // alone.
    float released = content->anchoredPosition().x;
    w.advanceSeconds(0.2);
    EXPECT_LT(content->anchoredPosition().x, released - 5);
    w.advanceSeconds(5);
    // The velocity has to reach exactly zero, not just fade towards it.
    EXPECT_EQ(view->velocity(), (Vec2{}));
}

TEST_F(Ui, SceneFilesBindWidgetEventsToComponentMethods) {
    load(button("b", {0, 0}, {100, 100},
                R"(,"onClick":[{"target":"Logic","method":"Counter.hit"},{"target":"Logic","method":"Counter.add","arg":10}])") +
             R"(,{"name":"s","components":[{"type":"RectTransform"},{"type":"Slider",
                 "onValueChanged":[{"target":"Logic","method":"Counter.value"}]}]})",
         R"(,{"name":"Logic","components":[{"type":"Counter"}]})");
    // One click runs both bindings of the button, 1 from hit and 10 from the argument of add.
    input().pushClick({640, 360});
    w.advanceFrames(1);
    EXPECT_EQ(get<Counter>("Logic")->hits, 11);
    w.find("Canvas/s")->getComponent<vx::Slider>()->setValue(0.25f);
    EXPECT_EQ(get<Counter>("Logic")->last, 0.25f);
    // An unknown method is a load error naming the field; the rest loads.
    vx::World other;
    vx::log::setQuiet(true);
    // The count keeps running across worlds, so the check below compares it with this starting
    // value. The load still returns true, and exactly one error is added.
    int errors = vx::log::errorCount();
    EXPECT_TRUE(vx::loadSceneFromString(other, R"({"objects":[{"name":"x","components":[{"type":"Button",
        "onClick":[{"target":"x","method":"Counter.nope"}]}]}]})"));
    // Quiet mode belongs to the log, not to a world, so it has to be switched off again for the
    // tests that follow.
    vx::log::setQuiet(false);
    EXPECT_EQ(vx::log::errorCount(), errors + 1);
}

}  // namespace
