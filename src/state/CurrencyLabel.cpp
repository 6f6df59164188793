/*
 * Turns a subclass's counter into label text, on start and on each notification received while
 * enabled.
 */
#include "state/CurrencyLabel.h"

#include <string>

#include "platform/ui/graphic.h"
#include "state/Notifications.h"

void CurrencyLabel::refresh() {
    if (vx::Text* t = txt.get()) t->text = std::to_string(value());
}

void CurrencyLabel::onCreate() { txt = gameObject().getComponent<vx::Text>(); }

void CurrencyLabel::onEnable() { changes().add(this, [this] { refresh(); }); }

void CurrencyLabel::onStart() { refresh(); }

// `this` must be the same key that add() received, or the list would keep a callback into a
// disabled label.
void CurrencyLabel::onDisable() { changes().remove(this); }
