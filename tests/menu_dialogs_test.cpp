// The shared dialogs: the state each restores, acceptance after the restore,
// the back key, one instance across scene loads; the rating page, the share
// text, the tap sound and the capture aid's file names.
#include <gtest/gtest.h>

#include "menu/Cmh.h"
#include "menu/Confirmation.h"
#include "platform/audio/audio_source.h"
#include "support/menu_world.h"

namespace {

using vxtest::MenuWorld;

TEST(Dialogs, EachRestoresTheStateItFound) {
    MenuWorld m;
    m.back();
    m.click("MenuCanvas/Home/Shop");
    ASSERT_EQ(m.state(), GameState::boosters);
    Confirmation& d = *Confirmation::me(m.w());

    // Accepting restores the state before the action runs: an action that
    // opens another dialog saves the restored state.
    GameState seen = GameState::none;
    d.Request("Buy?", [&] {
        seen = m.state();
        d.Alert();
    });
    EXPECT_EQ(m.state(), GameState::confirmation);
    EXPECT_TRUE(m.shown("Dialogs/Question"));
    d.Accept();
    EXPECT_EQ(seen, GameState::boosters);
    EXPECT_EQ(m.state(), GameState::alert);
    EXPECT_FALSE(m.shown("Dialogs/Question"));
    // The rating dialog over the alert returns to the state under the alert.
    d.rateUsOpen();
    EXPECT_EQ(m.state(), GameState::rateUs);
    m.back();
    EXPECT_EQ(m.state(), GameState::boosters);
    EXPECT_FALSE(m.shown("Dialogs/RateUs"));

    // The back key declines a question: the action does not run.
    bool ran = false;
    d.Request("Sure?", [&] { ran = true; });
    m.back();
    EXPECT_FALSE(ran);
    EXPECT_EQ(m.state(), GameState::boosters);
    EXPECT_TRUE(m.shown("OverlayCanvas/Shop")) << "the menu left the dialog state to the dialog";

    // The video dialogs look through a dialog state too.
    d.Alert();
    d.videofailed();
    EXPECT_EQ(m.state(), GameState::videoFailed);
    EXPECT_TRUE(m.shown("Dialogs/VideoFailed"));
    m.back();
    EXPECT_EQ(m.state(), GameState::boosters);
    d.loading_video();
    EXPECT_EQ(m.state(), GameState::loadingVideo);
    d.timer = 0.5f;
    m.seconds(0.6);
    EXPECT_TRUE(m.shown("Dialogs/LoadingVideo")) << "shown when the wait's timer runs out";
    m.back();
    EXPECT_EQ(m.state(), GameState::boosters);
    EXPECT_FALSE(m.shown("Dialogs/LoadingVideo"));
}

TEST(Dialogs, OneInstanceAcrossScenesRatingShareAndTap) {
    MenuWorld m;
    Confirmation* first = Confirmation::me(m.w());
    m.reload({2026, 3, 10});
    EXPECT_EQ(Confirmation::me(m.w()), first);
    int copies = 0;
    for (vx::GameObject* o : m.w().roots()) copies += o->name() == "Dialogs" && !o->isDestroying();
    EXPECT_EQ(copies, 1);

    vx::Device& device = m.w().service<vx::Device>();
    m.back();
    m.click("MenuCanvas/Home/Rate");
    EXPECT_EQ(m.state(), GameState::rateUs);
    m.click("Dialogs/RateUs/Card/Rate");
    EXPECT_EQ(m.state(), GameState::home);
    const std::string page =
        "https://play.google.com/store/apps/details?id=" + std::string(vx::Device::appIdentifier()) + "&hl=en";
    ASSERT_EQ(device.openedURLs().size(), 1u);
    EXPECT_EQ(device.openedURLs()[0], page);

    m.click("MenuCanvas/Home/Share");
    ASSERT_EQ(device.shares().size(), 1u);
    EXPECT_EQ(device.shares()[0].subject, vx::Device::productName());
    EXPECT_EQ(device.shares()[0].text, "Join the advature of vorlix  " + page);

    // The tap plays only while interface sounds are on.
    vx::AudioSource* tap = first->asc.get();
    ASSERT_NE(tap, nullptr);
    tap->stop();  // the buttons' own taps
    StartManager::allow_sound(m.w()) = false;
    Confirmation::Tap(m.w());
    EXPECT_FALSE(tap->isPlaying());
    StartManager::allow_sound(m.w()) = true;
    Confirmation::Tap(m.w());
    EXPECT_TRUE(tap->isPlaying());
}

TEST(Dialogs, CaptureAidNamesItsFilesByFrame) {
    EXPECT_EQ(Cmh::shotName("ScreenshotFolder", 120), "ScreenshotFolder/0120 shot.png");
    EXPECT_EQ(Cmh::shotName("a/b", 12345), "a/b/12345 shot.png");
    vxtest::ScratchDir dir("cmh");
    vx::World w;
    const std::string folder = (dir.path / "shots" / "deep").string();
    ASSERT_TRUE(vx::loadSceneFromString(
        w,
        R"({"objects": [{"name": "Aid", "components": [{"type": "Cmh", "snap": true, "folder": ")" + folder +
            R"("}]}]})",
        "cmh"));
    w.advanceFrames(61, 1.0f / 60.0f);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Every 0.5 s of game time at 60 frames a second: every 30 frames.
    const auto shots = w.service<vx::Device>().takeScreenshotRequests();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], Cmh::shotName(folder, 30));
    EXPECT_EQ(shots[1], Cmh::shotName(folder, 60));
}

}  // namespace
