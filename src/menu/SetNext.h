// Marks a completed entry: every frame it stands at v1 while `nxt` is
// inactive, and at v2 while it is active; the first time nxt is seen active
// the labels t1, t2 and t3 are set to "COMPLETE" (once).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace vx {
class Text;
}

class SetNext : public vx::Component {
public:
    vx::Ref<vx::GameObject> nxt;
    vx::Ref<vx::GameObject> v1;
    vx::Ref<vx::GameObject> v2;
    bool change = false;
    vx::Ref<vx::Text> t1;
    vx::Ref<vx::Text> t2;
    vx::Ref<vx::Text> t3;

    void onUpdate() override;
};
