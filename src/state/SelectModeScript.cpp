/*
 * Claims the slot in onEnable, so each re-enabling tries again.
 */
#include "state/SelectModeScript.h"

#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

void SelectModeScript::onEnable() { claimInstance(world(), this); }

VX_COMPONENT(SelectModeScript) { t.field("txtCoin", &SelectModeScript::txtCoin); }
