// The values of a readable preference file, through the game's readers: the
// coin and star counters (with a payout on top, as after a won match), every
// Classic level's state, the game speed and a level start by name.
//
// Input: a preference file's text. The file is read as found (read-only);
// most inputs are not a valid store, so the seeds are valid stores with odd
// values and the mutations mostly change the numbers.
//
// Properties checked beyond "no crash, no sanitizer report" (the UB checks
// catch an overflow): the counters stay in 0..stored::kMaxCount, level states
// in 0..4, the game speed is 0 or within the slider's range.
#include "fuzz/fuzz_support.h"

#include <cmath>

#include "platform/prefs/prefs.h"
#include "state/CurrencyManager.h"
#include "state/LevelStart.h"
#include "state/StoredValues.h"
#include "state/keys.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxfuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = vxfuzz::scratch() / "values";
    vxfuzz::writeFile(dir / "prefs.json", vxfuzz::text(data, size));
    vx::WorldOptions o = vxfuzz::worldOptions();
    o.prefsDir = dir;
    vx::World world(o);

    auto inCounts = [](int v) { return v >= 0 && v <= stored::kMaxCount; };
    if (!inCounts(CurrencyManager::coins(world)) || !inCounts(CurrencyManager::stars(world)))
        vxfuzz::fail("a counter read outside its range");
    CurrencyManager::AddCoins(world, 2147483647);
    CurrencyManager::AddStars(world, 3);
    CurrencyManager::ConsumeStars(world, 2147483647);
    if (!inCounts(CurrencyManager::coins(world)) || CurrencyManager::stars(world) != 0)
        vxfuzz::fail("a counter left its range after a change");

    for (int level = 1; level <= 8; ++level) {
        const int state = stored::levelState(world, keys::pref::level(keys::mode::Classic, level));
        if (state < keys::levelstate::Locked || state > keys::levelstate::Unlocked)
            vxfuzz::fail("level state " + std::to_string(state));
    }
    const float speed = stored::gameSpeed(world);
    if (!(speed == 0.0f || (speed >= stored::kMinGameSpeed && speed <= stored::kMaxGameSpeed)))
        vxfuzz::fail("game speed " + std::to_string(speed));
    (void)levelstart::select(world, keys::mode::Classic, 1);
    return 0;
}
