// Headless: the virtual clock (a fixed 1/60 s per frame), no window, and no
// drawing until a picture is asked for (--screenshot, or the game's own
// screenshots), so a run is fast and repeatable.
#include "app/loops.h"

#include "app/record_run.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"
#include "state/LevelStart.h"
#include "state/keys.h"

namespace app {

vx::WorldOptions worldOptions(const Options& o, std::uint64_t seed, bool headless) {
    vx::WorldOptions wo;
    if (!o.assetDir.empty()) wo.assetDir = o.assetDir;
    wo.prefsDir = o.prefsDir;
    // The runs of a batch are independent trials: none may see another's
    // saves (they may run at once, in any order).
    wo.writePrefs = o.runs == 1;
    wo.headless = headless;
    wo.seed = seed;
    return wo;
}

bool loadFirstScene(vx::World& world, const std::string& scene, std::string& loaded) {
    // The game reads its preferences when it starts, before any scene: a bad
    // file is reported (and set aside) then, not whenever a scene first asks.
    world.service<vx::PrefsService>();
    std::string first = scene;
    if (first.empty()) first = world.buildList().empty() ? "" : world.buildList().front();
    if (first.empty()) {
        vx::log::error("the build list is empty and no --scene was given");
        return false;
    }
    // A level started by name is selected as its level button would select
    // it, so missions, stars and the next-level flow know where they are.
    if (first != keys::scene::Menu) levelstart::selectScene(world, first);
    if (!vx::loadSceneNow(world, first)) return false;
    loaded = first;
    return true;
}

bool limitReached(const Options& o, const vx::World& world, long frames, bool headless) {
    if (o.frames && frames >= *o.frames) return true;
    double maxSeconds = o.seconds ? *o.seconds : (o.frames || !headless ? -1 : 10.0);
    return maxSeconds >= 0 && world.time().realtimeSinceStartup() >= maxSeconds - 1e-9;
}

void writeScreenshot(const Options& o, vx::World& world) {
    if (o.screenshot.empty() || !drawnFrame(world)) return;
    if (world.service<vx::RenderService>().savePng(o.screenshot))
        vx::log::info("wrote " + o.screenshot);
}

void finishRun(const Options& o, vx::World& world, const MatchRun& match, RunResult& r) {
    r.match = match.stats();
    r.seconds = world.time().realtimeSinceStartup();
    writeScreenshot(o, world);
    if (auto* prefs = world.findService<vx::PrefsService>()) prefs->store().save();
}

RunResult runHeadless(const Options& o, const std::string& scene, std::uint64_t seed, const WorldSetup& setup) {
    vx::World world(worldOptions(o, seed, true));
    RunResult r;
    auto& render = world.service<vx::RenderService>();
    attachDebugOverlay(world);
    installAds(o, world);
    applyScreenSize(o, world);
    render.debugOverlayEnabled = o.debugPhysics;
    // --stats draws every frame (offscreen), so that the draw has figures too.
    if (o.stats && !render.hasOutput() && !render.openOffscreen(render.screenWidth(), render.screenHeight())) return r;
    if (setup) setup(world);
    RunRecording recording(o, world, scene, seed);
    if (!recording.ok() || !loadFirstScene(world, scene, r.scene)) {
        recording.finish(r);
        return r;
    }
    vx::VirtualClock clock;
    MatchRun match(o, world);
    bool done = limitReached(o, world, r.frames, true);
    while (!done) {
        const auto start = std::chrono::steady_clock::now();
        world.frame(recording.step(clock.nextFrameDelta()));
        recordFrameTime(o, world, start, r);
        ++r.frames;
        if (!afterFrame(world)) break;
        done = match.frameDone(r.frames, true);
    }
    finishRun(o, world, match, r);
    recording.finish(r);
    return r;
}

}  // namespace app
