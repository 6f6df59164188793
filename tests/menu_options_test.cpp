// The options panel of the shipped menu: the switches are stored at once and
// reach the mixer, the vibration flag and the tap sound; the game speed is
// rounded as stored; the joystick side; the tutorial's card holds its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "menu/OptionManager.h"
#include "menu/SpeedgameScript.h"
#include "menu/TutorialManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/graphic.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/LevelStart.h"
#include "support/menu_world.h"

namespace {

using vxtest::MenuWorld;

// Path prefix of the panel's controls. Both worlds below load the same menu, so one prefix finds
// the same switch before and after the restart.
const std::string kCard = "OverlayCanvas/Options/Card/";

TEST(Options, SwitchesAreStoredAtOnceAndApplied) {
    // Declared outside the inner block so that the folder outlives the first world. The second
    // world opens the same path, and so reads what the first one stored.
    vxtest::ScratchDir dir("options");
    {
        MenuWorld m({2026, 3, 10}, dir.path);
        // The first back closes the daily reward window, which opens over the home page and has to
        // go before the home buttons are used.
        m.back();
        m.click("MenuCanvas/Home/Options");
        vx::AudioSource* music = m.w().find("Audio/Music/BG")->getComponent<vx::AudioSource>();
        EXPECT_FALSE(music->mute);
        EXPECT_TRUE(m.shown(kCard + "Music/Toggle/On"));

        m.click(kCard + "Music/Toggle");
        EXPECT_EQ(m.prefs().getInt("MUSIC"), 0);
        EXPECT_FALSE(m.prefs().dirty()) << "flushed at once";
        EXPECT_TRUE(music->mute);
        EXPECT_TRUE(m.shown(kCard + "Music/Toggle/Off"));
        EXPECT_FALSE(m.shown(kCard + "Music/Toggle/On"));

        // Turned on first, so that the false value checked after the click can only come from the
        // switch itself.
        StartManager::allow_sound(m.w()) = true;
        m.click(kCard + "Sound/Toggle");
        EXPECT_EQ(m.prefs().getInt("SOUND"), 0);
        EXPECT_FALSE(StartManager::allow_sound(m.w())) << "the tap sound stops at once";

        EXPECT_FALSE(BadLogic::of(m.w()).isVibration);
        m.click(kCard + "Vibration/Toggle");
        EXPECT_EQ(m.prefs().getInt("VIBRATION"), 1);
        EXPECT_TRUE(BadLogic::of(m.w()).isVibration);

        // Despite the key's name, 1 stands for the right side and 0 for the left. The last click
        // puts it back to 1, which the second run reads as isJoyRight.
        m.click(kCard + "Joystick/Right");
        EXPECT_EQ(m.prefs().getInt("JOY_LEFT"), 1);
        m.click(kCard + "Joystick/Left");
        EXPECT_EQ(m.prefs().getInt("JOY_LEFT"), 0);
        m.click(kCard + "Joystick/Right");
    }
    // The next run finds them as left.
    MenuWorld again({2026, 3, 10}, dir.path);
    EXPECT_TRUE(again.w().find("Audio/Music/BG")->getComponent<vx::AudioSource>()->mute);
    EXPECT_FALSE(StartManager::allow_sound(again.w()));
    EXPECT_TRUE(BadLogic::of(again.w()).isVibration);
    EXPECT_TRUE(again.w().find("OverlayCanvas/Options")->getComponent<OptionManager>() != nullptr);
    again.back();  // today's reward is still waiting
    again.click("MenuCanvas/Home/Options");
    EXPECT_TRUE(again.shown(kCard + "Music/Toggle/Off"));
    EXPECT_TRUE(again.w().find("OverlayCanvas/Options")->getComponent<OptionManager>()->isJoyRight);
}

TEST(Options, GameSpeedIsStoredRoundedToOneDecimal) {
    MenuWorld m;
    m.back();
    m.click("MenuCanvas/Home/Options");
    vx::Slider* slider = m.w().find(kCard + "Speed/Slider")->getComponent<vx::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "the slider starts at the stored speed";
    vx::Text* caption = m.w().find(kCard + "Speed/Caption")->getComponent<vx::Text>();
    EXPECT_EQ(caption->text, "SPEED 1.0");
    struct Shown {
        float slider, stored;
        const char* caption;
    };
    for (const Shown c : {Shown{1.25f, 1.2f, "SPEED 1.2"}, Shown{1.35f, 1.4f, "SPEED 1.4"},
                          Shown{0.74f, 0.7f, "SPEED 0.7"}, Shown{1.96f, 2.0f, "SPEED 2.0"}}) {
        SCOPED_TRACE(c.slider);
        slider->setValue(c.slider);
        EXPECT_FLOAT_EQ(m.prefs().getFloat("GAMESPEED"), c.stored);
        EXPECT_FALSE(m.prefs().dirty());
        EXPECT_EQ(caption->text, c.caption);
    }
    // Dragging the handle to the far right gives the slider's top, 2.0.
    slider->setValue(1.0f);
    vx::Vec2 c[4];
    slider->gameObject().getComponent<vx::RectTransform>()->worldCorners(c);
    m.w().service<vx::Input>().pushClick({c[2].x - 1, (c[0].y + c[2].y) / 2});
    m.frames(2);
    EXPECT_FLOAT_EQ(m.prefs().getFloat("GAMESPEED"), 2.0f);
}

}  // namespace

namespace {

// The side picked in a level's tutorial is the side its HUD lays out and its
// pause panel shows as chosen, and the one the menu's options then show; the tutorial shows the
// keys while no touch screen is in use.
TEST(Options, TheSideChosenInTheTutorialIsTheOneTheHudAndTheOptionsShow) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        vxtest::ScratchDir dir("tutorial-side");
        {
            vx::WorldOptions o;
            o.prefsDir = dir.path;
            vx::World w(o);
            levelstart::selectScene(w, "Classic_1");
            ASSERT_TRUE(vx::loadSceneNow(w, "Classic_1"));
            // The other side first, so that each case changes it.
            w.service<vx::PrefsService>().store().setInt("JOY_LEFT", right ? 0 : 1);
            w.advanceFrames(2);
            ASSERT_EQ(w.findObjectsOfType<TutorialManager>().size(), 1u);
            TutorialManager* tutorial = w.findObjectsOfType<TutorialManager>().front();
            EXPECT_TRUE(tutorial->keysTip->activeInHierarchy()) << "no touch screen: the keys show";
            w.service<vx::Input>().setTouchScreen(true);
            w.advanceFrames(1);
            EXPECT_FALSE(tutorial->keysTip->activeSelf());

            w.find("canvasTutorial/Card/" + std::string(right ? "Right" : "Left"))->getComponent<vx::Button>()->click();
            GUIScreenSpace* hud = GUIScreenSpace::Instance(w);
            EXPECT_EQ(hud->canvasJoyRight->activeSelf(), right);
            EXPECT_EQ(hud->canvasJoyLeft->activeSelf(), !right);
            EXPECT_EQ(tutorial->btnRight->color, right ? tutorial->colorChosen : tutorial->colorOther);
            EXPECT_EQ(tutorial->btnLeft->color, right ? tutorial->colorOther : tutorial->colorChosen);
            // The pause panel's side buttons show it too.
            GUIManager* gui = GUIManager::inScene(w);
            ASSERT_TRUE(gui && gui->btnJoyLeft && gui->btnJoyRight);
            EXPECT_EQ(gui->btnJoyRight->getComponent<vx::Image>()->color, right ? gui->colorChosen : gui->colorOther);
            EXPECT_EQ(gui->btnJoyLeft->getComponent<vx::Image>()->color, right ? gui->colorOther : gui->colorChosen);
            tutorial->NeverShowAgain();
            w.advanceFrames(1);
        }
        MenuWorld m({2026, 3, 10}, dir.path);
        m.back();
        m.click("MenuCanvas/Home/Options");
        auto* options = m.w().find("OverlayCanvas/Options")->getComponent<OptionManager>();
        EXPECT_EQ(options->isJoyRight, right);
        EXPECT_EQ(options->btnRight->color, right ? options->colorChosen : options->colorOther);
        EXPECT_EQ(options->btnLeft->color, right ? options->colorOther : options->colorChosen);
        EXPECT_NE(options->colorChosen, options->colorOther);
    }
}

// Every line of the tutorial is drawn inside its card at the menu's picture
// sizes and at a phone's 915x412: the drawn text no wider than its box, the
// box inside the card, the card on the screen.
TEST(Tutorial, TheCardHoldsEveryLineAtEachScreenSize) {
    struct Size {
        int w, h;
    } sizes[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {915, 412}};
    const auto box = [](vx::GameObject& o, float& left, float& right, float& bottom, float& top) {
        vx::Vec2 c[4];
        o.getComponent<vx::RectTransform>()->worldCorners(c);
        left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        vxtest::ScratchDir dir("tutorial-card");
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        vx::World w(o);
        ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(size.w, size.h));
        levelstart::selectScene(w, "Classic_1");
        ASSERT_TRUE(vx::loadSceneNow(w, "Classic_1"));
        w.advanceFrames(2);
        vx::GameObject* card = w.find("canvasTutorial/Card");
        ASSERT_TRUE(card && card->activeInHierarchy());
        float cl, cr, cb, ct;
        box(*card, cl, cr, cb, ct);
        EXPECT_TRUE(cl >= 0 && cb >= 0 && cr <= size.w && ct <= size.h) << cl << " " << cr << " " << cb << " " << ct;
        const float pixelsPerUnit = (cr - cl) / card->getComponent<vx::RectTransform>()->size().x;
        int lines = 0;
        for (vx::Text* text : w.findObjectsOfType<vx::Text>()) {
            vx::GameObject* at = &text->gameObject();
            bool inCard = false;
            for (vx::GameObject* up = at->parentObject(); up && !inCard; up = up->parentObject()) inCard = up == card;
            if (!inCard || !at->activeInHierarchy()) continue;
            SCOPED_TRACE(text->text);
            ++lines;
            float l, r, b, t;
            box(*at, l, r, b, t);
            EXPECT_LE(text->preferredSize().x * pixelsPerUnit, r - l + 1) << "wider than its box";
            EXPECT_TRUE(l >= cl && r <= cr && b >= cb && t <= ct) << "outside the card";
        }
        EXPECT_GE(lines, 8);  // title, the tips, the side, four button captions
    }
}

}  // namespace
