// The ragdoll used by the physics benchmark and the stick-figure test: a
// 15-part stick figure about 6 units tall, every part a 1 kg box held to its
// neighbour towards the torso by a spring-angle fixed joint, the lower legs
// also hinged to the thighs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace vxbench {

struct RagdollPart {
    const char* name;
    int parent;         // index of the part it is joined to (-1: the torso)
    vx::Vec2 centre;    // relative to the torso centre
    vx::Vec2 size;
    vx::Vec2 joint;     // joint point relative to the torso centre
    float frequency;    // fixed-joint spring frequency (Hz)
    bool hinge;         // also hinged (limits -10..43 degrees)
};

inline const std::vector<RagdollPart>& ragdollParts() {
    static const std::vector<RagdollPart> parts = {
        {"Torso", -1, {0, 0}, {0.5f, 2.0f}, {0, 0}, 0, false},
        {"Neck", 0, {0, 1.3f}, {0.25f, 0.6f}, {0, 1.0f}, 18, false},
        {"Head", 1, {0, 2.05f}, {0.9f, 0.9f}, {0, 1.6f}, 9, false},
        {"ArmL", 0, {-0.7f, 0.8f}, {0.9f, 0.25f}, {-0.25f, 0.8f}, 8, false},
        {"ForearmL", 3, {-1.55f, 0.8f}, {0.8f, 0.22f}, {-1.15f, 0.8f}, 8, false},
        {"FistL", 4, {-2.1f, 0.8f}, {0.3f, 0.3f}, {-1.95f, 0.8f}, 6, false},
        {"ArmR", 0, {0.7f, 0.8f}, {0.9f, 0.25f}, {0.25f, 0.8f}, 8, false},
        {"ForearmR", 6, {1.55f, 0.8f}, {0.8f, 0.22f}, {1.15f, 0.8f}, 8, false},
        {"FistR", 7, {2.1f, 0.8f}, {0.3f, 0.3f}, {1.95f, 0.8f}, 6, false},
        {"ThighL", 0, {-0.15f, -1.6f}, {0.28f, 1.2f}, {-0.15f, -1.0f}, 8, false},
        {"ShinL", 9, {-0.15f, -2.8f}, {0.25f, 1.2f}, {-0.15f, -2.2f}, 6, true},
        {"FootL", 10, {-0.3f, -3.5f}, {0.5f, 0.2f}, {-0.15f, -3.4f}, 4, false},
        {"ThighR", 0, {0.15f, -1.6f}, {0.28f, 1.2f}, {0.15f, -1.0f}, 8, false},
        {"ShinR", 12, {0.15f, -2.8f}, {0.25f, 1.2f}, {0.15f, -2.2f}, 6, true},
        {"FootR", 13, {0.3f, -3.5f}, {0.5f, 0.2f}, {0.15f, -3.4f}, 4, false},
    };
    return parts;
}

inline std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
inline std::string vec(vx::Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%g, %g]", v.x, v.y);
    return buf;
}

// One ragdoll as a scene object: the torso is the root body, the other parts
// are its children (each with its own body), as the game's fighters are.
inline std::string ragdollJson(const std::string& name, vx::Vec2 at, float rotation, int layerNumber) {
    const std::string layer = std::to_string(layerNumber);
    const auto& parts = ragdollParts();
    std::string s = R"({"name": ")" + name + R"(", "layer": )" + layer + R"(, "transform": {"position": )" +
                    vec(at) + R"(, "rotation": )" + num(rotation) +
                    R"(}, "components": [{"type": "RigidBody", "inertia": 0.31}, {"type": "BoxCollider", "size": )" +
                    vec(parts[0].size) + R"(}], "children": [)";
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const RagdollPart& p = parts[i];
        // Scene paths start at a top-level object: the ragdoll's root.
        std::string parent = p.parent == 0 ? name : name + "/" + parts[p.parent].name;
        if (i > 1) s += ", ";
        s += R"({"name": ")" + std::string(p.name) + R"(", "layer": )" + layer + R"(, "transform": {"position": )" +
             vec(p.centre) + R"(}, "components": [{"type": "RigidBody", "inertia": 0.31}, {"type": "BoxCollider", "size": )" +
             vec(p.size) + R"(}, {"type": "FixedJoint", "connectedBody": ")" + parent + R"(", "anchor": )" +
             vec(p.joint - p.centre) + R"(, "frequency": )" + num(p.frequency) + R"(, "dampingRatio": 1})";
        if (p.hinge)
            s += R"(, {"type": "HingeJoint", "connectedBody": ")" + parent + R"(", "anchor": )" + vec(p.joint - p.centre) +
                 R"(, "useLimits": true, "lowerAngle": -10, "upperAngle": 43})";
        s += "]}";
    }
    s += "]}";
    return s;
}

}  // namespace vxbench
