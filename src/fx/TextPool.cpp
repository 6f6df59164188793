#include "fx/TextPool.h"

#include <cmath>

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

namespace {

// Where a new text at `pos` stands clear of every showing text.
vx::Vec3 clearSpot(const std::vector<vx::Ref<vx::GameObject>>& gos, vx::Vec3 pos) {
    vx::Vec3 at{pos.x, pos.y, 0};
    // Each step moves below one more text, so as many steps as texts do.
    for (std::size_t step = 0; step < gos.size(); ++step) {
        bool moved = false;
        for (const auto& ref : gos) {
            const vx::GameObject* o = ref.get();
            if (!o || !o->activeSelf()) continue;
            const vx::Vec3 p = o->transform().position();
            // (A text exactly one step away counts as clear.)
            if (std::fabs(p.x - at.x) < kLabelWidth && std::fabs(p.y - at.y) < kLabelHeight - 1e-3f) {
                at.y = p.y - kLabelHeight;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return at;
}

}  // namespace

bool show(std::vector<vx::Ref<vx::GameObject>>& gos, vx::Vec3 pos, const std::string& text, vx::Color color) {
    for (std::size_t i = 0; i < gos.size(); ++i) {
        vx::GameObject* o = gos[i].get();
        if (!o || o->activeSelf()) continue;
        o->transform().setPosition(clearSpot(gos, pos));
        o->setActive(true);
        if (TitleSkillEffect* e = o->getComponent<TitleSkillEffect>()) e->SetText(text, color);
        return true;
    }
    return false;
}

}  // namespace textpool
