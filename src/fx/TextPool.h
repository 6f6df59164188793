// The text pool that SkillTextManager and TextCoinManager share: `maxNum`
// copies of a text template (with a TitleSkillEffect), made when the manager
// first becomes active, kept inactive under the manager's object.
//
// A text request takes the first inactive entry, stands it at pos, or below
// the showing texts it would cover (a text covers another when they are less
// than kLabelWidth apart across and kLabelHeight apart up and down: older
// texts float up, so a new one steps down under them), activates it and
// sets its text and colour. When every entry is busy nothing is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/data/prefab.h"

namespace textpool {

// The room one hit text takes in the world at the match camera's size
// (a 22-point label about 100 pixels wide at 720 pixels for 28 units).
inline constexpr float kLabelWidth = 3.0f;
inline constexpr float kLabelHeight = 1.1f;

// Fills `gos` with `maxNum` inactive copies of `pref` under `owner`'s object,
// each named its own name followed by its index.
void build(vx::Component& owner, const vx::Prefab& pref, int maxNum, std::vector<vx::Ref<vx::GameObject>>& gos);
// Shows `text` in the first free entry; false when none was free.
bool show(std::vector<vx::Ref<vx::GameObject>>& gos, vx::Vec3 pos, const std::string& text, vx::Color color);

}  // namespace textpool
