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

#include <nlohmann/json.hpp>

#include "menu/StartManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"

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
    // Frames in which the back key went down (read by the page's checks).
    long backPresses = 0;
    // Whether a match is being played (the page holds the screen on).
    bool inMatch = false;
};

// The page's one run (null until main has set it up).
BrowserRun* gRun = nullptr;

// The page learns of the first frame (its loading bar goes) and of the end
// of a run (the closing line's error count).
EM_JS(void, notifyFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, notifyRunEnd, (int errors), {
    if (Module.onRunEnd) Module.onRunEnd(errors);
});
EM_JS(void, notifyMatch, (int playing), {
    if (Module.onMatchChange) Module.onMatchChange(playing != 0);
});

void endRun(BrowserRun& run) {
    run.ended = true;
    if (run.inMatch) notifyMatch(false);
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
    if (run.world->service<vx::Input>().backPressed()) ++run.backPresses;
    if (const bool playing = StartManager::gameState(*run.world) == GameState::game_play; playing != run.inMatch) {
        run.inMatch = playing;
        notifyMatch(playing ? 1 : 0);
    }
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

// A point of the screen (pixels, y up) in the page's CSS pixels (y down).
nlohmann::json cssPoint(vx::World& world, vx::Vec2 screen) {
    auto& render = world.service<vx::RenderService>();
    const vx::Vec2 scale = render.pointScale();
    return {{"x", screen.x / scale.x}, {"y", (float(render.screenHeight()) - screen.y) / scale.y}};
}

nlohmann::json centreOf(vx::World& world, vx::Component& c) {
    auto* rect = c.gameObject().getComponent<vx::RectTransform>();
    if (!rect) return nullptr;
    vx::Vec2 corners[4];
    rect->worldCorners(corners);
    return cssPoint(world, (corners[0] + corners[2]) * 0.5f);
}

bool onScreen(vx::Component& c) { return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy(); }

}  // namespace

// What the page's unattended checks read (scripts/web-check): the scene,
// the match state, the input as the game sees it, and where the pressable
// buttons (by their bound methods; the others by their objects' names) and
// the joysticks are, in CSS pixels of the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorlix_probe() {
    static std::string text;
    if (!gRun) return "{}";
    vx::World& w = *gRun->world;
    const vx::Input& in = w.service<vx::Input>();
    nlohmann::json j;
    j["scene"] = w.activeSceneName();
    j["frames"] = gRun->result.frames;
    j["ended"] = gRun->ended;
    j["timeScale"] = w.time().timeScale();
    j["paused"] = BadLogic::of(w).pause;
    j["gameState"] = static_cast<int>(StartManager::gameState(w));
    j["coins"] = CurrencyManager::coins(w);
    j["backPresses"] = gRun->backPresses;
    for (const char* axis : {"Horizontal", "Vertical"}) {
        j["axes"][axis] = in.axis(axis);
        j["deviceAxes"][axis] = in.deviceAxis(axis);
    }
    j["buttons"] = nlohmann::json::array();
    j["otherButtons"] = nlohmann::json::array();
    for (vx::Button* b : w.findObjectsOfType<vx::Button>()) {
        if (!onScreen(*b)) continue;
        const bool pressable = b->isInteractable();
        if (pressable)
            for (const vx::UiBinding& binding : b->onClick.bindings)
                j["buttons"].push_back({{"method", binding.method}, {"at", centreOf(w, *b)}});
        // Buttons that code listens to (the daily reward's days) and shown
        // ones that take no press, by their object's name.
        if (!pressable || b->onClick.listenerCount() > b->onClick.bindings.size())
            j["otherButtons"].push_back(
                {{"object", b->gameObject().name()}, {"pressable", pressable}, {"at", centreOf(w, *b)}});
    }
    j["joysticks"] = nlohmann::json::array();
    for (vx::VirtualJoystick* stick : w.findObjectsOfType<vx::VirtualJoystick>()) {
        if (!onScreen(*stick)) continue;
        j["joysticks"].push_back({{"axes", {stick->horizontalAxis, stick->verticalAxis}},
                                  {"at", centreOf(w, *stick)},
                                  {"held", stick->isHeld()},
                                  {"value", {stick->value().x, stick->value().y}}});
    }
    text = j.dump();
    return text.c_str();
}

// The page is being hidden (another app, a closed tab): unsaved changes are
// written now, as the desktop program writes them when its run ends.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlix_save() {
    if (!gRun) return;
    if (auto* prefs = gRun->world->findService<vx::PrefsService>())
        if (prefs->store().dirty()) prefs->store().save();
}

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
    installAds(o, world);
    render.debugOverlayEnabled = o.debugPhysics;
    if (!loadFirstScene(world, o.scene, run->result.scene)) return 1;
    run->clock = o.headless ? std::unique_ptr<vx::Clock>(std::make_unique<vx::VirtualClock>())
                            : std::make_unique<vx::RealClock>();
    run->match = std::make_unique<MatchRun>(run->options, world);
    gRun = run;
    // 0 frames per second: the browser's animation frame paces the calls.
    emscripten_set_main_loop_arg(frame, run, 0, false);
    return 0;
}

}  // namespace app
