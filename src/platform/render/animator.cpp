/*
 * Evaluates built-in clips as factors on a remembered rest pose, rather than adding to the current
 * pose frame by frame. play captures the rest pose, selects a clip and applies its first frame;
 * onLateUpdate then moves time_ on, and apply writes scale, position and alpha. The applied values
 * are kept beside the rest values so that captureRest can tell the animator's own output from a
 * change made elsewhere. captureRest must run before apply, which reads both the rest pose and the
 * target list.
 */
#include "platform/render/animator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/tinted.h"

namespace vx {

VX_ENUM(Animator::UpdateMode, {{"Normal", 0}, {"UnscaledTime", 1}});

VX_COMPONENT(Animator) {
    t.field("defaultClip", &Animator::defaultClip);
    t.field("updateMode", &Animator::updateMode);
    t.field("speed", &Animator::speed);
    t.field("floatDistance", &Animator::floatDistance);
}

namespace {
float easeOut(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

// One clip: scale factor, rise (in units of floatDistance) and alpha factor at
// the normalised time t.
struct Animator::Clip {
    const char* name;
    float duration;
    bool loop;
    float (*scale)(float t);
    float (*rise)(float t);
    float (*alpha)(float t);
};

namespace {
float one(float) { return 1; }
float zero(float) { return 0; }
// Durations are in seconds and must stay above zero, because they are used as divisors. pop-in
// reaches 1.2 * easeOut(1) = 1.2 at t = 0.6 and then falls linearly: t = 0.8 gives 1.1 and t = 1
// gives 1.
const Animator::Clip kClips[] = {
    {"pop-in", 0.35f, false,
     [](float t) { return t < 0.6f ? 1.2f * easeOut(t / 0.6f) : 1.2f - 0.2f * ((t - 0.6f) / 0.4f); }, zero, one},
    {"pop-out", 0.2f, false, [](float t) { return 1 - t; }, zero, one},
    {"float up and fade", 1.0f, false, one, [](float t) { return easeOut(t); },
     [](float t) { return 1 - t * t; }},
    {"fade-in", 0.3f, false, one, zero, [](float t) { return t; }},
    {"fade-out", 0.3f, false, one, zero, [](float t) { return 1 - t; }},
    {"pulse", 0.5f, true, [](float t) { return 1 + 0.15f * std::sin(kPi * t); }, zero, one},
};

const Animator::Clip* findClip(const std::string& name) {
    for (const auto& c : kClips)
        if (name == c.name) return &c;
    return nullptr;
}
}  // namespace

bool Animator::hasClip(const std::string& name) { return findClip(name) != nullptr; }

float Animator::normalizedTime() const {
    if (!clipDef_) return 0;
    // The clamp also covers a negative speed, which can take time_ below zero.
    return std::clamp(time_ / clipDef_->duration, 0.0f, 1.0f);
}

void Animator::captureRest() {
    Transform& tr = transform();
    // Keep the old rest pose where the object still shows our own last pose.
    const bool posOurs = hasRest_ && tr.localPosition() == appliedPosition_;
    const bool scaleOurs = hasRest_ && tr.localScale() == appliedScale_;
    // Position and scale are judged separately, so moving the object during a scale clip still
    // keeps its rest scale.
    if (!posOurs) restPosition_ = tr.localPosition();
    if (!scaleOurs) restScale_ = tr.localScale();
    std::vector<AlphaTarget> old = std::move(alphas_);
    alphas_.clear();
    std::vector<Component*> all;
    for (auto* c : gameObject().getComponentsInChildren<Component>(true))
        if (auto* t = dynamic_cast<Tinted*>(c)) {
            AlphaTarget a;
            a.target.reset(c);
            a.rest = t->tint().a;
            // An alpha that still equals the last one written keeps its earlier rest value: with a
            // rest of 0.8 faded down to 0.4, a replay starts from 0.8, not 0.4.
            for (const AlphaTarget& o : old)
                if (o.target.get() == c && o.applied == a.rest) a.rest = o.rest;
            alphas_.push_back(a);
        }
    hasRest_ = true;
}

void Animator::restoreRest() {
    if (!hasRest_) return;
    transform().setLocalPosition(restPosition_);
    transform().setLocalScale(restScale_);
    // Recording the rest pose as applied lets the next captureRest recognise it as the animator's
    // own.
    appliedPosition_ = restPosition_;
    appliedScale_ = restScale_;
    for (AlphaTarget& a : alphas_)
        if (auto* c = a.target.get()) {
            auto* t = dynamic_cast<Tinted*>(c);
            Color col = t->tint();
            col.a = a.rest;
            t->setTint(col);
            a.applied = a.rest;
        }
}

void Animator::play(const std::string& name, bool fromStart) {
    const Clip* c = findClip(name);
    if (!c) {
        log::warning("Animator on \"" + gameObject().name() + "\": no clip named \"" + name + "\"");
        return;
    }
    if (playing_ && clipDef_ == c && !fromStart) return;
    captureRest();
    clipDef_ = c;
    // restart() passes clip_ itself as name, so the lookup by name has to come before this
    // assignment.
    clip_ = c->name;
    time_ = 0;
    playing_ = true;
    apply();
}

void Animator::restart() {
    if (clipDef_) play(clip_, true);
    else if (!defaultClip.empty()) play(defaultClip, true);
}

void Animator::stop() { playing_ = false; }

// clipDef_ stays set, so restart() can replay the same clip afterwards.
void Animator::reset() {
    restoreRest();
    playing_ = false;
    time_ = 0;
}

void Animator::apply() {
    if (!clipDef_) return;
    const float t = normalizedTime();
    const float s = clipDef_->scale(t);
    Transform& tr = transform();
    appliedScale_ = {restScale_.x * s, restScale_.y * s, restScale_.z};
    appliedPosition_ = restPosition_ + Vec3{0, clipDef_->rise(t) * floatDistance, 0};
    tr.setLocalScale(appliedScale_);
    tr.setLocalPosition(appliedPosition_);
    const float af = clipDef_->alpha(t);
    for (AlphaTarget& a : alphas_)
        if (auto* c = a.target.get()) {
            auto* tinted = dynamic_cast<Tinted*>(c);
            Color col = tinted->tint();
            // Scales the rest alpha, not the current one; otherwise the factors would compound
            // from frame to frame.
            col.a = a.rest * af;
            tinted->setTint(col);
            a.applied = col.a;
        }
}

void Animator::onEnable() {
    if (!defaultClip.empty()) play(defaultClip, true);
}

void Animator::onDisable() { playing_ = false; }

void Animator::onLateUpdate() {
    if (!playing_ || !clipDef_) return;
    const float dt = updateMode == UpdateMode::UnscaledTime ? world().time().unscaledDeltaTime()
                                                            : world().time().deltaTime();
    time_ += dt * speed;
    if (time_ >= clipDef_->duration) {
        if (clipDef_->loop) {
            // Keeps the overshoot so that the loop holds its rate: 0.53 s into the 0.5 s pulse
            // becomes 0.03 s.
            time_ = std::fmod(time_, clipDef_->duration);
        } else {
            // Pinning time_ to the end makes the apply below write the exact final pose before
            // updates stop.
            time_ = clipDef_->duration;
            playing_ = false;
        }
    }
    apply();
}

}  // namespace vx
