// The share button: on a click it hands the device's share service the
// product name as subject and "Join the advature of vorlix  " followed by
// the store page (Confirmation::storeUrl) as text. On the desktop the share
// copies the text to the clipboard and says so; headless it is only
// recorded. Registered on its own button at first activation.
#pragma once

#include "platform/core/component.h"

class ShareReview : public vx::Component {
public:
    void ShareText();

    void onStart() override;
};
