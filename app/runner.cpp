/*
 * Turns the options into one way of running the program and an exit code. Modes that replace a
 * normal run are tried first, and each returns its own code. Otherwise run() settles on headless
 * or windowed play, gathers the scene names and hands each scene's runs to runBatch, whose report
 * callback feeds the totals printed at the end.
 */
#include "app/runner.h"

#include "app/batch.h"
#include "app/chain_loop.h"
#include "app/loops.h"
#include "app/record_run.h"
#include "app/replay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/loader.h"

namespace app {

namespace {

// A variable that is set but empty counts as no display.
bool displayAvailable() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

}  // namespace

std::string runLine(const RunResult& r, std::uint64_t seed) {
    const bool match = r.match.isMatch();
    char head[400];
    std::snprintf(head, sizeof head, "run scene=%s seed=%llu frames=%ld seconds=%.2f", r.scene.c_str(),
                  static_cast<unsigned long long>(seed), r.frames, r.seconds);
    return match ? head + (" " + r.match.summary()) : std::string(head);
}

int run(const Options& o) {
    if (!o.writeSchema.empty()) {
        std::ofstream out(o.writeSchema);
        out << vx::loader::schema().dump(2) << "\n";
        // A file that failed to open leaves the stream failed and the write does nothing, so this
        // one test covers that too.
        if (!out) {
            vx::log::error("could not write " + o.writeSchema);
            return 1;
        }
        return 0;
    }
#ifdef __EMSCRIPTEN__
    return runBrowser(o);
#endif
    if (!o.replay.empty()) return runReplay(o);
    if (o.sceneChain > 0) return runSceneChain(o);
    // o.headless wins over o.window, and o.window over the display test. With neither set, all
    // scenes run headless even where a display exists.
    const bool headless = o.headless || (!o.window && (o.allScenes || !displayAvailable()));
    std::vector<std::string> scenes;
    if (o.allScenes) {
        vx::WorldOptions wo;
        if (!o.assetDir.empty()) wo.assetDir = o.assetDir;
        // This world only supplies the build list; no scene is played in it.
        vx::World probe(wo);
        scenes = probe.buildList();
        if (scenes.empty()) {
            vx::log::error("--all-scenes: the build list (" + (probe.assetDir() / "build.json").string() +
                           ") names no scene");
            return 1;
        }
    } else {
        scenes.push_back(o.scene);
    }
    // A window shows one run at a time, and every run of a batch would write
    // the same screenshot: those play one after another.
    const int jobs = !headless || !o.screenshot.empty() ? 1 : o.jobs > 0 ? o.jobs : defaultJobs();
    long totalFrames = 0;
    FrameTimes frameTimes;
    for (const std::string& s : scenes) {
        // Starts afresh for each scene, while the frame totals span all of them.
        MatchTally tally;
        // With o.seed 7, index 2 plays seed 9; the next scene counts from 7 again.
        auto seedOf = [&](int i) { return o.seed + static_cast<std::uint64_t>(i); };
        auto play = [&](int i) { return headless ? runHeadless(o, s, seedOf(i)) : runWindow(o, s, seedOf(i)); };
        // Changes the shared totals without a lock, so calls must not overlap.
        auto report = [&](int i, const RunResult& r) {
            totalFrames += r.frames;
            frameTimes.merge(r.frameTimes);
            tally.add(r.match);
            if (o.allScenes || o.runs > 1 || r.match.isMatch()) std::printf("%s\n", runLine(r, seedOf(i)).c_str());
            if (std::string line = recordingLine(r); !line.empty()) std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        runBatch(o.runs, jobs, play, report);
        if (o.runs > 1 && !tally.empty()) std::printf("scene=%s %s\n", s.c_str(), tally.summary().c_str());
    }
    if (o.stats) std::printf("stats %s\n", frameTimes.summary().c_str());
    // Read once, so the printed count and the exit code agree.
    int errors = vx::log::errorCount();
    std::printf("vorlix: %zu scene(s), %ld frames, %d error(s), %d warning(s)\n", scenes.size(), totalFrames, errors,
                vx::log::warningCount());
    return errors == 0 ? 0 : 1;
}

}  // namespace app
