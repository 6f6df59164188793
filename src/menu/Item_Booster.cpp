/*
 * Sells one kind of booster: shows the owned count, asks before spending coins and records the
 * purchase. A click passes the balance check in OnClickBuy and opens the dialog, whose yes
 * callback runs buy, which ends in UpdateBooster. The member value is the working copy of the
 * stored count: onEnable loads it and UpdateBooster writes it back.
 */
#include "menu/Item_Booster.h"

#include "menu/Booster_Item.h"
#include "menu/Confirmation.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/CurrencyManager.h"
#include "state/ShowCoins.h"

namespace {
vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }
}  // namespace

void Item_Booster::onStart() {
    if (vx::Button* b = btnBuy.get()) {
        vx::Ref<Item_Booster> self(this);
        b->onClick.addListener([self] {
            if (Item_Booster* i = self.get()) i->OnClickBuy();
        });
    }
    booster_item = gameObject().getComponentInParent<Booster_Item>();
}

void Item_Booster::onEnable() {
    value = prefs(world()).getInt(key_Booster, 0);
    setValueText(value);
}

void Item_Booster::setValueText(int val) {
    if (vx::Text* t = txtValue.get()) t->text = "X " + std::to_string(val);
    // With kMaxOwned at 10, a count of 9 leaves the button usable and a count of 10 does not.
    const bool open = val < kMaxOwned;
    if (vx::Image* i = img.get()) i->color = vx::Color{1, 1, 1, open ? kAlphaOn : kAlphaOff};
    if (vx::Button* b = btnBuy.get()) b->interactable = open;
}

bool Item_Booster::BuyCompleted(int coin) const { return price <= coin; }

void Item_Booster::OnClickBuy() {
    Confirmation* dialog = Confirmation::me(world());
    // Without the game's dialog the shop sells nothing (the scene lacks a piece).
    if (!dialog) return;
    if (CurrencyManager::coins(world()) < price) {
        dialog->Alert();
        return;
    }
    // The answer comes later, when this entry may be gone, so the callback holds a handle and
    // checks it instead of capturing this.
    vx::Ref<Item_Booster> self(this);
    dialog->Request("Do you want to use " + std::to_string(price) + " coins to add this booster", [self] {
        if (Item_Booster* i = self.get()) i->buy();
    });
}

void Item_Booster::buy() {
    // The balance may have changed while the question was open.
    if (CurrencyManager::coins(world()) < price || value >= kMaxOwned) return;
    // Reached only when both the balance and the count allow the purchase, so a refused one takes
    // no coins and shows no pop-up.
    CurrencyManager::ConsumeCoins(world(), price);
    if (ShowCoins* pop = ShowCoins::me(world())) pop->SetTextCoin(keyUI + " +1", false);
    UpdateBooster();
}

void Item_Booster::UpdateBooster() {
    // Adds to the count in memory, not to a fresh read, so it relies on onEnable having loaded the
    // stored value.
    value += 1;
    vx::Prefs& store = prefs(world());
    store.setInt(key_Booster, value);
    store.save();
    setValueText(value);
}

VX_COMPONENT(Item_Booster) {
    t.field("txtValue", &Item_Booster::txtValue);
    t.field("key_Booster", &Item_Booster::key_Booster);
    t.field("keyUI", &Item_Booster::keyUI);
    t.field("price", &Item_Booster::price);
    t.field("btnBuy", &Item_Booster::btnBuy);
    t.field("img", &Item_Booster::img);
}
