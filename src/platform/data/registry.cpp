/*
 * Keeps the table of component types, looked up by name or by C++ type. Registration fills both
 * maps through add, then attaches fields to the TypeInfo it returns. byName_ owns the entries and
 * byType_ only points at them; nothing here removes one, so pointers handed out last as long as
 * the registry.
 */
#include "platform/data/registry.h"

#include <stdexcept>

namespace vx {

bool isReservedComponentKey(std::string_view key) { return key == "type" || key == "enabled"; }

void TypeInfo::addField(FieldInfo f) {
    if (f.name.empty() || isReservedComponentKey(f.name))
        throw std::invalid_argument("component " + name + ": a field may not be named \"" + f.name +
                                    "\" (that key is not a field in scene files)");
    if (field(f.name)) throw std::invalid_argument("component " + name + ": two fields named \"" + f.name + "\"");
    fields.push_back(std::move(f));
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// Built on the first call, so registrars that run during static initialisation find it ready
// whatever order their source files start in.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

TypeInfo& Registry::add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
    if (name.empty() || name.find_first_of(":.#") != std::string::npos)
        throw std::invalid_argument("component type name \"" + name + "\" is empty or holds ':', '.' or '#'");
    if (byName_.count(name)) throw std::invalid_argument("component type \"" + name + "\" is registered twice");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->create = std::move(create);
    TypeInfo& ref = *info;
    // This raw pointer survives the move below, since moving a unique_ptr leaves the TypeInfo at
    // its address.
    byType_[type] = &ref;
    byName_[name] = std::move(info);
    return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

std::unique_ptr<Component> Registry::create(const TypeInfo& type) const {
    auto c = type.create();
    c->typeInfo_ = &type;
    return c;
}

const TypeInfo* Registry::typeOf(const Component& c) const {
    if (c.typeInfo()) return c.typeInfo();
    // typeid on the reference gives the dynamic type, so a component made without create is still
    // found; null if that type is not registered.
    return find(std::type_index(typeid(c)));
}

}  // namespace vx
