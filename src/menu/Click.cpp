/*
 * Hooks the tap sound to the button; the listener captures the world rather than this component.
 */
#include "menu/Click.h"

#include "menu/Confirmation.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/ui/widgets.h"

void Click::onStart() {
    if (vx::Button* b = gameObject().getComponent<vx::Button>()) {
        vx::World* w = &world();
        b->onClick.addListener([w] { Confirmation::Tap(*w); });
    }
}

VX_COMPONENT(Click) {}
