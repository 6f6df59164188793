/*
 * Runs two modal dialogs by switching the screen state held by StartManager. Request and Alert
 * save that state and replace it, Accept, Close and OK restore it, and onUpdate sends the back key
 * to the closing call of the visible dialog.
 */
#include "menu/ShopDialog.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace {
void show(const vx::Ref<vx::GameObject>& o, bool active) {
    if (vx::GameObject* g = o.get()) g->setActive(active);
}
bool shown(const vx::Ref<vx::GameObject>& o) {
    vx::GameObject* g = o.get();
    return g && g->activeSelf();
}
}  // namespace

void ShopDialog::onCreate() {
    claimInstance(world(), this);
    show(dialog, false);
    show(dialog2, false);
}

void ShopDialog::Request(const std::string& text, std::function<void()> onYes) {
    if (vx::Text* t = message.get()) t->text = text;
    onYes_ = std::move(onYes);
    show(dialog, true);
    // Saved before it is overwritten. Both dialogs share this one slot, so one must be closed
    // before the other opens.
    previous_state = StartManager::gameState(world());
    StartManager::gameState(world()) = GameState::confirmation;
}

void ShopDialog::Alert() {
    show(dialog2, true);
    previous_state = StartManager::gameState(world());
    StartManager::gameState(world()) = GameState::alert;
}

void ShopDialog::Accept() {
    // Taken first: the action may open another dialog.
    std::function<void()> action = std::move(onYes_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onYes_ = nullptr;
    show(dialog, false);
    // Restored before the action runs, so a dialog opened by the action saves the real screen
    // state and not confirmation.
    StartManager::gameState(world()) = previous_state;
    if (action) action();
}

void ShopDialog::Close() {
    onYes_ = nullptr;
    show(dialog, false);
    StartManager::gameState(world()) = previous_state;
}

void ShopDialog::OK() {
    show(dialog2, false);
    StartManager::gameState(world()) = previous_state;
}

void ShopDialog::onUpdate() {
    if (!world().service<vx::Input>().backPressed()) return;
    // The question is checked first; one press closes one dialog.
    if (shown(dialog)) Close();
    else if (shown(dialog2)) OK();
}

VX_COMPONENT(ShopDialog) {
    t.field("dialog", &ShopDialog::dialog);
    t.field("message", &ShopDialog::message);
    t.field("dialog2", &ShopDialog::dialog2);
}
VX_UI_METHOD(ShopDialog, Accept);
VX_UI_METHOD(ShopDialog, Close);
VX_UI_METHOD(ShopDialog, OK);
