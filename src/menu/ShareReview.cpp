/*
 * Connects the click of the button on its own object to ShareText, which builds the message and
 * passes it to the device service.
 */
#include "menu/ShareReview.h"

#include "menu/Confirmation.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"
#include "platform/ui/widgets.h"

void ShareReview::onStart() {
    if (vx::Button* b = gameObject().getComponent<vx::Button>()) b->onClick.addListener([this] { ShareText(); });
}

void ShareReview::ShareText() {
    vx::World& w = world();
    const Confirmation* dialog = Confirmation::me(w);
    // Without a Confirmation in the world, the address is built from the constant kStorePage.
    const std::string url = dialog ? dialog->storeUrl() : Confirmation::storeUrlFor(Confirmation::kStorePage);
    w.service<vx::Device>().share(std::string(vx::Device::productName()), "Join the advature of vorlix  " + url);
}

VX_COMPONENT(ShareReview) {}
