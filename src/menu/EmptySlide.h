// Sits on a page of a paged list: each time it is enabled it counts the
// active children of its own object. With at least one, the scroll view `sr`
// is enabled and the navigation (next, pre, PAGE) shown; with none (a page
// left empty, e.g. the second page of a mode's level list with few levels),
// the scroll view is disabled, the navigation hidden and the list snapped
// back to its first page (the ScrollSnapRect2 on the parent's parent).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace vx {
class ScrollView;
}

class EmptySlide : public vx::Component {
public:
    vx::Ref<vx::GameObject> next;
    vx::Ref<vx::GameObject> pre;
    vx::Ref<vx::GameObject> PAGE;
    vx::Ref<vx::ScrollView> sr;

    void onEnable() override;
};
