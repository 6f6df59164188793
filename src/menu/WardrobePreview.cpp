#include "menu/WardrobePreview.h"

#include <cmath>

#include "fighter/Outfit.h"
#include "fighter/names.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/rect_transform.h"

namespace {
// The sway's spring: stiffness (1/s^2) and damping (1/s), a swing of about
// a second that dies out in two or three.
constexpr float kStiffness = 40.0f, kDamping = 3.2f;
// A tap's kick: degrees per second of tilt, units per second of shift.
constexpr float kTiltKick = 160.0f, kShiftKick = 3.0f;
// The head's throw (impulse).
constexpr float kHeadKick = 1.2f;
// The breathing: amplitude (units) and period (s).
constexpr float kBob = 0.08f, kBreath = 2.6f;
// The feet sit this far below the core (the rig's chest).
constexpr float kCoreAboveFeet = 3.95f;
}  // namespace

Outfit* WardrobePreview::outfit() const { return gameObject().getComponent<Outfit>(); }

void WardrobePreview::onStart() { rest_ = transform().position().xy(); }

void WardrobePreview::poke(float side) {
    ++pokes;
    const float s = side < 0 ? -1.0f : 1.0f;
    tiltSpeed -= s * kTiltKick;
    shiftSpeed += s * kShiftKick;
    if (vx::GameObject* head = gameObject().findChild(names::child::Head))
        if (vx::RigidBody* b = head->getComponent<vx::RigidBody>())
            b->addForce({s * kHeadKick, kHeadKick * 0.5f}, vx::ForceMode::Impulse);
    if (vx::ParticleSystem* p = sparks.get()) {
        vx::Color c{1.0f, 0.79f, 0.16f, 1};  // the hit sparks' own yellow
        if (const Outfit* o = outfit(); o && o->look.spark && o->look.spark->accent.a > 0) c = o->look.spark->accent;
        p->colorStart = c;
        p->colorEnd = {c.r, c.g, c.b, 0};
        p->play();
    }
}

void WardrobePreview::onFixedUpdate() {
    const float dt = world().time().fixedDeltaTime();
    time_ += dt;
    tiltSpeed += (-kStiffness * tilt - kDamping * tiltSpeed) * dt;
    tilt += tiltSpeed * dt;
    shiftSpeed += (-kStiffness * shift - kDamping * shiftSpeed) * dt;
    shift += shiftSpeed * dt;
    const float bob = kBob * std::sin(time_ * 2.0f * 3.14159265f / kBreath);
    if (vx::RigidBody* b = gameObject().getComponent<vx::RigidBody>()) {
        b->movePosition({rest_.x + shift, rest_.y + bob});
        b->moveRotation(tilt);
    }
}

void WardrobePreview::frame(const vx::RectTransform& frameRect) {
    vx::Camera* cam = camera_.get();
    if (!cam) {
        cam = vx::Camera::main(world());
        if (!cam) return;
        camera_.reset(cam);
    }
    if (!framing_) {
        framing_ = true;
        cameraRest_ = cam->transform().position();
        sizeRest_ = cam->orthographicSize;
    }
    vx::Vec2 c[4];
    frameRect.worldCorners(c);
    const float fx = (c[0].x + c[2].x) / 2, fy = (c[0].y + c[2].y) / 2;
    const float fh = std::fabs(c[2].y - c[0].y);
    const float sw = float(cam->pixelWidth()), sh = float(cam->pixelHeight());
    if (fh < 1 || sw < 1 || sh < 1) return;
    const float unitsPerPixel = viewHeight / fh;
    cam->orthographicSize = unitsPerPixel * sh / 2;
    // The figure's box centre (feet to head wear) lands on the frame's centre.
    const vx::Vec2 box{rest_.x, rest_.y - kCoreAboveFeet + viewHeight * 0.45f};
    const float z = cameraRest_.z;
    cam->transform().setPosition({box.x - (fx - sw / 2) * unitsPerPixel, box.y - (fy - sh / 2) * unitsPerPixel, z});
}

void WardrobePreview::release() {
    if (!framing_) return;
    framing_ = false;
    if (vx::Camera* cam = camera_.get()) {
        cam->transform().setPosition(cameraRest_);
        cam->orthographicSize = sizeRest_;
    }
}

VX_COMPONENT(WardrobePreview) {
    t.field("sparks", &WardrobePreview::sparks);
    t.field("viewHeight", &WardrobePreview::viewHeight);
}
