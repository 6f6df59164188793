/*
 * Switches a paged list's scrolling and navigation by whether its own object has an active child,
 * and sends the list back to its initial page when none is active.
 */
#include "menu/EmptySlide.h"

#include "menu/ScrollSnapRect2.h"
#include "platform/data/registry.h"
#include "platform/ui/widgets.h"

void EmptySlide::onEnable() {
    int active = 0;
    for (const vx::GameObject* c : gameObject().children()) active += c->activeSelf() ? 1 : 0;
    const bool any = active > 0;
    if (vx::ScrollView* view = sr.get()) view->setEnabled(any);
    for (const vx::Ref<vx::GameObject>* o : {&next, &pre, &PAGE})
        if (vx::GameObject* g = o->get()) g->setActive(any);
    if (any) return;
    vx::GameObject* parent = gameObject().parentObject();
    // The list is looked up two levels above; if either level or the ScrollSnapRect2 is absent,
    // the page stays as it is.
    vx::GameObject* list = parent ? parent->parentObject() : nullptr;
    if (ScrollSnapRect2* pages = list ? list->getComponent<ScrollSnapRect2>() : nullptr) pages->SetInitPage();
}

VX_COMPONENT(EmptySlide) {
    t.field("next", &EmptySlide::next);
    t.field("pre", &EmptySlide::pre);
    t.field("PAGE", &EmptySlide::PAGE);
    t.field("sr", &EmptySlide::sr);
}
