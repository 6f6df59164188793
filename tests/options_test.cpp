// Numbers on the command line: each option refuses what it cannot run
// (not finite, past its stated bound), and a batch holds a few results
// whatever its number of runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/batch.h"
#include "app/options.h"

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

// While the first run is slow, the other threads play on only up to the
// look-ahead limit: the finished runs they hold are bounded, not the count.
TEST(Batch, SlowFirstRunHoldsTheOthersWithinTheLookAheadAndLinesStayInOrder) {
    constexpr int kRuns = 5000, kJobs = 4;
    std::atomic<int> furthest{-1};
    std::atomic<int> furthestWhileFirstRan{-1};
    std::vector<int> order;
    app::runBatch(
        kRuns, kJobs,
        [&](int i) {
            int seen = furthest.load();
            while (i > seen && !furthest.compare_exchange_weak(seen, i)) {
            }
            if (i == 0) {
                // Long enough for the other threads to play every run if nothing held them.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                furthestWhileFirstRan = furthest.load();
            }
            app::RunResult r;
            r.frames = i;
            return r;
        },
        [&](int i, const app::RunResult& r) {
            EXPECT_EQ(r.frames, i);
            order.push_back(i);
        });
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kRuns));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_LT(furthestWhileFirstRan.load(), app::aheadLimit(kJobs) + kJobs);
}
