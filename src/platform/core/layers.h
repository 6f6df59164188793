// The 32 named physics layers. Names come from assets/physics.json; the
// collision matrix that goes with them belongs to the physics service.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vx {

class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();
    // Layer number of a name, or -1 when no layer has that name.
    int nameToLayer(std::string_view name) const;
    // Name of a layer number ("" for an unnamed or out-of-range layer).
    const std::string& layerToName(int layer) const;
    void setName(int layer, std::string name);

private:
    std::array<std::string, kCount> names_;
};

}  // namespace vx
