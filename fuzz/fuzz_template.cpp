// Template files (assets/resources/PATH.json): one object or an instance of
// another template with overrides, built into a world under a parent and at a
// position, run for a few frames, copied as a live tree, and destroyed.
#include "fuzz/fuzz_support.h"

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/data/loader.h"
#include "platform/data/prefab.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::TemplateData tpl;
    tpl.path = "Fuzz";
    tpl.file = "Fuzz.json";
    std::string error;
    if (!vx::loader::parseFile(vxfuzz::text(data, size), tpl.json, error)) return 0;

    vx::World world(vxfuzz::worldOptions());
    vx::Ref<vx::GameObject> parent = world.createObject("Parent");
    const vx::Vec3 at{1.5f, -2.0f, 0.0f};
    const float turn = 30.0f;
    // Handles, not pointers: the game's own code may destroy what was built.
    vx::Ref<vx::GameObject> built = vx::loader::buildTemplate(world, tpl, parent.get(), &at, &turn);
    if (!built) return 0;
    world.frame(1.0f / 60.0f);
    if (built) {
        vx::Ref<vx::GameObject> copy = vx::loader::copyTree(world, *built, nullptr, nullptr, nullptr);
        world.frame(1.0f / 60.0f);
        if (copy) world.destroy(copy.get());
    }
    if (parent) world.destroy(parent.get());
    world.frame(1.0f / 60.0f);
    return 0;
}
