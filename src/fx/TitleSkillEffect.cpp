/*
 * Runs one showing of a pooled text: `SetText` fills the label, restarts the animation and starts
 * the timed hide, while `onLateUpdate` keeps the label over the world object until deactivation
 * frees the entry.
 */
#include "fx/TitleSkillEffect.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/data/registry.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void TitleSkillEffect::SetText(const std::string& text, vx::Color color) {
    if (vx::Text* t = txtTitle.get()) {
        t->text = text;
        t->color = color;
    }
    if (vx::Animator* a = anim.get()) a->restart();
    // Placed at once, so a reused label does not keep the position of its previous showing.
    placeLabel();
    startTask(hideAfterLifetime());
}

vx::Task TitleSkillEffect::hideAfterLifetime() {
    co_await vx::waitSeconds(1.0);
    // The reset comes before deactivation, since nothing in this task runs after that.
    if (vx::Animator* a = anim.get()) a->reset();
    // Last: deactivating the object ends this task.
    gameObject().setActive(false);
}

void TitleSkillEffect::onLateUpdate() { placeLabel(); }

void TitleSkillEffect::placeLabel() {
    vx::Text* t = txtTitle.get();
    vx::Camera* cam = vx::Camera::main(world());
    if (!t || !cam) return;
    vx::RectTransform* rt = t->rectTransform();
    vx::Canvas* canvas = t->gameObject().getComponentInParent<vx::Canvas>();
    if (!rt || !canvas) return;
    const float k = canvas->scaleFactor();
    // Guards the division below.
    if (k <= 0) return;
    const vx::Vec3 screen = cam->worldToScreenPoint(transform().position());
    const vx::Vec2 size = vx::screenSizeOf(world());
    // Measures from the screen centre, then converts pixels to canvas units: on a 1920 x 1080
    // screen with k = 2, the point (1160, 540) gives (100, 0).
    rt->setAnchoredPosition({(screen.x - size.x / 2) / k, (screen.y - size.y / 2) / k});
}

VX_COMPONENT(TitleSkillEffect) {
    t.field("txtTitle", &TitleSkillEffect::txtTitle);
    t.field("anim", &TitleSkillEffect::anim);
}
