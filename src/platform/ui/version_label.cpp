/*
 * Fills the Text on the component's object with the expanded label on enable, or logs a warning if
 * there is none.
 */
#include "platform/ui/version_label.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"

namespace vx {

VX_COMPONENT(VersionLabel) { t.field("format", &VersionLabel::format); }

std::string_view programVersion() { return VORLIX_VERSION; }

std::string VersionLabel::label() const {
    static constexpr std::string_view kToken = "{version}";
    std::string out;
    std::size_t from = 0;
    // The search resumes after each token in format, so inserted text is not rescanned.
    // "a{version}b" gives "a" and the version here, then "b" from the last append.
    for (std::size_t at; (at = format.find(kToken, from)) != std::string::npos; from = at + kToken.size())
        out.append(format, from, at - from).append(programVersion());
    out.append(format, from);
    return out;
}

void VersionLabel::onEnable() {
    if (auto* text = gameObject().getComponent<Text>()) {
        text->text = label();
        return;
    }
    log::warning("VersionLabel on " + gameObject().name() + ": no Text on the object to write to");
}

}  // namespace vx
