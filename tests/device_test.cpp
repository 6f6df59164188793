/*
 * Drives the device service of a world without a window through sharing, opening addresses, making
 * folders, reading the date and queueing screenshots. Each test gets a fresh world, scratch folder
 * and log capture from the fixture, so recorded shares, opened addresses and warnings start empty.
 * Calls go in through the service, and the results are read back from its records, from the disk
 * or from the captured log. Refused requests are expected to return false and leave a warning, not
 * an error. Time passes only when a test advances the world.
 */
#include "platform/device/device.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A headless world's device, a scratch folder and a record of warning lines.
class DeviceTest : public ::testing::Test {
protected:
    vx::Device& device() { return w.service<vx::Device>(); }

    vx::World w;
    vxtest::ScratchDir scratch_{"device"};
    vxtest::LogCapture log_;
    // These references bind to members of the two helpers above, so they have to be declared after
    // them: members are initialised in the order of declaration.
    const fs::path& dir_ = scratch_.path;
    std::vector<std::string>& warnings_ = log_.warnings;
    std::vector<std::string>& errors_ = log_.errors;
};

TEST_F(DeviceTest, ShareKeepsTheTextAndShowsANoticeForAWhile) {
    EXPECT_FALSE(device().notice());
    // Moves the clock away from zero, so a notice time that was never set could not match by
    // chance.
    w.advanceSeconds(1.0);
    device().share("Vorlix", "Join the fun  https://example.com/?id=com.vorlix.game&hl=en");
    ASSERT_EQ(device().shares().size(), 1u);
    EXPECT_EQ(device().shares()[0].subject, "Vorlix");
    // The text must come back unchanged, with its double space and the query part of the address.
    EXPECT_EQ(device().shares()[0].text, "Join the fun  https://example.com/?id=com.vorlix.game&hl=en");
    auto n = device().notice();
    ASSERT_TRUE(n);
    EXPECT_NE(n->text.find("clipboard"), std::string::npos);
    EXPECT_DOUBLE_EQ(n->shownAt, w.time().realtimeSinceStartup());
    // The notice counts real time: it also goes away while the game is frozen.
    w.time().setTimeScale(0);
    // Stops 0.1 seconds before the limit; the next step of 0.2 ends 0.1 seconds past it.
    w.advanceSeconds(vx::Device::kNoticeSeconds - 0.1);
    EXPECT_TRUE(device().notice());
    w.advanceSeconds(0.2);
    EXPECT_FALSE(device().notice());
}

TEST_F(DeviceTest, OpenURLTakesOnlyWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched whatever its case. Refused are other schemes, text that looks like a
    // command option, an empty string, and a web address with a line break in it, so a good start
    // alone is not enough.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.vorlix.game&hl=en", true},
        {"HTTP://example.com", true},
        {"mailto:team@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/\n; rm -rf ~", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so the count below belongs to this address alone.
        warnings_.clear();
        EXPECT_EQ(device().openURL(c.url), c.opened);
        EXPECT_EQ(warnings_.size(), c.opened ? 0u : 1u);
        if (c.opened) expected.emplace_back(c.url);
    }
    // Holds the accepted addresses in call order and exactly as given, so the upper-case scheme is
    // not rewritten.
    EXPECT_EQ(device().openedURLs(), expected);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DeviceTest, CreateDirectoryMakesMissingParents) {
    const fs::path nested = dir_ / "ScreenshotFolder" / "a" / "b";
    EXPECT_TRUE(device().createDirectory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(device().createDirectory(nested.string())) << "an existing folder is fine";
    EXPECT_TRUE(warnings_.empty());

    // A plain file takes the name, so no folder can be made at that path or below it. Each of the
    // two attempts fails with one warning, which makes 2.
    std::ofstream(dir_ / "plain") << "x";
    EXPECT_FALSE(device().createDirectory((dir_ / "plain").string()));
    EXPECT_FALSE(device().createDirectory((dir_ / "plain" / "under").string()));
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DeviceTest, DateOverrideReplacesTheClockUntilCleared) {
    const vx::LocalDate today = device().localDate();
    // The real clock can be checked only for plausible ranges; exact values need the override.
    EXPECT_GE(today.year, 2024);
    EXPECT_TRUE(today.month >= 1 && today.month <= 12);
    EXPECT_TRUE(today.day >= 1 && today.day <= 31);
    // A leap day, which has to come back as it is and not roll over into March.
    device().setDateOverride(vx::LocalDate{2024, 2, 29});
    EXPECT_EQ(device().localDate(), (vx::LocalDate{2024, 2, 29}));
    // An empty optional removes the override and brings the clock's date back.
    device().setDateOverride(std::nullopt);
    EXPECT_EQ(device().localDate(), today);
}

TEST_F(DeviceTest, ScreenshotRequestsWaitForTheRendererInOrder) {
    device().captureScreenshot("ScreenshotFolder/0030 shot.png");
    device().captureScreenshot("ScreenshotFolder/0060 shot.png");
    EXPECT_TRUE(device().screenshotPending());
    // Taking the requests also empties the queue, so a second call returns nothing.
    EXPECT_EQ(device().takeScreenshotRequests(),
              (std::vector<std::string>{"ScreenshotFolder/0030 shot.png", "ScreenshotFolder/0060 shot.png"}));
    EXPECT_FALSE(device().screenshotPending());
    EXPECT_TRUE(device().takeScreenshotRequests().empty());

    // Nobody takes them: the queue keeps the newest and warns once.
    const int n = static_cast<int>(vx::Device::kMaxPendingScreenshots) + 4;
    for (int i = 0; i < n; ++i) device().captureScreenshot(std::to_string(i) + ".png");
    const auto kept = device().takeScreenshotRequests();
    ASSERT_EQ(kept.size(), vx::Device::kMaxPendingScreenshots);
    EXPECT_EQ(kept.front(), "4.png");
    EXPECT_EQ(kept.back(), std::to_string(n - 1) + ".png");
    // Four requests were dropped, but the warning comes once and not for each of them.
    EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
