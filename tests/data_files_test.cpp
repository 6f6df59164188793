// The files the game reads, all through one path: settings files nested too
// deep or holding huge values give one bounded error line (no stack
// overflow, no megabyte of JSON in the log), and a pipe or a folder in place
// of a file is refused without blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/json_file.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "support/scratch.h"

namespace {

std::string deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

}  // namespace

TEST(DataFiles, SettingsNestedTooDeepOrHoldingHugeValuesGiveBoundedErrorLines) {
    const std::string huge(1 << 20, 'k');
    struct Case {
        const char* file;
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"input.json", deep(200000), "input.json: /axes: expected an object"},
        {"input.json", R"({"axes": {"H": {"negative": [)" + deep(200000) + "]}}}", "unknown key an array of 1 value"},
        {"input.json", R"({"axes": {"H": {"negative": [")" + huge + R"("]}}})", "unknown key \"kkkk"},
        {"physics.json", R"({"ignore": [[)" + deep(200000) + ", 0]]}", "unknown layer an array of 1 value"},
        {"physics.json", R"({"collide": [[")" + huge + R"(", 0]]})", "unknown layer \"kkk"},
        {"audio/synth.json", R"({"clips": {"hit": {"notes": [{"include": )" + deep(200000) + "}]}}}",
         "no one-off clip named an array of 1 value"},
        {"audio/synth.json", R"({"clips": {"hit": {"notes": [{"wave": ")" + huge + R"("}]}}})", "unknown wave \"kkk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.says);
        vxtest::ScratchDir assets("deep-settings");
        assets.write(c.file, c.text);
        vxtest::LogCapture log;
        vx::World w(assets.assets());
        w.service<vx::Input>();
        w.service<vx::Physics>();
        vx::loadAudioClip(w, "synth:hit");
        // The synth clip is missing where another file is tested.
        const std::string* line = nullptr;
        for (const std::string& l : log.errors)
            if (l.find(c.says) != std::string::npos) line = &l;
        ASSERT_NE(line, nullptr) << (log.errors.empty() ? "no error line" : log.errors[0]);
        EXPECT_LT(line->size(), 400u) << line->substr(0, 400);
    }
}

TEST(DataFiles, PipesAndFoldersInPlaceOfAFileAreRefusedAtOnce) {
    vxtest::ScratchDir assets("not-files");
    ASSERT_EQ(::mkfifo((assets.path / "physics.json").c_str(), 0600), 0);
    std::filesystem::create_directories(assets.path / "scenes" / "Folder.json");
    std::filesystem::create_directories(assets.path / "resources");
    ASSERT_EQ(::mkfifo((assets.path / "resources" / "Pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((assets.path / "scenes" / "Pipe.json").c_str(), 0600), 0);
    vxtest::LogCapture log;
    vx::World w(assets.assets());
    EXPECT_TRUE(w.settings("physics.json").is_null());
    EXPECT_FALSE(vx::loadSceneNow(w, "Pipe"));
    EXPECT_FALSE(vx::loadSceneNow(w, "Folder"));
    EXPECT_EQ(vx::instantiateResource(w, "Pipe"), nullptr);
    ASSERT_EQ(log.errors.size(), 4u);
    for (const std::string& line : log.errors) EXPECT_NE(line.find("not a regular file"), std::string::npos) << line;

    // The reader's own limit: a longer file is refused, not read.
    assets.write("big.json", std::string(100, ' ') + "{}");
    std::string text, why;
    EXPECT_EQ(vx::files::readText(assets.path / "big.json", text, why, 64), vx::files::ReadStatus::TooLarge);
    EXPECT_EQ(vx::files::readText(assets.path / "big.json", text, why, 102), vx::files::ReadStatus::Ok);
}
