// Scene loading and instantiation: the scene files under assets/scenes/, JSON
// text, templates and copies of live trees, built into a world by the loader.
//
// The world only keeps the request "load scene X at the end of this frame"
// (World::loadScene); this module installs the function that carries it out,
// so every world of the program loads scenes the same way.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/data/prefab.h"

namespace vx {

class World;
class GameObject;

// Loads assets/scenes/<name>.json right away: the current scene goes (objects
// kept across loads stay), the new one is built and World::sceneLoaded runs.
// False (and an error line) when the name is bad or the file is missing or
// malformed; the current scene then stays.
bool loadSceneNow(World& world, std::string_view name);
// Loads a scene from JSON text (tests); `label` names it in error lines and
// becomes the active scene's name.
bool loadSceneFromString(World& world, std::string_view json, std::string_view label = "<string>");

// Copies an object tree; references inside the copy point into the copy.
GameObject* instantiate(World& world, const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(World& world, const GameObject& original, Vec3 position, float rotation,
                        GameObject* parent = nullptr);
// An instance of a template; null when the prefab is empty or fails to build.
GameObject* instantiate(World& world, const Prefab& prefab, GameObject* parent = nullptr);
GameObject* instantiate(World& world, const Prefab& prefab, Vec3 position, float rotation,
                        GameObject* parent = nullptr);
// Loads a template from assets/resources/<path>.json and instantiates it;
// null (and an error line) when it cannot be loaded.
GameObject* instantiateResource(World& world, std::string_view path, GameObject* parent = nullptr);

}  // namespace vx
