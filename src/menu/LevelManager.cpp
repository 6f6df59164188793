/*
 * Fills the level list from a mode's catalogue entry, setting up the same buttons again for
 * whichever mode is passed in.
 */
#include "menu/LevelManager.h"

#include "menu/ButtonLevel.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

void LevelManager::onCreate() { setInstance(world(), this); }

void LevelManager::_setInfo(const MODEINFO& TEMP) {
    key = TEMP.keyMode;
    maxLevel = TEMP.maxLevel;
    nameUI = TEMP.nameUI;
    for (std::size_t i = 0; i < btnLevels.size(); ++i) {
        ButtonLevel* b = btnLevels[i].get();
        if (!b) continue;
        b->_LoadInfo(static_cast<int>(i) + 1, key);
        // With maxLevel 12, index 11 (level 12) is the last one shown. Levels beyond the end of
        // btnLevels get no button.
        b->gameObject().setActive(static_cast<int>(i) < maxLevel);
    }
    if (vx::Text* t = Title.get()) t->text = nameUI;
}

VX_COMPONENT(LevelManager) {
    t.field("btnLevels", &LevelManager::btnLevels);
    t.field("Title", &LevelManager::Title);
}
