/*
 * Keeps a fixed table of layer names and looks it up in both directions, with -1 or an empty
 * string standing for no match.
 */
#include "platform/core/layers.h"

namespace vx {

LayerTable::LayerTable() {
    names_[0] = "Default";
}

int LayerTable::nameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty query would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& LayerTable::layerToName(int layer) const {
    static const std::string empty;
    return layer >= 0 && layer < kCount ? names_[layer] : empty;
}

void LayerTable::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

}  // namespace vx
