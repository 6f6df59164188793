// Components: behaviour hung on objects.
//
// Lifecycle, as the world calls it (all on the main thread):
//   onAttach   when the component is hung on its object, before a loader or a
//              copy sets its fields (world() and gameObject() are valid);
//   onCreate   once, when the object is first active in the hierarchy (at scene
//              load, when activated later, or at instantiation if active);
//              also for a disabled component;
//   onEnable   right after onCreate when enabled, and whenever the component or
//              its object becomes enabled/active again;
//   onStart    once, before the first fixed or per-frame step it receives;
//   onFixedUpdate, onUpdate, onLateUpdate  every fixed step / frame while live;
//   onDisable  when the component or its object is disabled/deactivated, and
//              before destruction if it was live;
//   onDestroy  last, if onCreate ran.
// Within one scene load every active component is created and enabled before
// any is started.
//
// Physics callbacks arrive for the colliders of the component's object and of
// the body the object belongs to. Tasks (coroutines) started by a component
// belong to it: they stop when its object is deactivated or destroyed, not when
// only the component is disabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {

class GameObject;
class Transform;
class World;
class Task;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Handled {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const { return *world_; }
    const std::string& tag() const;
    const std::string& name() const;
    int instanceId() const { return instanceId_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, created and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }
    // True once destruction of this component has begun.
    bool isDestroying() const { return destroying_; }

    // Starts a task owned by this component; it runs at once up to its first
    // wait. Returns an id for stopTask (0 when the object is inactive and the
    // task was not started).
    std::uint64_t startTask(Task&& task);
    void stopTask(std::uint64_t id);
    void stopAllTasks();

    // Registered type (set by the registry when created by type name).
    const TypeInfo* typeInfo() const { return typeInfo_; }

    // Lifecycle hooks.
    virtual void onAttach() {}
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The default per-step hooks mark themselves unused, so the world stops
    // calling hooks a component does not override.
    virtual void onFixedUpdate() { hasFixedUpdate_ = false; }
    virtual void onUpdate() { hasUpdate_ = false; }
    virtual void onLateUpdate() { hasLateUpdate_ = false; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics callbacks (collisions and triggers; enter, every step, exit).
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // A joint on this object broke (the joint component is removed after).
    virtual void onJointBreak(float /*force*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class Registry;
    GameObject* owner_ = nullptr;
    World* world_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    int instanceId_ = 0;
    std::size_t worldIndex_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool hasTasks_ = false;
    bool hasFixedUpdate_ = true;
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
};

}  // namespace vx
