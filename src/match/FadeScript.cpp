/*
 * Ramps one image's alpha up or down on unscaled time, with a touch blocker raised alongside.
 * loadIn and loadOut set the starting alpha, the length and the direction flag; onUpdate then
 * advances the matching clock and calls setAlpha until the length is reached. Both directions
 * share timeMax, so starting one also clears the other's flag.
 */
#include "match/FadeScript.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

void FadeScript::loadIn(float duration) {
    isLoadIn = true;
    isLoadOut = false;
    isPlay = true;
    setAlpha(255);
    timeMax = duration;
    if (vx::GameObject* b = blockClick.get()) b->setActive(true);
    timer = 0;
}

void FadeScript::loadOut(float duration) {
    isLoadIn = false;
    isLoadOut = true;
    isPlay = false;
    setAlpha(0);
    timeMax = duration;
    if (vx::GameObject* b = blockClick.get()) b->setActive(true);
    timerII = 0;
}

void FadeScript::setAlpha(std::uint8_t value) {
    colorTemp.a = value;
    if (vx::Image* i = img.get()) {
        i->color = colorTemp.toColor();
        // A clear fade shows nothing: it is not drawn at all (a full-screen
        // blend at alpha 0 would cost a frame's worth of pixels for nothing).
        i->setEnabled(value > 0);
    }
}

void FadeScript::offblock() {
    if (vx::GameObject* b = blockClick.get()) b->setActive(false);
}

void FadeScript::onCreate() {
    colorTemp = colorNormal;
    // The blocker is up from creation, before a fade is asked for; it goes down through offblock,
    // which the end of a fade-in calls.
    if (vx::GameObject* b = blockClick.get()) b->setActive(true);
}

void FadeScript::onUpdate() {
    const float dt = world().time().unscaledDeltaTime();
    if (isLoadIn) {
        timer += dt;
        if (timer < timeMax) {
            // With timeMax 0.5 and timer 0.125 this is 0.75 * 255 = 191.25, cut to 191. A length
            // of 0 fails the test above, so it never divides by zero.
            setAlpha(static_cast<std::uint8_t>((timeMax - timer) / timeMax * 255.0f));
        } else {
            isLoadIn = false;
            timer = 0;
            setAlpha(0);
            offblock();
        }
        if (isLoadOut) isLoadIn = false;
    } else if (isLoadOut) {
        timerII += dt;
        if (timerII < timeMax) {
            setAlpha(static_cast<std::uint8_t>(timerII / timeMax * 255.0f));
        } else {
            isLoadOut = false;
            timerII = 0;
        }
        if (isLoadIn) isLoadOut = false;
    }
}

VX_COMPONENT(FadeScript) {
    t.field("blockClick", &FadeScript::blockClick);
    t.field("img", &FadeScript::img);
    t.field("colorNormal", &FadeScript::colorNormal);
}
