// The program's batch of headless runs: the same lines whatever the number of
// threads, and a batch leaves the preference store as it found it.
#include <gtest/gtest.h>

#include "app/frame_stats.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs.h"
#include "support/program.h"
#include "support/scratch.h"

namespace {

std::string output(const std::string& args) {
    const testsupport::ProgramRun r = testsupport::runProgram(args);
    EXPECT_EQ(r.status, 0) << args;
    return r.out;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Runner, ParallelBatchPrintsTheSameLinesAsOneThread) {
    vxtest::ScratchDir prefs("batch-prefs");
    const auto store = prefs.path / "prefs.json";
    {
        vx::Prefs p(prefs.path);
        p.setInt("currency", 2000);
        ASSERT_TRUE(p.save());
    }
    const std::string before = readAll(store);

    const std::string common = "--headless --scene Duel --autoplay --runs 50 --prefs-dir " + prefs.path.string();
    const std::string one = output(common + " --jobs 1");
    const std::string many = output(common + " --jobs 8");
    EXPECT_EQ(one, many);

    // Fifty run lines, one per seed and in seed order, and seeds make different fights.
    std::istringstream lines(one);
    std::set<std::string> fights;
    int runs = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("run scene=Duel ", 0) != 0) continue;
        EXPECT_NE(line.find(" seed=" + std::to_string(runs + 1) + " "), std::string::npos) << line;
        fights.insert(line.substr(line.find(" frames=")));
        ++runs;
    }
    EXPECT_EQ(runs, 50);
    EXPECT_GT(fights.size(), 10u);
    // The runs read the store but none wrote it, and nothing was left beside it.
    EXPECT_EQ(readAll(store), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(prefs.path), {}), 1);
}

// The number after `key=` in a run line (-1 when absent).
int field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 2);
}

std::string runLine(const std::string& out) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("run ", 0) == 0) return line;
    return "";
}

TEST(Runner, AutoplayedLevelReportsTheGamesVerdictAndKeepsItAcrossRuns) {
    vxtest::ScratchDir prefs("verdict-prefs");
    const std::string common = "--headless --scene Classic_1 --autoplay --prefs-dir " + prefs.path.string();
    int coins = 0;
    for (int seed : {3, 4}) {
        SCOPED_TRACE(seed);
        const std::string line = runLine(output(common + " --seed " + std::to_string(seed)));
        ASSERT_NE(line.find(" winner="), std::string::npos) << line;
        const bool won = line.find(" winner=player ") != std::string::npos;
        ASSERT_TRUE(won || line.find(" winner=enemy ") != std::string::npos) << "the game decided: " << line;
        const int paid = field(line, "coins");
        const int stars = field(line, "stars");
        EXPECT_EQ(paid > 0, won) << line;
        if (won) {
            EXPECT_GT(stars, 0) << line;
        }
        coins += paid;
        // What the run paid and earned is in the store the next run reads;
        // the stars are the level's best so far.
        vx::Prefs p(prefs.path);
        EXPECT_EQ(p.getInt("currency"), coins);
        const int best = p.getInt("Classic1");
        EXPECT_EQ(best >= 1 && best <= 3 ? best : 0, stars) << line;
        EXPECT_EQ(p.getString("MODE_CONTINUE"), "Classic");
        EXPECT_EQ(p.getInt("LEVEL_CONTINUE"), 1);
    }
}

// A run of the program: exit status, standard output and error lines.
struct Ran {
    int status = -1;
    std::string out, err;
};

Ran ran(const std::string& args, const std::filesystem::path& errFile) {
    Ran r;
    const testsupport::ProgramRun run = testsupport::runProgram(args, "2>" + errFile.string());
    r.status = run.status;
    r.out = run.out;
    r.err = readAll(errFile);
    return r;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The store is read when the game starts, even in a scene that never asks for
// it: a bad file is set aside as it was, reported in one line, and the game
// plays on from defaults.
TEST(Runner, BadPreferenceFileAtStartIsSetAsideAndReportedOnce) {
    const std::vector<std::pair<const char*, std::string>> table = {
        {"truncated", R"({"version": 1, "values": {"MUSIC": {"int": 0}, "curr)"},
        {"zero-length", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)},
        {"wrong types", R"({"version": 1, "values": {"MUSIC": {"int": "off"}}})"},
    };
    for (const auto& [name, content] : table) {
        SCOPED_TRACE(name);
        vxtest::ScratchDir prefs("start-prefs");
        {
            std::ofstream(prefs.path / "prefs.json", std::ios::binary) << content;
        }
        const Ran r = ran("--headless --scene Start --frames 3 --prefs-dir " + prefs.path.string(),
                          prefs.path / "stderr.txt");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(countOf("\n" + r.err, "\nerror: prefs: "), 1) << r.err;
        EXPECT_EQ(countOf("\n" + r.err, "\nerror: "), 1) << r.err;
        EXPECT_NE(r.out.find("vorlix: 1 scene(s), 3 frames, 1 error(s)"), std::string::npos) << r.out;
        EXPECT_EQ(readAll(prefs.path / "prefs.json.corrupt"), content);
    }
}

// A build list that names no scene gives nothing to run: an error, never a
// clean exit of 0 scenes.
TEST(Runner, AllScenesOfAnEmptyBuildListIsAnError) {
    vxtest::ScratchDir dir("empty-build-list");
    dir.write("assets/build.json", R"({"scenes": []})");
    const Ran r = ran("--headless --all-scenes --frames 3 --assets " + (dir.path / "assets").string() +
                          " --prefs-dir " + (dir.path / "prefs").string(),
                      dir.path / "stderr.txt");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("error: --all-scenes: the build list"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("names no scene"), std::string::npos) << r.err;
}

TEST(Runner, StatsPrintsFrameTimePercentilesOfSimulationAndDraw) {
    vxtest::ScratchDir prefs("stats-prefs");
    const Ran r = ran("--headless --scene Start --frames 20 --stats --prefs-dir " + prefs.path.string(),
                      prefs.path / "stderr.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("stats ");
    ASSERT_NE(at, std::string::npos) << r.out;
    int frames = 0;
    double v[6] = {};
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "stats frames=%d sim_ms p50=%lf p99=%lf max=%lf draw_ms p50=%lf p99=%lf max=%lf",
                          &frames, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
              7)
        << r.out;
    EXPECT_EQ(frames, 20);
    for (int part : {0, 3}) {
        EXPECT_LE(v[part], v[part + 1]);
        EXPECT_LE(v[part + 1], v[part + 2]);
    }
    EXPECT_GT(v[3], 0.0) << "headless --stats draws every frame";
}

// The hitch count of --stats: whole frames (simulation plus draw) longer
// than twice the median whole frame.
TEST(Runner, StatsCountsFramesOverTwiceTheMedian) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> frames;  // sim, draw (ms)
        std::size_t hitches;
    } cases[] = {
        {"steady frames", {{1, 2}, {1, 2}, {1, 2}}, 0},
        {"one frame at exactly twice is not a hitch", {{1, 2}, {1, 2}, {2, 4}}, 0},
        {"a long draw", {{1, 2}, {1, 2}, {1, 2}, {1, 9}}, 1},
        {"a long simulation and a long draw", {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {7, 2}, {1, 7}}, 2},
        {"no frames", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::FrameTimes t;
        for (auto [sim, draw] : c.frames) t.add(sim / 1e3, draw / 1e3);
        EXPECT_EQ(t.hitches(), c.hitches);
        const std::string s = t.summary();
        EXPECT_NE(s.find(" over_2x_p50=" + std::to_string(c.hitches)), std::string::npos) << s;
    }
}

// One world plays the whole build list: each scene is loaded by the end of
// the one before it, in build order, and every scene ends.
TEST(Runner, SceneChainPlaysTheBuildListInOrderInOneWorld) {
    std::ifstream in(std::filesystem::path(VORLIX_ASSET_DIR) / "build.json");
    const auto scenes = nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
    ASSERT_FALSE(scenes.empty());
    vxtest::ScratchDir prefs("chain-prefs");
    const Ran r = ran("--headless --autoplay --scene-chain 2 --seconds 2 --prefs-dir " + prefs.path.string(),
                      prefs.path / "stderr.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> played;
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("chain lap=", 0) == 0) played.push_back(l.substr(0, l.find(" frames=")));
    std::vector<std::string> expected;
    for (int lap : {1, 2})
        for (const std::string& s : scenes) expected.push_back("chain lap=" + std::to_string(lap) + " scene=" + s);
    EXPECT_EQ(played, expected) << r.out;
    EXPECT_NE(r.out.find("vorlix: " + std::to_string(2 * scenes.size()) + " scene(s) in one world"),
              std::string::npos);
}

}  // namespace
