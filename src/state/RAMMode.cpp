/*
 * Keeps the selection and the catalogue copy in world state and finds entries by scanning for
 * keyMode.
 */
#include "state/RAMMode.h"

#include "platform/core/world.h"

RAMMode& RAMMode::of(vx::World& world) { return world.state<RAMMode>(); }

void RAMMode::CreateClould(vx::World& world, const std::vector<MODEINFO>& infos) { of(world).MODEINFOS = infos; }

bool RAMMode::isStoryMode(vx::World& world, std::string_view key) {
    if (key.empty()) return false;
    for (const MODEINFO& m : of(world).MODEINFOS)
        if (m.keyMode == key) return true;
    return false;
}

const MODEINFO& RAMMode::_MODEINFO(vx::World& world, std::string_view key) {
    RAMMode& r = of(world);
    for (const MODEINFO& m : r.MODEINFOS)
        if (m.keyMode == key) {
            // Callers get a reference to this copy, so replacing MODEINFOS does not invalidate it,
            // but the next successful lookup overwrites it.
            r.CURMODEINFO = m;
            break;
        }
    return r.CURMODEINFO;
}
