/*
 * Turns elapsed time into an eased blend between two alphas and writes it to the components on
 * this object, not its children, that derive from Tinted. onUpdate first uses up the delay, then
 * advances elapsed_ and hands the position to sample, which ends in setAlpha. finished_ marks a
 * completed run and makes the next enable start over.
 */
#include "platform/render/alpha_tween.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/tinted.h"

namespace vx {

VX_ENUM(AlphaTween::Curve, {{"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}});

VX_COMPONENT(AlphaTween) {
    t.field("from", &AlphaTween::from);
    t.field("to", &AlphaTween::to);
    t.field("duration", &AlphaTween::duration);
    t.field("delay", &AlphaTween::delay);
    t.field("curve", &AlphaTween::curve);
    t.field("useScaledTime", &AlphaTween::useScaledTime);
}

void AlphaTween::setAlpha(float a) {
    for (auto& c : gameObject().components())
        if (auto* t = dynamic_cast<Tinted*>(c.get())) {
            Color col = t->tint();
            col.a = a;
            t->setTint(col);
        }
}

void AlphaTween::sample(float t) {
    t = clamp01(t);
    switch (curve) {
        case Curve::Linear: break;
        case Curve::EaseIn: t = t * t; break;
        case Curve::EaseOut: t = 1 - (1 - t) * (1 - t); break;
        // Two parabolas meet at the midpoint: t = 0.25 gives 0.125, t = 0.5 gives 0.5 and t = 0.75
        // gives 0.875.
        case Curve::EaseInOut: t = t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); break;
    }
    setAlpha(from + (to - from) * t);
}

void AlphaTween::resetToStart() {
    elapsed_ = 0;
    waited_ = 0;
    finished_ = false;
    sample(0);
}

void AlphaTween::playForward() {
    if (finished_) resetToStart();
    finished_ = false;
    if (!enabled()) setEnabled(true);
}

void AlphaTween::onEnable() {
    if (finished_) resetToStart();
    sample(progress());
}

void AlphaTween::onUpdate() {
    if (finished_) return;
    const float dt = useScaledTime ? world().time().deltaTime() : world().time().unscaledDeltaTime();
    if (waited_ < delay) {
        // The frame that uses up the delay ends here, so its excess time is not carried into
        // elapsed_.
        waited_ += dt;
        return;
    }
    elapsed_ += dt;
    if (duration <= 0 || elapsed_ >= duration) {
        elapsed_ = std::max(duration, 0.0f);
        sample(1);
        finished_ = true;
        // Iterates over a copy, since a listener may change onFinished while the loop runs.
        auto listeners = onFinished;
        for (auto& f : listeners) f();
        // Listeners may have restarted the tween.
        if (finished_) setEnabled(false);
        return;
    }
    sample(elapsed_ / duration);
}

}  // namespace vx
