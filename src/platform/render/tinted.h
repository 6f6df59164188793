// Tinted: anything drawn with a tint colour (sprite renderers, UI graphics).
// Animators and alpha tweens fade objects through it without knowing what
// draws them.
#pragma once

#include "platform/core/math.h"

namespace vx {

class Tinted {
public:
    virtual ~Tinted() = default;
    virtual Color tint() const = 0;
    virtual void setTint(Color c) = 0;
};

}  // namespace vx
