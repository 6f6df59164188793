// The text pool that SkillTextManager and TextCoinManager share: `maxNum`
// copies of a text template (with a TitleSkillEffect), made when the manager
// first becomes active, kept inactive under the manager's object.
//
// A text request takes the first inactive entry i, stands it at
// (pos.x, pos.y - 0.5 * i, 0) — texts shown while others still show take
// higher indices and so stand lower, 0.5 units per index — activates it and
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

// Vertical spacing of stacked texts, world units per index.
inline constexpr float kStackStep = 0.5f;

// Fills `gos` with `maxNum` inactive copies of `pref` under `owner`'s object,
// each named its own name followed by its index.
void build(vx::Component& owner, const vx::Prefab& pref, int maxNum, std::vector<vx::Ref<vx::GameObject>>& gos);
// Shows `text` in the first free entry; false when none was free.
bool show(std::vector<vx::Ref<vx::GameObject>>& gos, vx::Vec3 pos, const std::string& text, vx::Color color);

}  // namespace textpool
