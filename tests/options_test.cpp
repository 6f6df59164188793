// Numbers on the command line: each option refuses what it cannot run
// (not finite, past its stated bound); a batch holds a few results whatever
// its number of runs, and its worker processes fail alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/batch.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "support/scratch.h"

TEST(Options, NumbersThatCannotBeRunAreRefusedWithTheirBound) {
    const std::vector<std::pair<std::vector<std::string>, const char*>> refused = {
        {{"--seconds", "nan"}, "--seconds takes a number of seconds from 0 to 1000000"},
        {{"--seconds", "inf"}, "--seconds takes"},
        {{"--seconds", "-infinity"}, "--seconds takes"},
        {{"--seconds", "1e300"}, "--seconds takes"},
        {{"--runs", "2147483647"}, "--runs takes a whole number from 1 to 1000000"},
        {{"--runs", "0"}, "--runs takes"},
        {{"--runs", "99999999999999999999"}, "--runs takes"},
        {{"--frames", "-1"}, "--frames takes a whole number from 0 to 100000000"},
        {{"--frames", "100000001"}, "--frames takes"},
        {{"--jobs", "100000"}, "--jobs takes a whole number from 1 to 256"},
        {{"--scene-chain", "2147483647"}, "--scene-chain takes a whole number from 1 to 10000"},
    };
    for (const auto& [args, says] : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::string error;
        EXPECT_FALSE(app::parseOptions(args, error));
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
    std::string error;
    auto o = app::parseOptions({"--seconds", "1000000", "--runs", "1000000", "--frames", "0", "--jobs", "256"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->seconds, 1e6);
    EXPECT_EQ(o->runs, 1'000'000);
}

namespace {

int threadsOfThisProcess() {
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// The highest number on the lines of `file` (-1 for none).
int highestIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    int highest = -1;
    for (int n; in >> n;) highest = std::max(highest, n);
    return highest;
}

}  // namespace

// While the first run is slow, the other workers play on only up to the
// look-ahead limit (the finished runs held are bounded, not the count), and
// the results come back in run order: on worker processes, or in a process
// that already runs another thread, one run after another right here.
TEST(Batch, SlowFirstRunHoldsTheOthersWithinTheLookAheadAndLinesStayInOrder) {
    constexpr int kRuns = 3000, kJobs = 4;
    for (const bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "here" : "processes");
        if (!otherThread && threadsOfThisProcess() > 1) {
            GTEST_SKIP() << "an earlier test of this process left a thread running (ctest runs each test alone)";
        }
        vxtest::ScratchDir dir("batch-ahead");
        const std::filesystem::path started = dir.path / "started";
        // Every run notes its number on start, in a file: workers may be
        // other processes, which share no memory with this one.
        std::promise<void> release;
        std::thread other;
        if (otherThread) other = std::thread([done = release.get_future()] { done.wait(); });
        std::vector<int> order;
        std::set<std::string> players;
        vxtest::LogCapture log;
        app::runBatch(
            kRuns, kJobs,
            [&](int i) {
                {
                    std::ofstream(started, std::ios::app) << i << "\n";
                }
                app::RunResult r;
                r.frames = i;
                r.scene = std::to_string(::getpid());
                if (i == 0) {
                    // Long enough for the others to play every run if nothing held them.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    r.seconds = highestIn(started);
                }
                return r;
            },
            [&](int i, const app::RunResult& r) {
                EXPECT_EQ(r.frames, i);
                order.push_back(i);
                players.insert(r.scene);
                if (i == 0) {
                    EXPECT_LT(r.seconds, app::aheadLimit(kJobs) + kJobs);
                }
            });
        if (other.joinable()) release.set_value(), other.join();
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kRuns));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_EQ(highestIn(started), kRuns - 1);
        const std::string here = std::to_string(::getpid());
        if (otherThread) {
            EXPECT_EQ(players, std::set<std::string>{here});
            ASSERT_EQ(log.warnings.size(), 1u);
            EXPECT_NE(log.warnings[0].find("already runs other threads"), std::string::npos) << log.warnings[0];
        } else {
            EXPECT_FALSE(players.contains(here));
            EXPECT_TRUE(log.warnings.empty());
            EXPECT_GT(players.size(), 1u);
            EXPECT_LE(players.size(), static_cast<std::size_t>(kJobs));
        }
    }
}

// A worker process that dies costs its run alone: the run is reported in its
// place with an error line, the others play on, and the lines the workers
// logged come back in run order.
TEST(Batch, AWorkerThatDiesFailsItsRunAloneAndTheLinesStayInOrder) {
    if (threadsOfThisProcess() > 1) GTEST_SKIP() << "an earlier test of this process left a thread running";
    vxtest::LogCapture log;
    std::vector<app::RunResult> results;
    app::runBatch(
        12, 3,
        [](int i) {
            vx::log::warning("playing " + std::to_string(i));
            if (i == 4) ::raise(SIGKILL);
            app::RunResult r;
            r.frames = 100 + i;
            r.scene = "Duel";
            return r;
        },
        [&](int, const app::RunResult& r) { results.push_back(r); });
    ASSERT_EQ(results.size(), 12u);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].frames, i == 4 ? 0 : 100 + i);
        EXPECT_EQ(results[i].errors, i == 4 ? 1 : 0);
        if (i != 4) expected.push_back("playing " + std::to_string(i));
    }
    EXPECT_EQ(log.warnings, expected);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("run 4 of the batch: its worker process ended before"), std::string::npos)
        << log.errors[0];
    EXPECT_NE(log.errors[0].find("signal 9"), std::string::npos) << log.errors[0];
}

// What a worker sends back reads back whole, and cut short or with bytes to
// spare it is refused.
TEST(Batch, AWorkersMessageReadsBackWholeOrNotAtAll) {
    app::RunResult r;
    r.frames = 1234;
    r.seconds = 20.5;
    r.scene = "Classic_3";
    r.frameTimes.add(0.001, 0.002);
    r.frameTimes.add(0.003, 0.004);
    r.stateHash = 0xfeedfacecafebeefull;
    r.recordFile = "kept/Classic_3-seed7.vxrec";
    r.kept = true;
    r.errors = 2;
    r.match.decideByGame(true, 31.5, 60, 3);
    const std::vector<app::LoggedLine> lines = {{2, "error line"}, {0, ""}};
    const std::string bytes = app::encodeRun(r, lines);

    app::RunResult back;
    std::vector<app::LoggedLine> backLines;
    ASSERT_TRUE(app::decodeRun(bytes, back, backLines));
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.seconds, r.seconds);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.frameTimes.summary(), r.frameTimes.summary());
    EXPECT_EQ(back.stateHash, r.stateHash);
    EXPECT_EQ(back.recordFile, r.recordFile);
    EXPECT_EQ(back.kept, r.kept);
    EXPECT_EQ(back.errors, r.errors);
    EXPECT_EQ(back.match.summary(), r.match.summary());
    EXPECT_EQ(back.match.winner(), app::MatchStats::Winner::Player);
    ASSERT_EQ(backLines.size(), 2u);
    EXPECT_EQ(backLines[0].level, 2);
    EXPECT_EQ(backLines[0].text, "error line");

    for (std::size_t cut : {std::size_t(0), std::size_t(5), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(app::decodeRun(std::string_view(bytes).substr(0, cut), back, backLines)) << cut;
    EXPECT_FALSE(app::decodeRun(bytes + "x", back, backLines));
    // A length far past the bytes is refused, not allocated.
    std::string huge = bytes;
    std::uint64_t lots = ~0ull;
    std::memcpy(huge.data(), &lots, sizeof lots);
    EXPECT_FALSE(app::decodeRun(huge, back, backLines));
}
