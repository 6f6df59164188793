// The component registry: every component type that scene files may name
// declares its type name and fields once, next to the class:
//
//   VX_COMPONENT(MovementScript) {
//       t.field("moveSpeed", &MovementScript::moveSpeed);
//       t.field("rigi2d", &MovementScript::rigi2d);            // Ref<RigidBody>
//       t.property("mass", &RigidBody::mass, &RigidBody::setMass);
//   }
//
// A field's C++ type picks its codec (codec.h): numbers, bools, strings,
// registered enums, vectors, colours (floats or 32-bit), std::vector of any of
// these, references to objects and components (Ref<T>), assets (Asset<T>) and
// templates (Prefab). The registry reads fields from JSON, writes them back
// (used to copy object trees) and describes them as JSON Schema.
//
// A component's keys in a file are "type", "enabled" and its fields, so no
// field may be named "type" or "enabled" (give it another key: the C++ member
// keeps its name), and no two fields of a type may share a name. A type name
// may not hold ':', '.' or '#' (override keys use them) nor be registered
// twice. Registration throws std::invalid_argument on any of these, which at
// program start ends the program with the message.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/data/codec.h"

namespace vx {

struct FieldInfo {
    std::string name;
    // Reads the field from JSON; false (with ctx.fail called) on bad input.
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&, SaveContext&)> write;
    std::function<nlohmann::json()> schema;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view fieldName) const;
    // Adds a field; throws std::invalid_argument for a reserved or repeated name.
    void addField(FieldInfo f);
};

// Keys of a component object that are not fields.
bool isReservedComponentKey(std::string_view key);

class Registry {
public:
    static Registry& instance();
    // Throws std::invalid_argument for a name already registered or holding
    // ':', '.' or '#'.
    TypeInfo& add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    std::vector<const TypeInfo*> all() const;
    // A new component of a registered type, with its typeInfo set.
    std::unique_ptr<Component> create(const TypeInfo& type) const;
    // Type of an existing component (by its dynamic type).
    const TypeInfo* typeOf(const Component& c) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return Codec<F>::read(static_cast<T&>(c).*member, j, ctx);
        };
        f.write = [member](const Component& c, SaveContext& ctx) {
            return Codec<F>::write(static_cast<const T&>(c).*member, ctx);
        };
        f.schema = [] { return Codec<F>::schema(); };
        info_.addField(std::move(f));
        return *this;
    }

    // A field read and written through accessors: getter `V (T::*)() const`,
    // setter `void (T::*)(V)`.
    template <class G, class S>
    TypeBuilder& property(const char* name, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = name;
        f.read = [setter](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            V v{};
            if (!Codec<V>::read(v, j, ctx)) return false;
            (static_cast<T&>(c).*setter)(v);
            return true;
        };
        f.write = [getter](const Component& c, SaveContext& ctx) {
            return Codec<V>::write((static_cast<const T&>(c).*getter)(), ctx);
        };
        f.schema = [] { return Codec<V>::schema(); };
        info_.addField(std::move(f));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
struct Registrar {
    Registrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = Registry::instance().add(name, std::type_index(typeid(T)),
                                                  [] { return std::unique_ptr<Component>(new T()); });
        TypeBuilder<T> b(info);
        describe(b);
    }
};

}  // namespace vx

#define VX_COMPONENT_NAMED(Type, Name)                                              \
    static void vxDescribe_##Type(::vx::TypeBuilder<Type>& t);                      \
    static const ::vx::Registrar<Type> vxRegistrar_##Type(Name, &vxDescribe_##Type); \
    static void vxDescribe_##Type([[maybe_unused]] ::vx::TypeBuilder<Type>& t)

// Registers a component type under its C++ name.
#define VX_COMPONENT(Type) VX_COMPONENT_NAMED(Type, #Type)
