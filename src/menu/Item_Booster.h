// One entry of the booster shop: how many of its kind the player owns
// ("X " and the count, read from the store each time the entry is enabled,
// so counts spent in a match show the next time the shop opens), its price
// and a buy button.
//
// Buying: with fewer coins than the price, the not-enough-coins alert and
// nothing else; otherwise the question "Do you want to use <price> coins to
// add this booster", and on yes: the coins taken, the pop-up "<keyUI> +1"
// (no coin icon), one more booster stored under key_Booster (saved at once)
// and shown. At kMaxOwned or more the button is disabled and the picture
// faded (alpha 0.3): the shop never takes a count past kMaxOwned; a higher
// count (the developer defaults) is shown as it is.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Button;
class Text;
class Image;
}  // namespace vx
class Booster_Item;

class Item_Booster : public vx::Component {
public:
    // The most of one kind the shop sells up to.
    static constexpr int kMaxOwned = 10;
    // Picture alpha while buying is possible, and while it is not.
    static constexpr float kAlphaOn = 1.0f;
    static constexpr float kAlphaOff = 0.3f;

    // --- Scene settings ----------------------------------------------------
    // Shows "X " and the owned count.
    vx::Ref<vx::Text> txtValue;
    // Store key of the count: "BOOSTER_HEALTH", "BOOSTER_STRENGH" or "BOOSTER_KILL".
    std::string key_Booster;
    // The booster's title in the pop-up.
    std::string keyUI;
    // Coins for one booster.
    int price = 0;
    vx::Ref<vx::Button> btnBuy;
    // The entry's picture.
    vx::Ref<vx::Image> img;

    // --- State -------------------------------------------------------------
    // Owned count as last read or written.
    int value = 0;
    // The shop above this entry (found at the first activation).
    vx::Ref<Booster_Item> booster_item;

    // The buy button's click (registered at the first activation).
    void OnClickBuy();
    // Shows `val` and whether buying is possible.
    void setValueText(int val);
    // One more booster: stored, saved and shown.
    void UpdateBooster();
    // The price is at most `coin`.
    bool BuyCompleted(int coin) const;

    void onEnable() override;
    void onStart() override;

private:
    // Coins taken, pop-up, one more booster (the purchase accepted).
    void buy();
};
