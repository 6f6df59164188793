/*
 * Starts the configured scene from a button click, doing nothing when no name is set.
 */
#include "state/StartScene.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/ui_event.h"
#include "state/LevelStart.h"

void StartScene::OnClickPlay() {
    if (scene.empty()) return;
    // The selection is world state, so it carries over into the loaded scene.
    levelstart::selectScene(world(), scene);
    world().loadScene(scene);
}

VX_COMPONENT(StartScene) { t.field("scene", &StartScene::scene); }
VX_UI_METHOD(StartScene, OnClickPlay);
