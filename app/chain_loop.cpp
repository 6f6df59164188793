#include "app/chain_loop.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/loops.h"
#include "app/match_flow.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_service.h"
#include "state/LevelStart.h"
#include "state/keys.h"

namespace app {

namespace {

// One scene of the chain, from the frame after its load to its end, as a run
// of its own would end: with --frames or --seconds, after that many frames or
// clock seconds of the scene; otherwise a match when it is decided, after
// MatchRun::kMatchSeconds of game time or after ten times that of clock time
// (a match frozen for good), and any other scene after 10 s.
RunResult playScene(const Options& o, vx::World& world, vx::VirtualClock& clock) {
    RunResult r;
    r.scene = world.activeSceneName();
    const double game0 = world.time().time();
    const double real0 = world.time().realtimeSinceStartup();
    const bool explicitLimit = o.frames || o.seconds;
    // A level run by the GUI controller ends with its end panel, as the game
    // decides it (see MatchRun).
    const bool flow = LevelWatch::isFlowScene(world);
    LevelWatch level;
    if (flow) r.match.setGameDriven();
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        world.frame(clock.nextFrameDelta());
        recordFrameTime(o, world, start, r);
        ++r.frames;
        if (!afterFrame(world)) break;
        // The scene itself moved on (the title's play button): its part is over.
        if (world.activeSceneName() != r.scene) break;
        bool decided = r.match.observe(world);
        const double game = world.time().time() - game0;
        const double real = world.time().realtimeSinceStartup() - real0;
        if (flow && !explicitLimit) {
            const LevelOutcome& out = level.observe(world);
            if (out.ended && !r.match.decided())
                r.match.decideByGame(out.won, out.matchSeconds, out.coins, out.stars);
            if (out.ended || out.matchSeconds >= MatchRun::kMatchSeconds || real >= 10 * MatchRun::kMatchSeconds)
                break;
            continue;
        }
        if (explicitLimit) {
            if (o.frames ? r.frames >= *o.frames : real >= *o.seconds - 1e-9) break;
        } else if (r.match.isMatch()) {
            if (decided || game >= MatchRun::kMatchSeconds || real >= 10 * MatchRun::kMatchSeconds) break;
        } else if (real >= 10.0 - 1e-9) {
            break;
        }
    }
    r.seconds = world.time().realtimeSinceStartup() - real0;
    return r;
}

}  // namespace

int runSceneChain(const Options& o) {
    vx::World world(worldOptions(o, o.seed, true));
    attachDebugOverlay(world);
    installAds(o, world);
    auto& render = world.service<vx::RenderService>();
    applyScreenSize(o, world);
    if (o.stats && !render.openOffscreen(render.screenWidth(), render.screenHeight())) return 1;
    const std::vector<std::string> scenes = world.buildList();
    MatchRun bot(o, world);  // installs the autoplay bot once, for every scene
    vx::VirtualClock clock;
    FrameTimes frameTimes;
    MatchTally tally;
    long totalFrames = 0;
    int played = 0;
    std::string first;
    bool ok = !scenes.empty() && loadFirstScene(world, scenes.front(), first);
    if (scenes.empty()) vx::log::error("--scene-chain: the build list is empty");
    for (int lap = 1; ok && lap <= o.sceneChain; ++lap) {
        for (std::size_t i = 0; ok && i < scenes.size(); ++i) {
            if (lap > 1 || i > 0) {
                // The request takes effect at the end of the next frame, as
                // when a level's button asks for the next scene.
                if (scenes[i] != keys::scene::Menu) levelstart::selectScene(world, scenes[i]);
                world.loadScene(scenes[i]);
                world.frame(clock.nextFrameDelta());
                ++totalFrames;
                if (world.activeSceneName() != scenes[i]) {
                    vx::log::error("--scene-chain: the scene \"" + scenes[i] + "\" did not load");
                    ok = false;
                    break;
                }
            }
            RunResult r = playScene(o, world, clock);
            totalFrames += r.frames;
            frameTimes.merge(r.frameTimes);
            tally.add(r.match);
            ++played;
            std::printf("chain lap=%d scene=%s frames=%ld seconds=%.2f objects=%zu%s%s\n", lap, r.scene.c_str(),
                        r.frames, r.seconds, world.objectCount(), r.match.isMatch() ? " " : "",
                        r.match.isMatch() ? r.match.summary().c_str() : "");
            std::fflush(stdout);
        }
    }
    if (!tally.empty()) std::printf("chain %s\n", tally.summary().c_str());
    if (o.stats && !frameTimes.empty()) std::printf("stats %s\n", frameTimes.summary().c_str());
    const int errors = vx::log::errorCount();
    std::printf("vorlix: %d scene(s) in one world, %ld frames, %d error(s), %d warning(s)\n", played, totalFrames,
                errors, vx::log::warningCount());
    return errors == 0 ? 0 : 1;
}

}  // namespace app
