#include "app/batch.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace app {

int defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

void runBatch(int count, int jobs, const std::function<RunResult(int)>& play,
              const std::function<void(int, const RunResult&)>& report) {
    jobs = std::clamp(jobs, 1, std::max(1, count));
    if (jobs == 1) {
        for (int i = 0; i < count; ++i) report(i, play(i));
        return;
    }
    // Finished runs wait here until every run before them is reported. A
    // worker starts no run more than `window` past the first unreported one,
    // so the batch holds a few results whatever the number of runs.
    const int window = aheadLimit(jobs);
    std::map<int, RunResult> done;
    std::mutex mutex;
    std::condition_variable moved;
    int next = 0;
    int reported = 0;
    auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            moved.wait(lock, [&] { return next >= count || next < reported + window; });
            if (next >= count) return;
            const int i = next++;
            lock.unlock();
            RunResult r = play(i);
            lock.lock();
            done.emplace(i, std::move(r));
            // Report the finished prefix; a later run waits for the ones before it.
            for (auto it = done.begin(); it != done.end() && it->first == reported; it = done.erase(it)) {
                report(reported, it->second);
                ++reported;
            }
            moved.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
}

int aheadLimit(int jobs) { return 4 * std::max(jobs, 1); }

}  // namespace app
