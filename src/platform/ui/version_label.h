// VersionLabel: writes the program's version into the Text on its object when
// enabled, so a title screen shows the version the build was made with (the
// CMake project version) without a scene file repeating it. `format` is the
// label, with "{version}" replaced by the version ("v{version}" shows
// "v0.1.0").
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace vx {

// The version the program was built as.
std::string_view programVersion();

class VersionLabel : public Component {
public:
    std::string format = "v{version}";

    // `format` with every "{version}" replaced.
    std::string label() const;
    void onEnable() override;
};

}  // namespace vx
