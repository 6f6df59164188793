/*
 * Builds and serves a fixed set of reusable text objects. An entry's active flag is its only busy
 * mark, so whatever deactivates an entry makes it available again.
 */
#include "fx/TextPool.h"

#include "fx/TitleSkillEffect.h"
#include "platform/core/transform.h"
#include "platform/data/scenes.h"

namespace textpool {

void build(vx::Component& owner, const vx::Prefab& pref, int maxNum, std::vector<vx::Ref<vx::GameObject>>& gos) {
    gos.clear();
    if (!pref || maxNum <= 0) return;
    gos.reserve(static_cast<std::size_t>(maxNum));
    for (int i = 0; i < maxNum; ++i) {
        vx::GameObject* copy = vx::instantiate(owner.world(), pref, &owner.gameObject());
        if (!copy) break;  // the template failed to build; its error line says why
        copy->setName(copy->name() + std::to_string(i));
        // Must start inactive, or `show` would take the entry for busy.
        copy->setActive(false);
        gos.emplace_back(copy);
    }
}

bool show(std::vector<vx::Ref<vx::GameObject>>& gos, vx::Vec3 pos, const std::string& text, vx::Color color) {
    for (std::size_t i = 0; i < gos.size(); ++i) {
        vx::GameObject* o = gos[i].get();
        if (!o || o->activeSelf()) continue;
        // With entries 0 and 1 showing, entry 2 stands 1.0 below `pos.y`; once entry 0 is free,
        // the next text uses `pos.y` itself.
        o->transform().setPosition({pos.x, pos.y - kStackStep * static_cast<float>(i), 0});
        o->setActive(true);
        if (TitleSkillEffect* e = o->getComponent<TitleSkillEffect>()) e->SetText(text, color);
        return true;
    }
    return false;
}

}  // namespace textpool
