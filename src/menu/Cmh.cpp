/*
 * Takes timed screenshots while snap is on, named by frame number.
 */
#include "menu/Cmh.h"

#include <cstdio>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"

std::string Cmh::shotName(const std::string& folder, std::uint64_t frame) {
    char digits[32];
    // Pads but does not cut: frame 120 gives "0120", frame 12345 stays "12345".
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(frame));
    return folder + "/" + digits + " shot.png";
}

void Cmh::onStart() { world().service<vx::Device>().createDirectory(folder); }

void Cmh::onUpdate() {
    if (!snap) return;
    timecheck += world().time().deltaTime();
    if (timecheck < 0.5f) return;
    // Restarts from zero, so any overshoot is dropped and captures are at least 0.5 s apart.
    timecheck = 0;
    world().service<vx::Device>().captureScreenshot(shotName(folder, world().time().frameCount()));
}

VX_COMPONENT(Cmh) {
    t.field("folder", &Cmh::folder);
    t.field("frameRate", &Cmh::frameRate);
    t.field("snap", &Cmh::snap);
}
