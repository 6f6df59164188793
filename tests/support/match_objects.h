// Objects the match tests put into their fixture scenes beside the fighters.
#pragma once

#include <nlohmann/json.hpp>

namespace fightertest {

// The coin pop-up "Coins" with its text "Coins/Pop" and icon "Coins/Icon".
inline nlohmann::json coinPopup() {
    using json = nlohmann::json;
    return {{"name", "Coins"},
            {"components",
             json::array({{{"type", "ShowCoins"}, {"txtTitle", "Coins/Pop"}, {"anim", "Coins/Pop"}, {"coin", "Coins/Icon"}}})},
            {"children", json::array({{{"name", "Pop"}, {"components", json::array({{{"type", "Text"}}})}},
                                      {{"name", "Icon"}}})}};
}

}  // namespace fightertest
