// A small stick fighter built to the rig's naming, as scene JSON: a root
// (main body, movement controller, tuning record, health, optional driver)
// with every named body part as a direct child, each part a 0.3-unit box on a
// fixed joint to the root. Used by the fighter tests and benchmarks together
// with the asset folder tests/fighter_assets (zero gravity, the project's tags
// and layers, the small resources the set-up instantiates).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace fightertest {

using nlohmann::json;

// The settings a test may vary; the defaults describe a player with no driver. The name must be
// unique among the scene's top-level objects, because every component reference is a path starting
// with it. rangeAttack has an effect only with the "EnemyMovement" driver.
struct Rig {
    std::string name = "P";
    bool player = true;  // side "Player" and tag "Player", else "Enemy"
    float x = 0, y = -5;
    int health = 10;
    // Matched exactly; other text adds no driver component and raises no error.
    std::string driver;  // "PlayerMovement", "EnemyMovement" or none
    float rangeAttack = 3;
    bool autoAttack = false;
    float ratioAttack = 100;
    bool endlessMode = false;
    float moveSpeed = 10;
    float power = 300;
    float timeLockControl = 0.5f;
};

// Builds one body part. `swap` carries the part's own SwapColorOnHit fields and is taken by value,
// so the type added here does not reach the caller's object, which fighter() reuses for several
// parts. An empty `kind` leaves out TypeAttack. The joint's ".." is only provisional: fighter()
// overwrites it with the root's name.
inline json part(const std::string& name, float x, float y, json swap, const std::string& kind = "") {
    json comps = json::array({{{"type", "RigidBody"}},
                              {{"type", "BoxCollider"}, {"size", {0.3, 0.3}}},
                              {{"type", "FixedJoint"}, {"connectedBody", ".."}},
                              {{"type", "SpriteRenderer"}}});
    swap["type"] = "SwapColorOnHit";
    comps.push_back(swap);
    if (!kind.empty()) comps.push_back({{"type", "TypeAttack"}, {"typeAttack", kind}});
    json o = {{"name", name}, {"transform", {{"position", {x, y}}}}, {"components", comps}};
    // Attacking parts and upper and lower legs get a PointForce child. rfind with position 0 is a
    // prefix test: "3Quad_Leg_Left (1)" passes by name, "Fist_Left" by its attack tag, and
    // "HeadPlayer" by neither.
    if (swap.contains("nameTagAttack") || name.rfind("3Quad_Leg_", 0) == 0)
        o["children"] = json::array({{{"name", "PointForce"}, {"transform", {{"position", {0, -0.1}}}}}});
    return o;
}

// Assembles the parts first, then the root's components, and last rewrites the references in both,
// since these must start with the fighter's name.
inline json fighter(const Rig& r) {
    const std::string side = r.player ? "Player" : "Enemy";
    json children = json::array();
    // A part carries either a nameTag, as a place to be hit, or a nameTagAttack, as a striking
    // limb, but not both.
    auto hit = [](const char* tag) { return json{{"nameTag", tag}}; };
    json attack = {{"nameTagAttack", "Attack"}};
    children.push_back(part("HeadPlayer", 0, 2, hit("HEAD")));
    children.push_back(part("2Quad_NECT (2)_1_top", 0, 1.5, hit("BODY")));
    children.push_back(part("1Quad_Nect (1)_2_bot", 0, 1, hit("BODY")));
    // The trailing space belongs to the name, as does the missing space in "2Quad_Hand_Right(1)"
    // below. Tests that look parts up must spell them the same way.
    children.push_back(part("1Quad_Nect ", 0, 0.5, hit("BODY")));
    children.push_back(part("2Quad_Hand_Left", -1, 1.5, hit("ARM")));
    children.push_back(part("2Quad_Hand_Left (1)", -2, 1.5, hit("ARM")));
    children.push_back(part("Fist_Left", -3, 1.5, attack, "PUNCH"));
    children.push_back(part("2Quad_Hand_Right", 1, 1.5, hit("ARM")));
    children.push_back(part("2Quad_Hand_Right(1)", 2, 1.5, hit("ARM")));
    children.push_back(part("Fist_Right", 3, 1.5, attack, "PUNCH"));
    children.push_back(part("3Quad_Leg_Left", -0.5, -1, hit("LEG")));
    children.push_back(part("3Quad_Leg_Left (1)", -0.5, -2, hit("LEG")));
    children.push_back(part("Foot_Left", -0.5, -3, attack, "KICK"));
    children.push_back(part("3Quad_Leg_Right", 0.5, -1, hit("LEG")));
    children.push_back(part("3Quad_Leg_Right (1)", 0.5, -2, hit("LEG")));
    children.push_back(part("Foot_Right", 0.5, -3, attack, "KICK"));
    children.push_back({{"name", r.player ? "FollowPoint" : "CenterPoint"},
                        {"transform", {{"position", {0, -2.71}}}},
                        {"components", json::array({{{"type", "AutoCheckOut"}}})}});
    // Both overlays exist to be listed in HealthScript's SPR_S_C, so their names have to agree
    // with the paths written there.
    children.push_back({{"name", "Overlay1"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}});
    children.push_back({{"name", "Overlay2"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}});

    // The order matters: HealthScript must stay at index 4, where its overlay paths are patched
    // below. Append new components at the end, as the drivers are.
    json comps = json::array({
        {{"type", "RigidBody"}},
        {{"type", "BoxCollider"}, {"size", {0.3, 0.3}}},
        {{"type", "MovementScript"},
         {"rigi2d", "."},
         {"moveSpeed", r.moveSpeed},
         {"power", r.power},
         {"timeLockControl", r.timeLockControl}},
        {{"type", "SetupScript"},
         {"colorNormal", {0, 0, 0, 1}},
         {"colorHit", {1, 1, 1, 1}},
         {"coloHitA", {1, 0, 0, 1}},
         {"nameLayer_body", side},
         {"timedelay", 0.1},
         {"fix_nameOfLayer", r.player ? "Player1" : "Enemy1"},
         {"autoAttack", r.autoAttack},
         {"ratioAttack", r.ratioAttack}},
        {{"type", "HealthScript"},
         {"health", r.health},
         {"endlessMode", r.endlessMode},
         {"SPR_S_C", {"Overlay1", "Overlay2"}}},
    });
    // Added before the rewriting loop, which turns the "." in `movement` into the fighter's name.
    if (r.driver == "PlayerMovement") comps.push_back({{"type", "PlayerMovement"}, {"movement", "."}});
    if (r.driver == "EnemyMovement")
        comps.push_back({{"type", "EnemyMovement"}, {"movement", "."}, {"rangeAttack", r.rangeAttack}});
    // Component references are written from the scene root: prefix the fighter's name.
    for (auto& c : comps)
        for (const char* f : {"rigi2d", "movement"})
            if (c.contains(f)) c[f] = r.name;
    // Replaces the bare overlay names with full paths, such as "P/Overlay1" for the default name.
    comps[4]["SPR_S_C"] = {r.name + "/Overlay1", r.name + "/Overlay2"};
    // Only direct children are visited, which is enough: the joints sit on them, and the nested
    // PointForce objects have no components.
    for (auto& ch : children)
        for (auto& c : ch["components"])
            if (c.contains("connectedBody")) c["connectedBody"] = r.name;
    return {{"name", r.name},
            {"tag", side},
            {"transform", {{"position", {r.x, r.y}}}},
            {"components", comps},
            {"children", children}};
}

// The scene's GUI controller as a top-level object, to be listed beside the fighters. `boxer` sets
// its modeBoxer field.
inline json guiManager(bool boxer = false) {
    return {{"name", "GUI"}, {"components", json::array({{{"type", "GUIManager"}, {"modeBoxer", boxer}}})}};
}

}  // namespace fightertest
