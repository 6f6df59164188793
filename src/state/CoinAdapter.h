// A label that shows the coin balance: it follows every change while it is
// enabled (it subscribes on enable and unsubscribes on disable), and shows
// the balance once when it first becomes active. Enabling it again does not
// refresh it: it keeps its text until the next change.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}

class CoinAdapter : public vx::Component {
public:
    // The text label on this object (taken at creation).
    vx::Ref<vx::Text> txt;

    // Shows the balance as plain decimal text.
    void refresh();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
};
