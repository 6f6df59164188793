#include "app/runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/loader.h"
#include "platform/prefs/prefs.h"

namespace app {

namespace {

bool displayAvailable() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

struct RunResult {
    long frames = 0;
    double seconds = 0;
    std::string scene;
};

// One headless run of a scene on the virtual clock.
RunResult runHeadless(const Options& o, const std::string& scene, std::uint64_t seed) {
    vx::WorldOptions wo;
    if (!o.assetDir.empty()) wo.assetDir = o.assetDir;
    wo.prefsDir = o.prefsDir;
    wo.headless = true;
    wo.seed = seed;
    vx::World world(wo);
    RunResult r;
    std::string first = scene;
    if (first.empty()) first = world.buildList().empty() ? "" : world.buildList().front();
    if (first.empty()) {
        vx::log::error("the build list is empty and no --scene was given");
        return r;
    }
    if (!world.loadSceneNow(first)) return r;
    r.scene = first;
    const float frameLength = 1.0f / 60.0f;
    long maxFrames = o.frames ? *o.frames : -1;
    double maxSeconds = o.seconds ? *o.seconds : (o.frames ? -1 : 10.0);
    while (true) {
        if (maxFrames >= 0 && r.frames >= maxFrames) break;
        if (maxSeconds >= 0 && world.time().realtimeSinceStartup() >= maxSeconds - 1e-9) break;
        world.frame(frameLength);
        ++r.frames;
    }
    r.seconds = world.time().realtimeSinceStartup();
    world.prefs().save();
    return r;
}

}  // namespace

int run(const Options& o) {
    if (!o.writeSchema.empty()) {
        std::ofstream out(o.writeSchema);
        out << vx::loader::schema().dump(2) << "\n";
        if (!out) {
            vx::log::error("could not write " + o.writeSchema);
            return 1;
        }
        return 0;
    }
    bool headless = o.headless || (!o.window && !displayAvailable());
    if (!headless) {
        vx::log::warning("the window build is not available yet; running headless");
    }
    std::vector<std::string> scenes;
    if (o.allScenes) {
        vx::WorldOptions wo;
        if (!o.assetDir.empty()) wo.assetDir = o.assetDir;
        vx::World probe(wo);
        scenes = probe.buildList();
    } else {
        scenes.push_back(o.scene);
    }
    long totalFrames = 0;
    for (const std::string& s : scenes)
        for (int i = 0; i < o.runs; ++i) {
            RunResult r = runHeadless(o, s, o.seed + static_cast<std::uint64_t>(i));
            totalFrames += r.frames;
            if (o.allScenes || o.runs > 1)
                std::printf("run scene=%s seed=%llu frames=%ld seconds=%.2f\n", r.scene.c_str(),
                            static_cast<unsigned long long>(o.seed + static_cast<std::uint64_t>(i)), r.frames,
                            r.seconds);
        }
    int errors = vx::log::errorCount();
    std::printf("vorlix: %zu scene(s), %ld frames, %d error(s), %d warning(s)\n", scenes.size(), totalFrames, errors,
                vx::log::warningCount());
    return errors == 0 ? 0 : 1;
}

}  // namespace app
