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
// loads. Numbers must fit their field (see codec.h): no 1e39 for a float, no
// 3.5 or 1e20 for an int. Text that is not JSON at all (including a number
// beyond double's range, such as 1e400) fails the whole file with one line.
//
// Nesting limits:
//   - a file's JSON nests at most kMaxJsonDepth (128) arrays and objects deep,
//     the outermost being level 1. An array or object below that is cut off
//     when the file is parsed; the piece holding it fails as a bad value
//     ("got a value nested too deep").
//   - objects nest at most kMaxObjectDepth (64) levels, a root object being
//     level 1, counted through templates and from the parent an instance or
//     copy is built under. A deeper object is an error and is skipped with
//     everything below it.
// Neither parsing, building nor destroying the JSON then goes deeper than
// these limits, so no file can exhaust the stack.
//
// Size and loops:
//   - one scene load, instantiation or copy builds at most
//     kMaxObjectsPerBuild (20000) objects; past that each object is skipped,
//     with one error line (templates including each other many times over
//     would otherwise multiply without end).
//   - a template may not include itself, directly or through others, nor be
//     instantiated by a component (in its create, enable, start or update
//     callbacks) of an object built from it: the error line names the chain
//     "A -> B -> A" and that instance is not built.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"
#include "platform/core/math.h"

namespace vx {

class World;
class GameObject;
struct TemplateData;

namespace loader {

inline constexpr int kMaxJsonDepth = files::kMaxJsonDepth;
inline constexpr int kMaxObjectDepth = 64;
inline constexpr int kMaxObjectsPerBuild = 20000;

// Parses the text of a scene or template file, cutting off what nests deeper
// than kMaxJsonDepth (see above). False, with `error` set to "malformed JSON:
// ...", when the text is not JSON.
bool parseFile(std::string_view text, nlohmann::json& out, std::string& error);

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
