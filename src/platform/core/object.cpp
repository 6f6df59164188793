/*
 * Implements the parts of a scene object that involve its world or its tree: layer and active
 * changes, attaching components, path lookup and the cached active state. Changes are stored on
 * the object first and then reported to the world, which therefore sees the new value.
 */
#include "platform/core/object.h"

#include "platform/core/world.h"

namespace vx {

GameObject::GameObject(World& world, std::string name)
    : world_(world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (built_) world_.notifyLayerChanged(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.objectActiveChanged(this);
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and world are set before registration and onAttach, so both already find them in
    // place.
    raw->owner_ = this;
    raw->world_ = &world_;
    components_.push_back(std::move(component));
    world_.registerComponent(raw);
    raw->onAttach();
    return raw;
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Drops the part just taken; without a slash the rest is empty and the loop ends after
        // this step.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        if (part == "..") {
            // A root has no parent, so climbing above it makes the whole lookup return null.
            next = cur->parent_;
        } else {
            for (GameObject* ch : cur->children_)
                if (!ch->destroying_ && ch->name_ == part) {
                    next = ch;
                    break;
                }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void GameObject::refreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children, as the
    // recursion below does.
    activeInHierarchy_ = built_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (GameObject* ch : children_) ch->refreshActiveInHierarchy();
}

}  // namespace vx
