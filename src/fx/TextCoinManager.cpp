/*
 * Connects coin texts to the shared text pool: `onStart` fills `Gos`, and later requests draw from
 * it with the colour fixed to white.
 */
#include "fx/TextCoinManager.h"

#include "fx/TextPool.h"
#include "platform/data/registry.h"

void TextCoinManager::playEffect(vx::Vec3 pos, const std::string& text) {
    textpool::show(Gos, pos, text, vx::Color::white());
}

void TextCoinManager::onStart() {
    setInstance(world(), this);
    textpool::build(*this, pref, maxNum, Gos);
}

VX_COMPONENT(TextCoinManager) {
    t.field("pref", &TextCoinManager::pref);
    t.field("maxNum", &TextCoinManager::maxNum);
}

VX_COMPONENT(EffectTextCoin) {}
