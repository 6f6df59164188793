// What both loops do around the world's frames: the physics debug overlay,
// screenshots asked for by the game, and the game's request to quit.
#include "app/loops.h"

#include "platform/ads/ads.h"
#include "platform/ads/sim_network.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_service.h"

namespace app {

// The callback holds a plain pointer to the world whose render service keeps it. Physics is looked
// up at each draw, so a world without it simply gets no shapes.
void attachDebugOverlay(vx::World& world) {
    vx::World* w = &world;
    world.service<vx::RenderService>().setOverlay([w](vx::DrawList& d) {
        auto* physics = w->findService<vx::Physics>();
        if (!physics) return;
        // The buffer keeps its capacity between frames, and being per thread it is not shared by
        // worlds running on different threads.
        thread_local std::vector<vx::DebugShape> shapes;
        shapes.clear();
        physics->debugShapes(shapes);
        for (const vx::DebugShape& s : shapes) {
            vx::Color32 c = vx::Color32::fromColor(s.colour);
            const float t = 0.05f;
            switch (s.kind) {
                case vx::DebugShape::Kind::Polygon:
                    // The remainder closes the outline: with 4 points the last line runs from
                    // point 3 back to point 0.
                    for (std::size_t i = 0; i < s.points.size(); ++i)
                        d.line(s.points[i], s.points[(i + 1) % s.points.size()], t, c);
                    break;
                case vx::DebugShape::Kind::Circle:
                    if (s.points.empty()) break;
                    d.circle(s.points[0], s.radius, t, c);
                    // The second point is optional; without it only the ring is drawn.
                    if (s.points.size() > 1) d.line(s.points[0], s.points[1], t, c);
                    break;
                case vx::DebugShape::Kind::Segment:
                    if (s.points.size() > 1) d.line(s.points[0], s.points[1], t, c);
                    break;
                case vx::DebugShape::Kind::Point:
                    if (!s.points.empty()) d.circle(s.points[0], 0.12f, 0.12f, c, 8);
                    break;
            }
        }
    });
}

// Any value other than "sim" leaves the world's ads service untouched.
void installAds(const Options& o, vx::World& world) {
    if (o.ads != "sim") return;
    auto settings = vx::SimAdNetwork::settingsFrom(world.settings("ads.json"));
    world.service<vx::AdsService>().useNetwork(std::make_unique<vx::SimAdNetwork>(world, std::move(settings)));
}

// Both sizes must be positive; a width without a height changes nothing.
void applyScreenSize(const Options& o, vx::World& world) {
    if (o.width > 0 && o.height > 0) world.service<vx::RenderService>().setVirtualScreenSize(o.width, o.height);
}

// Makes sure there is a picture to save. A world with no output gets an offscreen target of its
// current screen size and one extra draw of the present state, without advancing the game; false
// means the target could not be opened.
bool drawnFrame(vx::World& world) {
    auto& render = world.service<vx::RenderService>();
    if (render.hasOutput()) return true;  // every frame is drawn already
    if (!render.openOffscreen(render.screenWidth(), render.screenHeight())) return false;
    render.drawFrame();
    return true;
}

// Returns whether the loop should go on. Screenshot requests are handled before the quit request
// is read, so a frame that asks for both still gets its picture. A world without a device service
// has nothing to handle and continues.
bool afterFrame(vx::World& world) {
    auto* device = world.findService<vx::Device>();
    if (!device) return true;
    for (const std::string& path : device->takeScreenshotRequests())
        if (drawnFrame(world)) world.service<vx::RenderService>().savePng(path);
    return !device->quitRequested();
}

}  // namespace app
