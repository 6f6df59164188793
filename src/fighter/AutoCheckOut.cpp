/*
 * Moves its own object between the head and the fighter root, both looked up once at start.
 */
#include "fighter/AutoCheckOut.h"

#include "fighter/names.h"
#include "platform/data/registry.h"

void AutoCheckOut::onStart() {
    // Read before any move, because _findParentHead makes the head the parent instead.
    _parent = gameObject().parentObject();
    headPlayer = _parent ? _parent->findChild(names::child::Head) : nullptr;
}

void AutoCheckOut::_findParentHead() {
    vx::GameObject* head = headPlayer.get();
    if (!head) return;
    transform().setParent(&head->transform());
    transform().setLocalPosition({0, 0, 0});
}

void AutoCheckOut::findParentPlayer() {
    vx::GameObject* p = _parent.get();
    if (!p) return;
    transform().setParent(&p->transform());
    transform().setLocalPosition({0, -2.71f, 0});
}

VX_COMPONENT(AutoCheckOut) {}
