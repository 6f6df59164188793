// Registers the test-only components so scene strings can name them.
#include "support/recorder.h"

namespace vxtest {
using vx::Ref;
VX_COMPONENT(Recorder) {
    t.field("label", &Recorder::label);
    t.field("target", &Recorder::target);
}
}  // namespace vxtest
