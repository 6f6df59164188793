// One entry of the story-mode catalogue, as the menu's mode list and the
// next-mode flow read it. In scene files an entry is an object with any of
// the keys below (missing ones keep the blank values):
//   { "keyMode": "Classic", "nameUI": "Classic", "maxLevel": 15, "price": 0,
//     "imageMode": "shape:roundbox", "indexMode": 0, "keyNext": "" }
#pragma once

#include <string>

#include "platform/data/codec.h"
#include "platform/render/sprite.h"

struct MODEINFO {
    // Mode key: prefix of the mode's scene names and preference keys.
    std::string keyMode;
    // Display title.
    std::string nameUI;
    // Number of levels, numbered 1 to maxLevel.
    int maxLevel = 0;
    // Coins needed to unlock the mode.
    int price = 0;
    // Picture of the mode button (a sprite path).
    vx::Asset<vx::Sprite> imageMode;
    // Ordinal of the mode (nothing reads it).
    int indexMode = 0;
    // Mode key of the next entry: chained from the catalogue order when the
    // catalogue is registered; the configured value counts for the last one.
    std::string keyNext;
};

namespace vx {
template <>
struct Codec<MODEINFO> {
    static bool read(MODEINFO& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const MODEINFO& v, SaveContext& ctx);
    static nlohmann::json schema();
};
}  // namespace vx
