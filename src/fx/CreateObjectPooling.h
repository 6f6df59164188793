// The particle-effect pool: `maxnumOb` copies of the effect template `pref`,
// made once when the component is created (khoitao), kept inactive under the
// pool's object and lent out by _ChooseEffect. Nothing is created or
// destroyed afterwards; an effect gives its entry back by deactivating itself
// (HitControl, when its particle system has stopped).
//
// Copies are named after the template's root with the index appended
// ("HitSmoke0", "HitSmoke1", ...). A lent entry is detached from the pool (it
// becomes a root object at the requested position) and stays detached once
// it is free again; it still counts as the pool's, since the pool keeps its
// handle. A pool without a template, or of size 0, never shows anything.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/prefab.h"

class CreateObjectPooling : public vx::Component {
public:
    // The effect to copy (scene data).
    vx::Prefab pref;
    // Pool size (scene data); fixed at creation.
    int maxnumOb = 0;
    // The copies, maxnumOb long (an entry reads as empty once destroyed).
    std::vector<vx::Ref<vx::GameObject>> objectsPool;

    // Builds the pool (runs at creation).
    void khoitao();
    // Shows the first free (inactive) entry at `pos`: placed, detached,
    // coloured in `tint` (HitControl::tint; clear: the template's own
    // colours), made active. Nothing when every entry is busy; returns the
    // entry shown.
    vx::GameObject* _ChooseEffect(vx::Vec3 pos, vx::Color tint = vx::Color::clear());

    void onCreate() override;
};
