// Components of the runtime's showcase scene (Demo): a label that shows the
// input axes, and a mover that walks a sprite with them. They make the scene a
// hands-on check that keys, pads and the on-screen joystick reach the axes.
#include <cstdio>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/render/particles.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace app {

// Writes "P1 x y   P2 x y" into the Text on its object every frame.
class AxisReadout : public vx::Component {
public:
    void onUpdate() override {
        auto* text = gameObject().getComponent<vx::Text>();
        if (!text) return;
        auto& in = world().service<vx::Input>();
        char buf[96];
        std::snprintf(buf, sizeof buf, "P1 %+.2f %+.2f    P2 %+.2f %+.2f", in.axis("Horizontal"), in.axis("Vertical"),
                      in.axis("Horizontal2"), in.axis("Vertical2"));
        text->text = buf;
    }
};

// Moves its object by the named axes at `speed` units per second.
class AxisMover : public vx::Component {
public:
    std::string horizontal = "Horizontal";
    std::string vertical = "Vertical";
    float speed = 6;
    void onUpdate() override {
        auto& in = world().service<vx::Input>();
        vx::Vec3 p = transform().position();
        float dt = world().time().deltaTime();
        p.x += in.axis(horizontal) * speed * dt;
        p.y += in.axis(vertical) * speed * dt;
        transform().setPosition(p);
    }
    // Bound to the demo's button: a burst of the particle system below it.
    void burst() {
        if (auto* ps = gameObject().getComponentInChildren<vx::ParticleSystem>()) ps->play();
    }
};

VX_COMPONENT(AxisReadout) {}
VX_COMPONENT(AxisMover) {
    t.field("horizontal", &AxisMover::horizontal);
    t.field("vertical", &AxisMover::vertical);
    t.field("speed", &AxisMover::speed);
}
VX_UI_METHOD(AxisMover, burst);

}  // namespace app
