// The program's batch of headless runs: the same lines whatever the number of
// threads, and a batch leaves the preference store as it found it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/prefs/prefs.h"
#include "support/scratch.h"

namespace {

std::string output(const std::string& args) {
    const std::string cmd = std::string(VORLIX_BINARY) + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
    return out;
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
        if (won) EXPECT_GT(stars, 0) << line;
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

}  // namespace
