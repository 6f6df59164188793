#include "platform/data/registry.h"

namespace vx {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

TypeInfo& Registry::add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->create = std::move(create);
    TypeInfo& ref = *info;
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
    return find(std::type_index(typeid(c)));
}

}  // namespace vx
