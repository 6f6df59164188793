/*
 * Hands the scene's mode list to RAMMode and, where there are cards, sets them up and totals their
 * stars. ensureCatalogue may register before onStart does; repeating it gives the same result,
 * since the links are rewritten alike and the stored copy is replaced.
 */
#include "state/SelectModeManager.h"

#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"

MODEINFO SelectModeManager::GetInfoMode(std::string_view key) const {
    for (const MODEINFO& m : modeINFO)
        if (m.keyMode == key) return m;
    return MODEINFO{};
}

std::string SelectModeManager::GetKeyNextMode(std::string_view key) const { return GetInfoMode(key).keyNext; }

void SelectModeManager::registerCatalogue() {
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty list. Of three
    // entries, the first two are linked.
    for (std::size_t i = 0; i + 1 < modeINFO.size(); ++i) modeINFO[i].keyNext = modeINFO[i + 1].keyMode;
    RAMMode::CreateClould(world(), modeINFO);
}

SelectModeManager* SelectModeManager::ensureCatalogue(vx::World& world) {
    SelectModeManager* m = Instance(world);
    if (!m) {
        vx::GameObject* o = vx::instantiateResource(world, kCatalogue);
        m = o ? o->getComponent<SelectModeManager>() : nullptr;
        if (!m) return nullptr;
        // Its creation took the slot already, unless the template is inactive.
        claimInstance(world, m);
    }
    m->registerCatalogue();
    return m;
}

void SelectModeManager::onCreate() { claimInstance(world(), this); }

void SelectModeManager::onStart() {
    registerCatalogue();
    // Without this return a catalogue that has no cards would overwrite the stored star total with
    // 0.
    if (bttnMode.empty()) return;
    int total = 0;
    for (std::size_t i = 0; i < bttnMode.size() && i < modeINFO.size(); ++i) {
        ModeCard* b = bttnMode[i].get();
        if (!b) continue;
        b->_SETUP(modeINFO[i]);
        total += b->starsEarned();
    }
    CurrencyManager::setStars(world(), total);
}

VX_COMPONENT(SelectModeManager) {
    t.field("modeINFO", &SelectModeManager::modeINFO);
    t.field("bttnMode", &SelectModeManager::bttnMode);
}
