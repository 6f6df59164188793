// The application's identity, as the store and the share text name it.
#pragma once

#include <string_view>

namespace vx::app_info {

// The package identifier (the store page's "?id=").
inline constexpr std::string_view kIdentifier = "com.vorlix.game";
// The name shown to the player.
inline constexpr std::string_view kProductName = "Vorlix";

}  // namespace vx::app_info
