// Templates (prefabs): an object tree described in a JSON file under
// assets/resources/, loaded by path ("Fixleg/BoxCollider" is
// assets/resources/Fixleg/BoxCollider.json) and instantiated any number of times.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/data/codec.h"

namespace vx {

struct TemplateData {
    std::string path;  // resource path, without ".json"
    std::string file;  // file name used in error lines
    nlohmann::json json;
};

template <>
struct AssetLoader<TemplateData> {
    static std::shared_ptr<const TemplateData> load(World& world, const std::string& path, std::string& error);
};

using Prefab = Asset<TemplateData>;

// Loads a template by resource path; an empty Prefab (and `error` set) when it
// cannot be read or parsed.
Prefab loadPrefab(World& world, const std::string& path, std::string& error);

}  // namespace vx
