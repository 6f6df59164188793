// The match HUD: the timer on scaled time and what stops it, the "m:s" text,
// the ready countdown on real time, the result titles, the joystick layouts,
// the pause button; the screen fade; and the HUD template's wiring and
// layout at three screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fx/SlowMotionScript.h"
#include "match/CountdownReadyEffect.h"
#include "match/FadeScript.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "platform/render/animator.h"
#include "platform/render/render_service.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "support/scratch.h"

namespace {

// Stands in for the GUI controller and records what the HUD asks of it.
class GuiRecorder : public GUIManager {
public:
    // Real time of each offReady, and whether the opening zoom's flag was
    // already cleared then.
    std::vector<double> readyAt;
    // Starts true so that a false value can only come from offReady finding a SlowMotionScript
    // whose camstart is already cleared. With no such script in the scene the flag stays true, and
    // the countdown test fails instead of passing by default.
    bool camstartAtReady = true;
    int pauses = 0;
    void offReady() override {
        readyAt.push_back(world().time().realtimeSinceStartup());
        if (SlowMotionScript* s = SlowMotionScript::Instance(world())) camstartAtReady = s->camstart;
    }
    void click_Pause() override { ++pauses; }
    // A stand-in only: none of the controller's own scene start.
    void onEnable() override {}
    void onStart() override {}
    void onUpdate() override {}
};

}  // namespace

// The scene strings below ask for this component by the name "GuiRecorder", so renaming the class
// means changing those strings too.
VX_COMPONENT(GuiRecorder) {}

namespace {

// One frame at 60 per second, about 0.0167 s. The time checks below use it as their tolerance,
// because an event can only be seen at a frame boundary.
constexpr double kFrame = 1.0 / 60.0;

// Builds the fixture scene as text. The HUD/Second object is in the scene either way, inactive;
// the only difference between the two variants is whether GUIScreenSpace gets a CanvasPlayerSecond
// reference, and the countdown test expects twoPlayer to follow from that.
std::string hudScene(bool twoPlayer) {
    const std::string second = twoPlayer ? R"(, "CanvasPlayerSecond": "HUD/Second")" : "";
    // The component fields refer to other objects by their path from the root, such as
    // HUD/Count/Label, so renaming or moving an object here breaks the fields and the test lookups
    // that use its path. Both label animators run on unscaled time, which lets them play while the
    // time scale is 0.
    return R"({"objects": [
      {"name": "GUI", "components": [{"type": "GuiRecorder"}]},
      {"name": "Slow", "components": [{"type": "SlowMotionScript", "stopcam": true}]},
      {"name": "HUD",
       "components": [{"type": "GUIScreenSpace", "txtTime": "HUD/Time", "countdownready": "HUD/Count",
                       "panelWin_Lose": "HUD/Title", "GUIPlay": "HUD/Play", "btnPause": "HUD/Pause",
                       "canvasJoyLeft": "HUD/Play/Left", "canvasJoyRight": "HUD/Play/Right")" +
           second + R"(}],
       "children": [
         {"name": "Time", "components": [{"type": "Text", "text": "-"}]},
         {"name": "Count", "components": [{"type": "CountdownReadyEffect", "txtNumber": "HUD/Count/Label", "anim": "HUD/Count/Label"}],
          "children": [{"name": "Label", "components": [{"type": "Text"}, {"type": "Animator", "defaultClip": "pop-in", "updateMode": "UnscaledTime"}]}]},
         {"name": "Title", "components": [{"type": "CountdownReadyEffect", "txtNumber": "HUD/Title/Label", "anim": "HUD/Title/Label"}],
          "children": [{"name": "Label", "components": [{"type": "Text"}, {"type": "Animator", "defaultClip": "pop-in", "updateMode": "UnscaledTime"}]}]},
         {"name": "Play", "children": [{"name": "Left"}, {"name": "Right"}]},
         {"name": "Pause"},
         {"name": "Second", "active": false}
       ]}
    ]})";
}

// A match scene with the HUD, a recording GUI controller and the slow-motion
// controller, in a world whose preference store is a scratch folder. The
// slow-motion controller freezes time when it starts and is told to leave the
// time scale alone after that (stopcam): the tests set it themselves, from 1.
struct Hud {
    // Declared before the world so that it is destroyed after it: members go in reverse order, and
    // the folder has to outlive the world that uses it for preferences.
    vxtest::ScratchDir dir{"hud"};
    std::unique_ptr<vx::World> world;

    // An empty joyLeft leaves the preference unset, which is a different case from storing 0. The
    // beforeStart callback runs once the objects are loaded but before the first frame, for state
    // that the components must find when they start.
    explicit Hud(std::optional<int> joyLeft = {}, bool twoPlayer = false,
                 const std::function<void(vx::World&)>& beforeStart = {}) {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        o.writePrefs = false;
        world = std::make_unique<vx::World>(o);
        // Stored before the scene is loaded, so the HUD finds the value whenever during its set-up
        // it reads the joystick preference.
        if (joyLeft) world->service<vx::PrefsService>().store().setInt("JOY_LEFT", *joyLeft);
        vxtest::LogCapture log;
        EXPECT_TRUE(vx::loadSceneFromString(*world, hudScene(twoPlayer), "hud fixture"));
        // The streamed text is only evaluated when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        if (beforeStart) beforeStart(*world);
        // This frame lets the components start. The time scale can only be set after it, since the
        // slow-motion controller's start would overwrite an earlier value with its freeze.
        world->advanceFrames(1);
        world->time().setTimeScale(1);
    }
    vx::GameObject* obj(const char* path) const { return world->find(path); }
    // True only if the object and all its parents are active. Where a parent is hidden on purpose,
    // the tests read activeSelf instead. The path must name an existing object, as the result of
    // the lookup is used unchecked.
    bool shown(const char* path) const { return obj(path)->activeInHierarchy(); }
    // Found by path and not through GUIScreenSpace::Instance, so that the tests can compare the
    // registered instance with this one.
    GUIScreenSpace* hud() const { return obj("HUD")->getComponent<GUIScreenSpace>(); }
    GuiRecorder* gui() const { return obj("GUI")->getComponent<GuiRecorder>(); }
    vx::Text* text(const char* path) const { return obj(path)->getComponent<vx::Text>(); }
    double now() const { return world->time().realtimeSinceStartup(); }
};

}  // namespace

TEST(Hud, SetUpHidesTheControlsAndShowsTheStoredJoystickLayout) {
    // Only a stored 1 picks the right-hand layout.
    const std::optional<int> stored[] = {std::nullopt, 0, 1, 2, -1};
    for (const auto& joy : stored) {
        SCOPED_TRACE(joy ? std::to_string(*joy) : "unset");
        Hud h(joy);
        // An empty optional compares unequal to 1, so the unset case expects the left-hand layout
        // just as 0, 2 and -1 do.
        const bool right = joy == 1;
        // The parent HUD/Play is still hidden at this point, so activeInHierarchy would be false
        // for both layouts and tell nothing; their own flags show which one was picked.
        EXPECT_EQ(h.obj("HUD/Play/Right")->activeSelf(), right);
        EXPECT_EQ(h.obj("HUD/Play/Left")->activeSelf(), !right);
        EXPECT_FALSE(h.shown("HUD/Play"));
        EXPECT_FALSE(h.shown("HUD/Pause"));
        EXPECT_FALSE(h.hud()->twoPlayer);
        EXPECT_EQ(GUIScreenSpace::Instance(*h.world), h.hud());
    }

    Hud h;
    GUIScreenSpace* hud = h.hud();
    hud->changeToLeft(false);
    EXPECT_FALSE(h.obj("HUD/Play/Left")->activeSelf());
    EXPECT_TRUE(h.obj("HUD/Play/Right")->activeSelf());
    hud->changeToLeft(true);
    EXPECT_TRUE(h.obj("HUD/Play/Left")->activeSelf());
    EXPECT_FALSE(h.obj("HUD/Play/Right")->activeSelf());
    // Without the left layout the call changes nothing.
    hud->canvasJoyLeft = {};
    hud->changeToLeft(false);
    EXPECT_TRUE(h.obj("HUD/Play/Left")->activeSelf());
    EXPECT_FALSE(h.obj("HUD/Play/Right")->activeSelf());
}

TEST(Hud, SecondHudDoesNotTakeTheSlotFromALiveOne) {
    Hud h;
    vx::GameObject* other = h.world->createObject("Other");
    // The slot is taken when the component is added, not on a later frame: the checks here and for
    // the third HUD follow the creation directly.
    auto* second = other->addComponent<GUIScreenSpace>();
    EXPECT_EQ(GUIScreenSpace::Instance(*h.world), h.hud());
    h.world->destroyImmediate(h.obj("HUD"));
    h.world->advanceFrames(1);
    auto* third = h.world->createObject("Third")->addComponent<GUIScreenSpace>();
    // The second HUD is still alive, but it lost its chance when it was created. The freed slot
    // does not pass to it; the next HUD to be created takes it.
    EXPECT_NE(GUIScreenSpace::Instance(*h.world), second);
    EXPECT_EQ(GUIScreenSpace::Instance(*h.world), third);
}

TEST(Hud, TimerRunsOnScaledTimeUntilTheMatchStopsIt) {
    enum class Stop { None, Win, Lose, Pause };
    struct Case {
        const char* name;
        float timeScale;
        double seconds;
        Stop stop;
        bool endless;
        float timer;
        const char* label;  // null: not checked
    };
    // Expected timers are seconds times time scale, so 5.0 s at 0.5 gives 2.5. Labels drop the
    // fraction: 83.9 s reads "1:23", not "1:24". The 2.0 s row has no label check because its
    // timer ends right at 1.0, where a tiny rounding difference decides between "0:00" and "0:01".
    const Case cases[] = {
        {"won at 83.9 s", 1, 83.9, Stop::Win, false, 83.9f, "1:23"},
        {"lost", 1, 10.5, Stop::Lose, false, 10.5f, "0:10"},
        {"paused", 1, 3.4, Stop::Pause, false, 3.4f, "0:03"},
        {"half-speed slow motion", 0.5f, 2.0, Stop::None, false, 1.0f, nullptr},
        {"half speed, longer", 0.5f, 5.0, Stop::None, false, 2.5f, "0:02"},
        {"frozen", 0, 3.0, Stop::None, false, 0, "0:00"},
        // The endless spawner owns the label (here it showed its 5th enemy):
        // a count, not a clock.
        {"endless", 1, 6.0, Stop::None, true, 0, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The endless flag is set through beforeStart because the HUD must hold its own copy in
        // endLessMode by the time the constructor returns, after the first frame.
        Hud h({}, false, [&](vx::World& w) { GUIManager::flags(w).EndlessMode = c.endless; });
        GUIScreenSpace* hud = h.hud();
        EXPECT_EQ(hud->endLessMode, c.endless);
        // If the timer still wrote the label in endless mode, the 5 would be replaced by a clock
        // text within the 6 seconds that follow.
        if (c.endless) hud->setTextCount(5);
        hud->timer = 0;  // the first frame ran at time scale 1
        h.world->time().setTimeScale(c.timeScale);
        h.world->advanceSeconds(c.seconds);
        BadLogic& logic = BadLogic::of(*h.world);
        if (c.stop == Stop::Win) logic.win = true;
        if (c.stop == Stop::Lose) logic.lose = true;
        if (c.stop == Stop::Pause) logic.pause = true;
        // Ten more seconds pass after the stop. A timer that kept running would end near 93.9
        // instead of 83.9 in the first case.
        if (c.stop != Stop::None) h.world->advanceSeconds(10);
        // The tolerance is a little over one frame (0.0167 s), so a stop that takes effect one
        // frame early or late still passes.
        EXPECT_NEAR(hud->timer, c.timer, 0.02f);
        if (c.label) {
            EXPECT_EQ(h.text("HUD/Time")->text, c.label);
        }
    }

    // A pause lifted lets the timer go on from where it stopped.
    Hud h;
    h.hud()->timer = 0;
    BadLogic::of(*h.world).pause = true;
    h.world->advanceSeconds(2);
    BadLogic::of(*h.world).pause = false;
    h.world->advanceSeconds(1.5);
    // The 2 paused seconds must not count: 1.5 is expected, where a timer that caught up after the
    // pause would show 3.5.
    EXPECT_NEAR(h.hud()->timer, 1.5f, 0.02f);
    EXPECT_EQ(h.text("HUD/Time")->text, "0:01");
}

TEST(Hud, TimeTextAndTheSecondsCheck) {
    struct Case {
        int time;
        const char* text;
    };
    // Seconds are padded to two digits, minutes are not, and there is no hours part: 6000 s is 100
    // minutes and reads "100:00". The values 59, 60 and 3599 sit on the edges where a carry could
    // go wrong.
    const Case cases[] = {{0, "0:00"}, {7, "0:07"}, {10, "0:10"}, {59, "0:59"}, {60, "1:00"}, {65, "1:05"}, {123, "2:03"},
                          {600, "10:00"}, {3599, "59:59"}, {6000, "100:00"}};
    Hud h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(GUIScreenSpace::ToTime(c.time), c.text);
        h.hud()->setTextTime(c.time);
        EXPECT_EQ(h.text("HUD/Time")->text, c.text);
    }

    struct Check {
        float timer;
        int value;
        bool within;
    };
    // The limit itself counts as within, and the timer is compared with its fraction kept: 30.5
    // against 30 fails, though it would pass if it were cut to whole seconds first.
    const Check checks[] = {{30, 30, true}, {30.5f, 30, false}, {29.9f, 30, true}, {0, 0, true}, {61, 60, false}};
    for (const Check& c : checks) {
        SCOPED_TRACE(c.timer);
        h.hud()->timer = c.timer;
        EXPECT_EQ(h.hud()->checkCompleteInSeconds(c.value), c.within);
    }
}

TEST(Hud, CountdownRunsOnRealTimeWhileFrozenThenStartsTheMatch) {
    for (bool twoPlayer : {false, true}) {
        SCOPED_TRACE(twoPlayer);
        Hud h({}, twoPlayer);
        GUIScreenSpace* hud = h.hud();
        EXPECT_EQ(hud->twoPlayer, twoPlayer);
        EXPECT_FALSE(h.shown("HUD/Count/Label")) << "the countdown label starts hidden";
        // With scaled time stopped, whatever moves from here on must be running on real time. The
        // timer is zeroed as well, so that its value at the end shows whether it ticked during the
        // countdown.
        h.world->time().setTimeScale(0);
        hud->timer = 0;

        const double start = h.now();
        hud->startCountReady();
        EXPECT_TRUE(h.shown("HUD/Play"));
        EXPECT_EQ(h.shown("HUD/Second"), twoPlayer);

        // Each new text, when it first showed, and whether its pop-in ran.
        struct Shown {
            std::string text;
            double at;
            bool popIn;
        };
        std::vector<Shown> seen;
        // Records a text only when it differs from the last one recorded, and skips the label
        // while it is hidden. An animation position below 0.2 shows that the pop-in has just
        // restarted for the new text and is not left over from the one before.
        auto look = [&] {
            vx::Text* label = h.text("HUD/Count/Label");
            if (!label->gameObject().activeInHierarchy()) return;
            if (seen.empty() || seen.back().text != label->text) {
                auto* anim = label->gameObject().getComponent<vx::Animator>();
                seen.push_back({label->text, h.now() - start, anim->isPlaying() && anim->normalizedTime() < 0.2f});
            }
        };
        // Called before any frame runs, because the "3" may already be up when startCountReady
        // returns.
        look();
        SlowMotionScript* slow = SlowMotionScript::Instance(*h.world);
        ASSERT_NE(slow, nullptr);
        // The small margin absorbs rounding in the summed frame times; without it a clock reading
        // just under 4.0 would cause one more pass, and its checks would fail because the match
        // has already started. The checks come before the frame is advanced, so they cover only
        // moments before the 4 second mark.
        while (h.now() - start < 4.0 - 1e-6) {
            EXPECT_FALSE(h.shown("HUD/Pause")) << "at " << h.now() - start;
            EXPECT_TRUE(slow->camstart) << "at " << h.now() - start;
            EXPECT_TRUE(h.gui()->readyAt.empty()) << "at " << h.now() - start;
            h.world->advanceFrames(1);
            look();
        }
        // A further second shows that no fifth text appears and that offReady is not called again.
        h.world->advanceSeconds(1);
        look();

        const char* texts[] = {"3", "2", "1", "GO!"};
        // An assertion that ends the test, since the loop below indexes four entries.
        ASSERT_EQ(seen.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(texts[i]);
            EXPECT_EQ(seen[i].text, texts[i]);
            // Text i is due i seconds after the start: "3" at 0, "2" at 1, "1" at 2 and "GO!" at
            // 3. "GO!" then stays for its own second, which puts offReady at 4.0.
            EXPECT_NEAR(seen[i].at, i, kFrame + 1e-6);
            EXPECT_TRUE(seen[i].popIn);
        }
        ASSERT_EQ(h.gui()->readyAt.size(), 1u);
        EXPECT_NEAR(h.gui()->readyAt[0] - start, 4.0, kFrame + 1e-6);
        // The order matters: camstart has to be cleared before the controller is told that the
        // countdown is over, not just by the end of the same frame.
        EXPECT_FALSE(h.gui()->camstartAtReady);
        EXPECT_FALSE(slow->camstart);
        EXPECT_FALSE(h.obj("HUD/Count")->activeSelf());
        EXPECT_FALSE(h.obj("HUD/Count/Label")->activeSelf());
        EXPECT_TRUE(h.shown("HUD/Pause"));
        EXPECT_TRUE(h.shown("HUD/Play"));
        EXPECT_EQ(hud->timer, 0) << "frozen throughout";
    }
}

TEST(Hud, ResultTitlesShowTheirTextAndReplayThePopIn) {
    struct Case {
        const char* name;
        std::function<void(GUIScreenSpace&)> call;
        const char* text;
    };
    // The texts are compared exactly, including the space before the "!" in the player titles and
    // the line break characters, which have to come through unchanged.
    const Case cases[] = {
        {"win", [](GUIScreenSpace& h) { h.setTextOnWin(); }, "WIN!"},
        {"lose", [](GUIScreenSpace& h) { h.setTextOnLose(); }, "LOSE!"},
        {"player 2", [](GUIScreenSpace& h) { h.setTextSoloMode("2"); }, "Player 2 win !"},
        {"player 1", [](GUIScreenSpace& h) { h.setTextSoloMode("1"); }, "Player 1 win !"},
        {"mode completed", [](GUIScreenSpace& h) { h.setTextOnCompletedMode("Gear\r\nCompleted!"); }, "Gear\r\nCompleted!"},
        {"any text", [](GUIScreenSpace& h) { h.setTextOnWin_Lose("Wave 3"); }, "Wave 3"},
    };
    Hud h;
    vx::Text* label = h.text("HUD/Title/Label");
    auto* anim = label->gameObject().getComponent<vx::Animator>();
    EXPECT_FALSE(label->gameObject().activeSelf()) << "the title starts hidden";
    h.world->time().setTimeScale(0);
    // All cases share one HUD, so each title after the first arrives while the previous one is
    // still showing. A call that only changed the text would leave the animation where it was and
    // fail the restart check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call(*h.hud());
        EXPECT_EQ(label->text, c.text);
        EXPECT_TRUE(label->gameObject().activeInHierarchy());
        EXPECT_TRUE(anim->isPlaying());
        EXPECT_LT(anim->normalizedTime(), 0.05f) << "the pop-in starts again";
        // Half-way through the pop-in before the next title.
        h.world->advanceSeconds(0.17);
        // Proves that the animation really moved, so the next restart check means something.
        // Passing 0.3 after 0.17 s needs a clip of at most about 0.57 s at normal speed; a longer
        // pop-in would need a longer wait here.
        EXPECT_GT(anim->normalizedTime(), 0.3f);
    }
    EXPECT_FALSE(h.shown("HUD/Count/Label")) << "the titles leave the countdown alone";
}

TEST(Hud, PauseButtonAsksTheController) {
    Hud h;
    h.hud()->clickPause();
    EXPECT_EQ(h.gui()->pauses, 1);
    h.world->destroyImmediate(h.obj("GUI"));
    h.hud()->clickPause();  // no controller: nothing happens
}

// ---- Fade ------------------------------------------------------------------

namespace {

// Loads one white image with a hidden blocker as its child. The image colour is given in parts of
// 1, while colorNormal is given in steps of 0 to 255, so the tests can tell whose colour ends up
// on the image.
struct Fade {
    vx::World world;
    explicit Fade() {
        vxtest::LogCapture log;
        EXPECT_TRUE(vx::loadSceneFromString(world, R"({"objects": [
          {"name": "Fade", "components": [
             {"type": "Image", "color": [1, 1, 1, 1]},
             {"type": "FadeScript", "blockClick": "Fade/Block", "img": "Fade", "colorNormal": [20, 40, 60, 255]}],
           "children": [{"name": "Block", "active": false, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]}]}
        ]})",
                                            "fade fixture"));
        EXPECT_TRUE(log.errors.empty());
        // The fade counts real time: it runs while the game is frozen.
        world.time().setTimeScale(0);
        world.advanceFrames(1);
    }
    FadeScript* fade() const { return world.find("Fade")->getComponent<FadeScript>(); }
    bool blocked() const { return world.find("Fade/Block")->activeSelf(); }
    vx::Color imageColor() const { return world.find("Fade")->getComponent<vx::Image>()->color; }
    double now() const { return world.time().realtimeSinceStartup(); }
};

}  // namespace

TEST(Fade, CreationTakesTheColourAndRaisesTheBlocker) {
    Fade f;
    EXPECT_TRUE(f.blocked());
    EXPECT_EQ(f.fade()->colorTemp, (vx::Color32{20, 40, 60, 255}));
    f.fade()->setAlpha(128);
    // The set alpha must reach the image together with the colour from colorNormal: 128 becomes
    // 128/255, about 0.502, and the white from the scene is gone.
    const vx::Color c = f.imageColor();
    EXPECT_NEAR(c.r, 20 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.g, 40 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.b, 60 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    f.fade()->offblock();
    EXPECT_FALSE(f.blocked());
}

TEST(Fade, FadeInFallsFromDarkAndDropsTheBlocker) {
    Fade f;
    FadeScript* fade = f.fade();
    // The blocker and the full alpha are checked before any frame runs, so loadIn has to set them
    // itself and not leave them to its first update.
    fade->loadIn(0.5f);
    EXPECT_TRUE(f.blocked());
    EXPECT_EQ(fade->colorTemp.a, 255);
    EXPECT_TRUE(fade->isPlay);

    // The frames of the fade write the alphas; the last frame ends it.
    std::vector<int> alphas;
    double unblockedAt = -1;
    const double start = f.now();
    while (f.now() - start < 1.0) {
        f.world.advanceFrames(1);
        // The flag is already down after the frame that ends the fade, so the final 0 is not
        // collected here and is checked separately below.
        if (fade->isLoadIn) alphas.push_back(fade->colorTemp.a);
        if (!f.blocked() && unblockedAt < 0) unblockedAt = f.now() - start;
    }
    ASSERT_FALSE(alphas.empty());
    // At 60 frames per second 0.5 s is 30 frames, and the alpha follows 255 × (1 − n/30), cut to a
    // whole number. Frame 1 gives 246.5, so 246; frame 29 gives 8.5, so 8; frame 30 ends the fade,
    // which leaves 29 values.
    EXPECT_EQ(alphas.front(), 246);
    EXPECT_EQ(alphas.back(), 8);
    EXPECT_EQ(alphas.size(), 29u);
    // Sorted when read backwards means that the alpha never rises from one frame to the next.
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_NEAR(unblockedAt, 0.5, kFrame / 2);
    // The end clears it fully and hides the image (nothing left to blend).
    EXPECT_EQ(fade->colorTemp.a, 0);
    EXPECT_EQ(f.imageColor().a, 0.0f);
    EXPECT_FALSE(f.world.find("Fade")->getComponent<vx::Image>()->isActiveAndEnabled());
    EXPECT_FALSE(fade->isLoadIn);
    EXPECT_EQ(fade->timer, 0);
}

TEST(Fade, FadeOutRisesFromClearAndKeepsTheBlocker) {
    Fade f;
    FadeScript* fade = f.fade();
    // Lowers the blocker raised at creation, so that the check after loadOut shows loadOut raising
    // it again.
    fade->offblock();
    fade->loadOut(0.25f);
    EXPECT_TRUE(f.blocked());
    EXPECT_EQ(fade->colorTemp.a, 0);
    EXPECT_FALSE(fade->isPlay);

    std::vector<int> alphas;
    const double start = f.now();
    while (f.now() - start < 1.0) {
        f.world.advanceFrames(1);
        if (fade->isLoadOut) alphas.push_back(fade->colorTemp.a);
    }
    ASSERT_FALSE(alphas.empty());
    // 0.25 s is 15 frames, so each adds 255/15 = 17. Frame 14 reaches 14 × 17 = 238, and frame 15
    // ends the fade without writing 255, which is why 238 is also the resting value.
    EXPECT_EQ(alphas.front(), 17);
    EXPECT_EQ(alphas.back(), 238);
    EXPECT_EQ(alphas.size(), 14u);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    EXPECT_EQ(fade->colorTemp.a, 238) << "ends below full dark";
    EXPECT_TRUE(f.blocked()) << "the screen stays blocked";
    EXPECT_FALSE(fade->isLoadOut);
}

TEST(Fade, StartingOneFadeReplacesTheOther) {
    {
        SCOPED_TRACE("fade-out during a fade-in");
        Fade f;
        FadeScript* fade = f.fade();
        fade->loadIn(0.5f);
        f.world.advanceFrames(10);
        fade->loadOut(0.5f);
        EXPECT_FALSE(fade->isLoadIn);
        f.world.advanceFrames(1);
        // The new fade counts from zero: its first of 30 frames gives 255/30 = 8.5, cut to 8. Had
        // it kept the 10 frames already counted, it would show 93 here.
        EXPECT_EQ(fade->colorTemp.a, 8) << "rising from clear at once";
        f.world.advanceSeconds(1);
        EXPECT_TRUE(f.blocked()) << "the fade-in's end never came";
        EXPECT_FALSE(fade->isLoadIn || fade->isLoadOut);
    }
    {
        SCOPED_TRACE("fade-in during a fade-out");
        Fade f;
        FadeScript* fade = f.fade();
        fade->loadOut(0.5f);
        f.world.advanceFrames(10);
        fade->loadIn(0.5f);
        EXPECT_FALSE(fade->isLoadOut);
        f.world.advanceFrames(1);
        // The same restart in the other direction: 246 is the first step down from 255, where a
        // carried-over count would give 161.
        EXPECT_EQ(fade->colorTemp.a, 246) << "falling from dark at once";
        f.world.advanceSeconds(1);
        EXPECT_FALSE(f.blocked());
    }
}

// ---- The HUD template -------------------------------------------------------

namespace {

// The template under a recording GUI controller, in a world on the real assets.
struct HudTemplate {
    vxtest::ScratchDir dir{"hud-template"};
    std::unique_ptr<vx::World> world;
    explicit HudTemplate(int width = 1280, int height = 720) {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        o.writePrefs = false;
        world = std::make_unique<vx::World>(o);
        // Set before the template is loaded, so that its layout is worked out for this screen
        // shape from the start.
        world->service<vx::RenderService>().setVirtualScreenSize(width, height);
        vxtest::LogCapture log;
        EXPECT_TRUE(vx::loadSceneFromString(
            *world, R"({"objects": [{"name": "GUI", "components": [{"type": "GuiRecorder"}]}, {"template": "Match/HUD"}]})",
            "hud template"));
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        // Stricter than the hand-written fixture above: the template must load without warnings as
        // well as without errors.
        EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
        world->advanceFrames(1);
    }
    vx::GameObject* obj(const std::string& path) const { return world->find(path); }
    GUIScreenSpace* hud() const { return GUIScreenSpace::Instance(*world); }
};

// Screen rectangle (pixels, y up) of a UI element: min and max corners.
struct Box {
    vx::Vec2 min, max;
    bool overlaps(const Box& o) const {
        // The comparisons are strict, so boxes that only share an edge do not overlap: one ending
        // at x = 100 and one starting at 100 are apart.
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};
// Takes the smallest and largest coordinates over all four corners, so the result does not depend
// on the order in which worldCorners returns them. A rotated element gets the upright box around
// it. The object must have a RectTransform.
Box boxOf(vx::GameObject* o) {
    vx::Vec2 c[4];
    o->getComponent<vx::RectTransform>()->worldCorners(c);
    Box b{c[0], c[0]};
    for (const vx::Vec2& p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

}  // namespace

// While the countdown holds the match (the timer does not write yet) the
// clock shows the template's own text: a clock too.
TEST(HudTemplate, ClockReadsAsAClockBeforeTheFirstTick) {
    vxtest::ScratchDir dir{"hud-clock"};
    vx::WorldOptions o;
    o.prefsDir = dir.path;
    o.writePrefs = false;
    vx::World w(o);
    // Set before the template loads, so the timer has no frame in which to write the label.
    // HudTemplate cannot be used here because its constructor already runs a frame.
    BadLogic::of(w).pause = true;
    ASSERT_TRUE(vx::loadSceneFromString(
        w, R"({"objects": [{"name": "GUI", "components": [{"type": "GuiRecorder"}]}, {"template": "Match/HUD"}]})", "hud clock"));
    w.advanceFrames(2);
    ASSERT_NE(GUIScreenSpace::Instance(w), nullptr);
    EXPECT_EQ(GUIScreenSpace::Instance(w)->txtTime->text, "0:00");
}

TEST(HudTemplate, IsWiredForTheMatch) {
    HudTemplate t;
    GUIScreenSpace* hud = t.hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->txtTime && hud->txtTitleTime && hud->countdownready && hud->panelWin_Lose);
    EXPECT_TRUE(hud->GUIPlay && hud->btnPause && hud->canvasJoyLeft && hud->canvasJoyRight);
    EXPECT_FALSE(hud->twoPlayer);
    for (CountdownReadyEffect* e : {hud->countdownready.get(), hud->panelWin_Lose.get()}) {
        ASSERT_TRUE(e->txtNumber && e->anim);
        EXPECT_EQ(e->anim->updateMode, vx::Animator::UpdateMode::UnscaledTime) << "it shows while frozen";
        EXPECT_FALSE(e->txtNumber->gameObject().activeSelf());
    }
    // Each layout holds one joystick on its own side of the screen.
    hud->GUIPlay->setActive(true);
    // This hides the left layout, and its joystick is still looked up below, hence the true
    // argument that lets the search include inactive objects.
    hud->changeToLeft(false);
    t.world->advanceFrames(1);
    auto* left = hud->canvasJoyLeft->getComponentInChildren<vx::VirtualJoystick>(true);
    auto* right = hud->canvasJoyRight->getComponentInChildren<vx::VirtualJoystick>(true);
    ASSERT_TRUE(left && right);
    // 640 is half of the default 1280 pixel width, so this check depends on the fixture's default
    // size.
    EXPECT_LT(left->transform().position().x, 640);
    EXPECT_GT(right->transform().position().x, 640);

    // The pause button's click reaches the controller; only after the countdown.
    hud->btnPause->setActive(true);
    hud->btnPause->getComponent<vx::Button>()->click();
    EXPECT_EQ(t.world->findObjectOfType<GuiRecorder>()->pauses, 1);
}

TEST(HudTemplate, FitsTheScreenWithoutOverlapsAtThreeShapes) {
    struct Shape {
        const char* name;
        int width, height;
    };
    const Shape shapes[] = {{"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"4:3", 960, 720}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        HudTemplate t(s.width, s.height);
        GUIScreenSpace* hud = t.hud();
        // Set-up hides the controls and the pause button, so they are switched on by hand and
        // given a frame to lay out before anything is measured.
        hud->GUIPlay->setActive(true);
        hud->btnPause->setActive(true);
        hud->canvasJoyRight->setActive(true);  // both, to check them against the rest
        t.world->advanceFrames(1);
        struct Named {
            const char* name;
            vx::GameObject* o;
        };
        const Named parts[] = {
            {"timer", t.obj("HUD/TimePanel")},
            {"pause", hud->btnPause.get()},
            {"left joystick", t.obj("HUD/Play/JoyLeft/Joystick")},
            {"right joystick", t.obj("HUD/Play/JoyRight/Joystick")},
            {"countdown", &hud->countdownready->gameObject()},
            {"title", &hud->panelWin_Lose->gameObject()},
        };
        for (const Named& p : parts) {
            SCOPED_TRACE(p.name);
            ASSERT_NE(p.o, nullptr);
            const Box b = boxOf(p.o);
            EXPECT_GE(b.min.x, 0);
            EXPECT_GE(b.min.y, 0);
            EXPECT_LE(b.max.x, s.width);
            EXPECT_LE(b.max.y, s.height);
        }
        // The countdown and the title never show together; everything else may.
        for (const Named& a : parts)
            for (const Named& b : parts) {
                // Comparing addresses within the array visits each pair once and skips an element
                // paired with itself: 6 parts give 15 pairs, 14 after the exception below.
                if (&a >= &b) continue;
                // One order is enough because "countdown" stands before "title" in the list;
                // swapping the two entries would stop this line from matching.
                if (std::string(a.name) == "countdown" && std::string(b.name) == "title") continue;
                EXPECT_FALSE(boxOf(a.o).overlaps(boxOf(b.o))) << a.name << " and " << b.name;
            }
        // The timer sits at the top, the joysticks in the lower corners.
        EXPECT_GT(boxOf(t.obj("HUD/TimePanel")).min.y, s.height * 0.75f);
        // All three shapes are 720 high, so the joystick must end below 360, while the check above
        // keeps the timer's lower edge over 540.
        EXPECT_LT(boxOf(t.obj("HUD/Play/JoyLeft/Joystick")).max.y, s.height * 0.5f);
    }
}
