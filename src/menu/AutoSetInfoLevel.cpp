/*
 * Fills a level scene's labels once from the RAMMode values present at start; the labels are not
 * refreshed afterwards, so mode and level must be set before the scene loads.
 */
#include "menu/AutoSetInfoLevel.h"

#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "state/RAMMode.h"

void AutoSetInfoLevel::onStart() {
    const RAMMode& mode = RAMMode::of(world());
    const std::string title = RAMMode::_MODEINFO(world(), mode.nameMode).nameUI;
    for (const vx::Ref<vx::Text>& t : txtMode)
        if (vx::Text* label = t.get()) label->text = title + "-" + mode.nameLevel;
    for (const vx::Ref<vx::Text>& t : txtLevel)
        if (vx::Text* label = t.get()) label->text = "Level " + mode.nameLevel;
}

VX_COMPONENT(AutoSetInfoLevel) {
    t.field("txtMode", &AutoSetInfoLevel::txtMode);
    t.field("txtLevel", &AutoSetInfoLevel::txtLevel);
}
