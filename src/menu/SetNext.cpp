/*
 * Places its own object at one of two markers by the state of nxt and fills in the completion
 * labels.
 */
#include "menu/SetNext.h"

#include "platform/core/transform.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

void SetNext::onUpdate() {
    vx::GameObject* n = nxt.get();
    if (!n) return;
    vx::GameObject* at = n->activeInHierarchy() ? v2.get() : v1.get();
    if (at) transform().setPosition(at->transform().position());
    // change guards the labels alone: the position keeps following nxt both ways, but the text is
    // not set back.
    if (!n->activeInHierarchy() || change) return;
    change = true;
    for (const vx::Ref<vx::Text>* r : {&t1, &t2, &t3})
        if (vx::Text* t = r->get()) t->text = "COMPLETE";
}

VX_COMPONENT(SetNext) {
    t.field("nxt", &SetNext::nxt);
    t.field("v1", &SetNext::v1);
    t.field("v2", &SetNext::v2);
    t.field("t1", &SetNext::t1);
    t.field("t2", &SetNext::t2);
    t.field("t3", &SetNext::t3);
}
