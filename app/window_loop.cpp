// Windowed: a real window, the real clock, SDL events as input. F11 toggles
// fullscreen, F3 the debug overlay; closing the window ends the run.
#include "app/loops.h"

#include "app/record_run.h"

#include <cstdio>
#include <thread>

#include "platform/audio/audio_service.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/backend.h"
#include "platform/render/render_service.h"

namespace app {

RunResult runWindow(const Options& o, const std::string& scene, std::uint64_t seed, const WorldSetup& setup) {
    // The sound device opens while the window and the first scene are made.
    vx::AudioService::openDeviceEarly();
    vx::World world(worldOptions(o, seed, false));
    RunResult r;
    auto& render = world.service<vx::RenderService>();
    vx::WindowSettings ws;
    ws.title = "Vorlix";
    if (o.width > 0 && o.height > 0) {
        ws.width = o.width;
        ws.height = o.height;
    }
    // Until the window is up the scene lays out for the size asked for.
    render.setVirtualScreenSize(ws.width, ws.height);
    attachDebugOverlay(world);
    installAds(o, world);
    render.debugOverlayEnabled = o.debugPhysics;
    if (setup) setup(world);
    RunRecording recording(o, world, scene, seed);
    if (!recording.ok()) {
        recording.finish(r);
        return r;
    }
    // Opening the window (SDL's video, the GPU driver: most of the start)
    // and loading the first scene share nothing, so they run side by side:
    // the window on this thread (SDL's video belongs to the main thread), the
    // scene on a thread of its own, which alone touches the world until it
    // is joined (the render service's output stays closed until then).
    bool loaded = false;
    int loadErrors = 0;
    std::thread loader([&] {
        const int before = vx::log::threadErrorCount();
        loaded = loadFirstScene(world, scene, r.scene);
        // The window takes longer: the first frame's texts are made here too.
        if (loaded) render.prepareScreen();
        loadErrors = vx::log::threadErrorCount() - before;
    });
    std::unique_ptr<vx::RenderBackend> window = vx::RenderService::makeWindow(ws);
    loader.join();
    recording.addErrors(loadErrors);
    if (!window || !loaded) {
        recording.finish(r);
        return r;
    }
    render.useWindow(std::move(window));
    auto& input = world.service<vx::Input>();
    vx::SdlInput events(input, render);
    vx::RealClock clock;
    MatchRun match(o, world);
    bool done = limitReached(o, world, r.frames, false);
    while (!done) {
        if (!events.pump()) break;
        const auto start = std::chrono::steady_clock::now();
        world.frame(recording.step(clock.nextFrameDelta()));  // draws and presents in its render phase
        recordFrameTime(o, world, start, r);
        // The moment the first frame is on screen, for timing the start-up
        // from outside (bench/window_start).
        if (o.stats && r.frames == 0) {
            std::printf("first frame presented\n");
            std::fflush(stdout);
        }
        ++r.frames;
        if (!afterFrame(world)) break;
        if (input.keyDown(vx::Key::F11)) render.toggleFullscreen();
        if (input.keyDown(vx::Key::F3)) render.debugOverlayEnabled = !render.debugOverlayEnabled;
        done = match.frameDone(r.frames, false);
    }
    finishRun(o, world, match, r);
    recording.finish(r);
    return r;
}

}  // namespace app
