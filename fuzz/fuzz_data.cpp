// The data files a world reads when the game starts, each in a scratch asset
// folder of its own: the build list (build.json), the physics layers and
// collision matrix (physics.json), the tag list (tags.json), the key bindings
// (input.json), the story-mode catalogue (resources/Catalogue.json) and the
// synthesised sounds' recipes (audio/synth.json; every clip it names is made,
// at most eight).
//
// Input: the first byte picks the file (its value modulo the number of
// files), the rest is the file's text.
#include "fuzz/fuzz_support.h"

#include "platform/audio/synth.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFiles[] = {"build.json", "physics.json",           "tags.json",
                                  "input.json", "resources/Catalogue.json", "audio/synth.json"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t kind = data[0] % kFileCount;
    const fs::path assets = vxfuzz::scratch() / "assets";
    std::error_code ec;
    fs::remove_all(assets, ec);
    vxfuzz::writeFile(assets / kFiles[kind], vxfuzz::text(data + 1, size - 1));

    vx::World world(vxfuzz::worldOptions(assets));
    switch (kind) {
        case 0:
            // The scenes it names do not exist here: only the names are checked.
            for (const std::string& name : world.buildList()) vx::loadSceneNow(world, name);
            break;
        case 1:
            world.service<vx::Physics>();
            world.frame(1.0f / 60.0f);
            break;
        case 2:
            (void)world.isTagDefined("Player");
            break;
        case 3:
            world.service<vx::Input>();
            world.frame(1.0f / 60.0f);
            break;
        case 4:
            if (SelectModeManager* m = SelectModeManager::ensureCatalogue(world)) {
                for (const MODEINFO& mode : m->modeINFO) (void)m->GetKeyNextMode(mode.keyMode);
                world.frame(1.0f / 60.0f);
            }
            break;
        case 5: {
            std::vector<std::string> names = vx::synth::clipNames(world);
            if (names.size() > 8) names.resize(8);
            for (const std::string& name : names) {
                std::string error;
                if (!vx::synth::makeUnshared(world, name, error) && error.empty())
                    vxfuzz::fail("a clip failed without an error: " + name);
            }
            break;
        }
    }
    return 0;
}
