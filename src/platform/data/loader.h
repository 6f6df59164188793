// Builds object trees from scene and template JSON, and copies live trees.
//
// File format (assets/schema/scene.schema.json describes it for editors):
//   scene    { "objects": [object, ...] }
//   object   { "name", "tag", "layer" (name or number), "active",
//              "transform": { "position": [x, y(, z)], "rotation": deg,
//                             "scale": [sx, sy] or s },
//              "components": [ { "type": "TypeName", "enabled": bool, field: value, ... } ],
//              "children": [object, ...] }
//   instance { "template": "resource/path", and optionally "name", "tag",
//              "layer", "active", "transform", extra "components" and
//              "children", and "overrides": { "child/path:Type.field": value,
//              "child/path:Type#1.field": value, "child/path:tag": value, ... } }
//              (an empty child path is the instance's root)
//   template file: one object or instance (so a template can vary another).
//
// References are paths from the root of the file they are written in (in a
// template, "." is its root; in a scene, the first name is a top-level object).
// Bad input gives one error line "file: /json/path: problem"; the piece that
// needs it (component, object, instance or override) is skipped and the rest
// loads.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace vx {

class World;
class GameObject;
struct TemplateData;

namespace loader {

// Builds every object of a parsed scene into the world (the caller unloads
// the previous scene first). Returns false when the JSON is not a scene.
bool buildScene(World& world, const nlohmann::json& scene, const std::string& file);

// Builds one instance of a template under `parent`; null if it failed.
GameObject* buildTemplate(World& world, const TemplateData& data, GameObject* parent, const Vec3* position,
                          const float* rotation);

// Copies a live object tree (fields that point inside it are re-pointed).
GameObject* copyTree(World& world, const GameObject& original, GameObject* parent, const Vec3* position,
                     const float* rotation);

// Writes a live tree in the file format (used by copyTree and tests).
nlohmann::json writeTree(const GameObject& root);

// The JSON Schema of scene and template files for every registered component.
nlohmann::json schema();

}  // namespace loader
}  // namespace vx
