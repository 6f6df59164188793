// Scene files: the text of assets/scenes/NAME.json, from the parse to the
// objects built in a world (components created and started, physics bodies,
// colliders and joints made, templates instantiated from the real assets),
// a few frames of simulation, and the scene unloaded again.
#include "fuzz/fuzz_support.h"

#include "platform/data/scenes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::World world(vxfuzz::worldOptions());
    if (vx::loadSceneFromString(world, vxfuzz::text(data, size), "fuzz")) {
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
        // Loading the next scene unloads this one.
        vx::loadSceneFromString(world, R"({"objects": []})", "empty");
        world.frame(1.0f / 60.0f);
    }
    return 0;
}
