/*
 * Passes the start press to the GUI controller, then hides its own object, even when no controller
 * is registered.
 */
#include "match/PanelMission.h"

#include "match/GUIManager.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/ui/ui_event.h"

void PanelMission::clickStart() {
    if (GUIManager* g = GUIManager::Instance(world())) g->SkipMission();
    gameObject().setActive(false);
}

VX_COMPONENT(PanelMission) {}
VX_UI_METHOD(PanelMission, clickStart);
