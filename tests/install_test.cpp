// The program as an installed game: where it finds its assets, the version it
// reports and shows, and the option list the README documents.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/asset_dir.h"
#include "app/options.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/ui/graphic.h"
#include "platform/ui/version_label.h"
#include "support/program.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Each case runs the search for one binary location in the same scratch tree. An asset folder
// counts only if it holds build.json, and the source assets may be used only by a binary inside
// the build folder.
TEST(AssetDir, FoundBesideTheBinaryOrInTheBuildTreeOnly) {
    vxtest::ScratchDir dir("assetdir");
    const fs::path source = dir.path / "src" / "assets";
    dir.write("src/assets/build.json", "{}");
    dir.write("prefix/share/vorlix/assets/build.json", "{}");
    dir.write("prefix/bin/vorlix", "");
    dir.write("empty/share/vorlix/assets/scenes/Start.json", "{}");  // a folder, but no game
    dir.write("empty/bin/vorlix", "");
    dir.write("build/vorlix", "");
    dir.write("elsewhere/vorlix", "");

    struct Case {
        const char* what;
        fs::path executable;
        fs::path expected;  // empty: not found
    };
    const Case cases[] = {
        {"installed prefix", dir.path / "prefix/bin/vorlix", dir.path / "prefix/share/vorlix/assets"},
        {"binary in its build folder", dir.path / "build/vorlix", source},
        {"binary copied elsewhere", dir.path / "elsewhere/vorlix", {}},
        {"prefix without build.json", dir.path / "empty/bin/vorlix", {}},
        {"unknown own path", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second field is relative to the binary's folder: prefix/bin plus
        // ../share/vorlix/assets gives prefix/share/vorlix/assets. The last two form a pair, the
        // build folder and the source assets that go with it.
        app::AssetSearch search{c.executable, "../share/vorlix/assets", dir.path / "build", source};
        std::string error;
        auto found = app::findAssetDir(search, error);
        if (c.expected.empty()) {
            // gtest evaluates the streamed text only when the check fails, which here means found
            // holds a value, so reading *found is valid.
            EXPECT_FALSE(found) << *found;
            EXPECT_NE(error.find("cannot find the game's assets"), std::string::npos) << error;
            EXPECT_NE(error.find("--assets"), std::string::npos) << error;
            // A failed search must not mention the source tree, which would show that it was tried
            // for a binary outside the build folder.
            EXPECT_EQ(error.find(source.string()), std::string::npos) << "looked in the source tree: " << error;
        } else {
            ASSERT_TRUE(found) << error;
            // Compares the folders on disk and not their spelling, so a result that still contains
            // bin/../share passes.
            EXPECT_TRUE(fs::equivalent(*found, c.expected)) << *found;
        }
    }
}

std::string programOutput(const std::string& args) {
    // The redirect folds stderr into the captured text, so a stray warning also breaks the exact
    // comparisons made by the callers.
    const testsupport::ProgramRun r = testsupport::runProgram(args, "2>&1");
    // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_EQ(r.status, 0) << args;
    return r.out;
}

TEST(Version, ProgramPrintsTheProjectVersion) {
    EXPECT_EQ(programOutput("--version"), std::string("vorlix ") + VORLIX_VERSION + "\n");
}

TEST(Version, LabelWritesTheVersionIntoItsText) {
    vxtest::LogCapture log;
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"json({"objects":[
        {"name":"Shown","components":[{"type":"Text","text":"old"},
                                      {"type":"VersionLabel","format":"Vorlix {version} ({version})"}]},
        {"name":"Alone","components":[{"type":"VersionLabel"}]}]})json"));
    w.advanceFrames(1);
    const std::string v = VORLIX_VERSION;
    // The placeholder stands twice in the format, so replacing only the first one fails.
    EXPECT_EQ(w.find("Shown")->getComponent<vx::Text>()->text, "Vorlix " + v + " (" + v + ")");
    // A label without a Text beside it has nowhere to write and gives one warning that names its
    // object. The exact count also shows that the label on Shown stays quiet.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("Alone"), std::string::npos) << log.warnings[0];
}

TEST(Version, MenuShowsIt) {
    vxtest::LogCapture log;
    vx::World w;
    ASSERT_TRUE(vx::loadSceneNow(w, "Start"));
    w.advanceFrames(1);
    bool shown = false;
    // The whole text must equal v plus the version; a longer text that merely contains it does not
    // count.
    for (vx::Text* t : w.findObjectsOfType<vx::Text>()) shown |= t->text == std::string("v") + VORLIX_VERSION;
    EXPECT_TRUE(shown) << "no text on the menu reads v" << VORLIX_VERSION;
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The options a text names: every "--word" in it.
std::set<std::string> optionsIn(const std::string& text) {
    // A set, so an option named several times counts once and order does not matter.
    std::set<std::string> out;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        // A name runs over lowercase letters and hyphens: "[--seconds N]" yields "--seconds",
        // ending at the space. The cast is needed because islower is undefined for negative char
        // values, which non-ASCII text can produce.
        std::size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
        // Skips a "--" with no name after it, such as a dash in prose.
        if (end > at + 2) out.insert(text.substr(at, end - at));
    }
    return out;
}

TEST(Help, ReadmeListsExactlyTheOptionsOfHelp) {
    std::ifstream in(fs::path(VORLIX_TEST_DIR) / ".." / "README.md");
    ASSERT_TRUE(in);
    std::stringstream s;
    s << in.rdbuf();
    const std::string readme = s.str();
    // The synopsis: the indented "vorlix [...]" lines under "## The program".
    const auto section = readme.find("## The program");
    ASSERT_NE(section, std::string::npos);
    const auto start = readme.find("    vorlix ", section);
    ASSERT_NE(start, std::string::npos);
    // The synopsis ends at the first blank line. Without one, end is npos and substr stops at the
    // end of the text.
    const auto end = readme.find("\n\n", start);
    const std::string synopsis = readme.substr(start, end - start);

    EXPECT_EQ(optionsIn(synopsis), optionsIn(app::usage()))
        << "the README's synopsis and --help name different options:\n"
        << synopsis << "\n"
        << app::usage();
    // Ties the program's real output to usage(), so the comparison above holds for what --help
    // prints.
    EXPECT_EQ(programOutput("--help"), app::usage());
}

}  // namespace

// scripts/install-deps while another apt holds the package locks: a fake
// apt-get (first on PATH, with a dpkg-query that finds nothing installed and
// an id of root) reports the lists lock held for the first `busy` updates and
// the dpkg lock held for an install that would not wait for it.
TEST(InstallDeps, WaitsForAnotherAptsLocks) {
    struct Case {
        const char* name;
        int busy;  // updates refused for the lock
        bool succeeds;
    };
    // Refusing 100 updates is far more than the script can try before its timeout, so the lock
    // counts as held for good.
    const Case cases[] = {{"lock free", 0, true}, {"lock released after two tries", 2, true},
                          {"lock held past the timeout", 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::ScratchDir dir("install-deps");
        const fs::path bin = dir.path / "bin";
        const fs::path log = dir.path / "apt.log";
        const std::string lockHeld = "echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 7 (apt-get)' >&2; exit 100";
        dir.write("bin/dpkg-query", "#!/bin/sh\nexit 1\n");
        dir.write("bin/id", "#!/bin/sh\necho 0\n");
        // The fake sleep returns at once, so the waits between tries cost the test no real time.
        dir.write("bin/sleep", "#!/bin/sh\nexit 0\n");
        // Each call is logged before it is judged, so n includes the current one: with busy at 2,
        // updates 1 and 2 are refused and the third passes. Log lines carry no padding, so "
        // update " is counted only when other arguments stand on both sides of it. The [[ ]]
        // pattern test needs bash, not sh.
        dir.write("bin/apt-get",
                  "#!/bin/bash\necho \"$*\" >> '" + log.string() + "'\n"
                  "case \" $* \" in\n"
                  "  *' update '*) n=$(grep -c ' update ' '" + log.string() + "')\n"
                  "    [ \"$n\" -gt " + std::to_string(c.busy) + " ] || { " + lockHeld + "; } ;;\n"
                  "  *' install '*) [[ \"$*\" == *DPkg::Lock::Timeout=* ]] || { " + lockHeld + "; } ;;\n"
                  "esac\nexit 0\n");
        // The shell runs a tool from PATH only if it is executable.
        for (const char* tool : {"dpkg-query", "id", "sleep", "apt-get"})
            fs::permissions(bin / tool, fs::perms::owner_all, fs::perm_options::add);
        // The fakes come first and hide the system's tools, while /usr/bin and /bin still supply
        // the rest, such as grep and bash.
        const std::string command = "PATH='" + bin.string() + ":/usr/bin:/bin' VORLIX_APT_LOCK_TIMEOUT=20 '" +
                                    std::string(VORLIX_TEST_DIR) + "/../scripts/install-deps' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status == 0, c.succeeds) << status;
        std::ifstream in(log);
        std::stringstream calls;
        calls << in.rdbuf();
        const std::string text = calls.str();
        const auto count = [&](const std::string& what) {
            std::size_t n = 0;
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        // Timeout 20 s in 5 s steps: the first try and four more.
        EXPECT_EQ(count(" update "), c.succeeds ? static_cast<std::size_t>(c.busy + 1) : 5u);
        // When the updates run out of time the script must stop before it tries to install.
        EXPECT_EQ(count(" install "), c.succeeds ? 1u : 0u);
    }
}

// The browser page passes its URL parameters as options: those the program
// does not know are set aside (with their value) instead of stopping it;
// the desktop still refuses them.
TEST(Options, UnknownPageParametersAreSetAsideNotFatal) {
    const std::vector<std::string> args = {"--assets",   "/assets", "--utm_source", "share",   "--scene",
                                           "Classic_1", "--fbclid",  "--autoplay",  "--seconds", "30"};
    std::string error;
    // Without a list for ignored options, the first unknown one ends the parse.
    EXPECT_FALSE(app::parseOptions(args, error));
    EXPECT_EQ(error, "unknown option --utm_source");
    std::vector<std::string> ignored;
    const auto o = app::parseOptions(args, error, &ignored);
    ASSERT_TRUE(o) << error;
    // An unknown option takes the next word as its value unless that word is itself an option:
    // "share" goes with --utm_source, but --fbclid is followed by --autoplay, which must still
    // take effect.
    EXPECT_EQ(ignored, (std::vector<std::string>{"--utm_source share", "--fbclid"}));
    EXPECT_EQ(o->scene, "Classic_1");
    EXPECT_TRUE(o->autoplay);
    EXPECT_DOUBLE_EQ(o->seconds.value_or(0), 30.0);
    // A known option's bad value is still an error.
    EXPECT_FALSE(app::parseOptions({"--seconds", "soon", "--x", "1"}, error, &ignored));
    // rfind with position 0 can match only at the start, so this is a prefix test. The error must
    // concern --seconds even though the list is given and an unknown --x follows.
    EXPECT_EQ(error.rfind("--seconds takes a number of seconds", 0), 0u) << error;
}
