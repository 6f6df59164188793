// In the browser: the page's canvas is the window and the browser drives the
// frames (emscripten_set_main_loop, one call per animation frame). Nothing
// here may block the page's one thread: main returns after scheduling the
// first frame, and the run's state lives on the heap for the page's life.
//
// The page (web/shell.html, web/prefs.js) passes the URL's options as program
// arguments, always with --assets /assets and --prefs-dir /prefs (the
// preference folder kept in IndexedDB). --headless here keeps the canvas but
// runs on the virtual clock, and with --autoplay and no --frames/--seconds the
// run ends with the level's verdict as a headless run does, so a check can
// watch the page unattended. The run line and the closing line are the
// desktop program's, on the console.
#include "app/loops.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/render/render_service.h"
#include "platform/time/time.h"

extern "C" void vorlix_keep_sdl_helpers();  // web/library.js

namespace app {

namespace {

struct BrowserRun {
    Options options;
    std::unique_ptr<vx::World> world;
    std::unique_ptr<vx::SdlInput> events;
    std::unique_ptr<vx::Clock> clock;
    std::unique_ptr<MatchRun> match;
    RunResult result;
    bool ended = false;
};

// The page learns of the first frame (its loading bar goes) and of the end
// of a run (the closing line's error count).
EM_JS(void, notifyFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, notifyRunEnd, (int errors), {
    if (Module.onRunEnd) Module.onRunEnd(errors);
});

void endRun(BrowserRun& run) {
    run.ended = true;
    emscripten_cancel_main_loop();
    finishRun(run.options, *run.world, *run.match, run.result);
    std::printf("%s\n", runLine(run.result, run.options.seed).c_str());
    if (run.options.stats) std::printf("stats %s\n", run.result.frameTimes.summary().c_str());
    const int errors = vx::log::errorCount();
    std::printf("vorlix: 1 scene(s), %ld frames, %d error(s), %d warning(s)\n", run.result.frames, errors,
                vx::log::warningCount());
    std::fflush(stdout);
    notifyRunEnd(errors);
}

void frame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    if (run.ended) return;
    if (!run.events->pump()) return endRun(run);
    const auto start = std::chrono::steady_clock::now();
    run.world->frame(run.clock->nextFrameDelta());
    recordFrameTime(run.options, *run.world, start, run.result);
    if (++run.result.frames == 1) notifyFirstFrame();
    if (!afterFrame(*run.world)) return endRun(run);
    // The autoplay stops at the verdict the way a headless run does.
    if (run.match->frameDone(run.result.frames, run.options.headless || run.options.autoplay)) endRun(run);
}

// Desktop options with no meaning in a page: refused with the reason.
const char* unsupported(const Options& o) {
    if (o.window) return "--window: the page is the window";
    if (o.allScenes || o.sceneChain > 0) return "--all-scenes and --scene-chain run on the desktop only";
    if (o.runs > 1 || o.jobs > 0) return "--runs and --jobs run on the desktop only (the page has one thread)";
    if (!o.screenshot.empty()) return "--screenshot: take the page's own screenshot instead";
    return nullptr;
}

}  // namespace

int runBrowser(const Options& o) {
    if (const char* why = unsupported(o)) {
        vx::log::error(std::string("not in the browser: ") + why);
        return 2;
    }
    vorlix_keep_sdl_helpers();
    auto* run = new BrowserRun;  // lives as long as the page
    run->options = o;
    run->world = std::make_unique<vx::World>(worldOptions(o, o.seed, false));
    vx::World& world = *run->world;
    auto& render = world.service<vx::RenderService>();
    vx::WindowSettings ws;
    ws.vsync = false;  // the animation frame paces the page already
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        ws.width = int(cssWidth);
        ws.height = int(cssHeight);
    }
    if (!render.openWindow(ws)) return 1;
    run->events = std::make_unique<vx::SdlInput>(world.service<vx::Input>(), render);
    attachDebugOverlay(world);
    render.debugOverlayEnabled = o.debugPhysics;
    if (!loadFirstScene(world, o.scene, run->result.scene)) return 1;
    if (o.headless)
        run->clock = std::make_unique<vx::VirtualClock>();
    else
        run->clock = std::make_unique<vx::RealClock>();
    run->match = std::make_unique<MatchRun>(run->options, world);
    // 0 frames per second: the browser's animation frame paces the calls.
    emscripten_set_main_loop_arg(frame, run, 0, false);
    return 0;
}

}  // namespace app
