// A label that follows one of the currency counters: it follows every change
// while it is enabled (it subscribes on enable and unsubscribes on disable),
// and shows the value once when it first becomes active. Enabling it again
// does not refresh it: it keeps its text until the next change. CoinAdapter
// and StarAdapter say which counter.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}
class Notifications;

class CurrencyLabel : public vx::Component {
public:
    // The text label on this object (taken at creation).
    vx::Ref<vx::Text> txt;

    // Shows the value as plain decimal text.
    void refresh();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

protected:
    virtual int value() = 0;
    virtual Notifications& changes() = 0;
};
