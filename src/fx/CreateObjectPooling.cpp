/*
 * Builds a fixed set of inactive effect copies at creation and lends them out by scanning for the
 * first inactive one. An entry's own active flag is the only record of whether it is lent, so
 * deactivating the object is what returns it.
 */
#include "fx/CreateObjectPooling.h"

#include <string>

#include "fx/HitControl.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"

void CreateObjectPooling::khoitao() {
    objectsPool.clear();
    if (!pref || maxnumOb <= 0) return;
    objectsPool.reserve(static_cast<std::size_t>(maxnumOb));
    for (int i = 0; i < maxnumOb; ++i) {
        vx::GameObject* copy = vx::instantiate(world(), pref, &gameObject());
        // The pool then holds just the copies made so far, fewer than maxnumOb.
        if (!copy) break;  // the template failed to build; its error line says why
        copy->setName(copy->name() + std::to_string(i));
        copy->setActive(false);
        objectsPool.emplace_back(copy);
    }
}

vx::GameObject* CreateObjectPooling::_ChooseEffect(vx::Vec3 pos, vx::Color tint) {
    for (vx::Ref<vx::GameObject>& entry : objectsPool) {
        vx::GameObject* o = entry.get();
        if (!o || o->activeSelf()) continue;
        o->transform().setPosition(pos);
        o->transform().setParent(nullptr);
        // Runs for a clear tint too, because a reused entry still carries the colours of its
        // previous showing.
        if (HitControl* c = o->getComponent<HitControl>()) c->tint(tint);
        o->setActive(true);
        return o;
    }
    return nullptr;
}

void CreateObjectPooling::onCreate() { khoitao(); }

VX_COMPONENT(CreateObjectPooling) {
    t.field("pref", &CreateObjectPooling::pref);
    t.field("maxnumOb", &CreateObjectPooling::maxnumOb);
}
