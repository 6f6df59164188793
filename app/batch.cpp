/*
 * Worker threads draw run numbers from a shared atomic counter and park each result in its own
 * slot, from which the finished runs are reported in order.
 */
#include "app/batch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace app {

// hardware_concurrency may return 0 when the count is unknown.
int defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

void runBatch(int count, int jobs, const std::function<RunResult(int)>& play,
              const std::function<void(int, const RunResult&)>& report) {
    // The inner max keeps the upper bound at 1 for an empty batch, as clamp needs low <= high.
    jobs = std::clamp(jobs, 1, std::max(1, count));
    if (jobs == 1) {
        for (int i = 0; i < count; ++i) report(i, play(i));
        return;
    }
    std::vector<std::optional<RunResult>> done(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::mutex mutex;
    int reported = 0;
    auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            RunResult r = play(i);
            // play runs outside the lock and report inside it, so reports never overlap. If run 2
            // finishes first, it waits in its slot until 0 and 1 are reported.
            std::lock_guard lock(mutex);
            done[static_cast<std::size_t>(i)] = std::move(r);
            // Report the finished prefix; a later run waits for the ones before it.
            while (reported < count && done[static_cast<std::size_t>(reported)]) {
                report(reported, *done[static_cast<std::size_t>(reported)]);
                done[static_cast<std::size_t>(reported)].reset();
                ++reported;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
}

}  // namespace app
