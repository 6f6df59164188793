/*
 * Builds live objects in a World from scene and template JSON, copies live trees by writing them
 * as JSON and building that again, and describes the format as a JSON Schema. A build has two
 * passes: Builder creates objects and components while queuing object references, then resolve()
 * looks the references up once the tree exists. Only after that is finishBuild called on the
 * roots. A Scope tells a queued reference where to search, and a template chain carried from build
 * to build stops a template from including itself, even through spawning at run time. Problems are
 * logged with file and JSON path, and mostly cost just the object, component or setting concerned.
 */
#include "platform/data/loader.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <fstream>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/running.h"
#include "platform/core/world.h"
#include "platform/data/prefab.h"
#include "platform/data/registry.h"

namespace vx::loader {
namespace {

using json = nlohmann::json;

// Where the references of one file resolve: a template's root, or a scene's
// top-level objects, or (for copies) index paths from the copy's root plus a
// table of objects outside the copied tree.
struct Scope {
    // Label put in front of log messages. For copies it is descriptive text rather than a path.
    std::string file;
    // Set only after the tree is built, which is early enough because references are looked up
    // later, in resolve(). Stays null when the build failed.
    GameObject* root = nullptr;
    std::vector<GameObject*> tops;
    // Borrowed from the TreeWriter in copyTree, which must outlive resolve(). Being non-null is
    // also what marks a scope as that of a copy and lets lookup() accept references written as
    // JSON objects.
    const std::vector<Ref<GameObject>>* external = nullptr;
    bool isScene = false;
};

// The templates that led to an object, outermost first: the template files
// it was built from and, when a component instantiated it, the chain of that
// component's object before them. Objects of a scene file have none. Kept per
// world by address, with the object's handle block to tell a live object
// from a later one at the same address.
using TemplateChain = std::vector<std::string>;
class TemplateChains {
public:
    static TemplateChains& of(World& world) { return world.state<TemplateChains>(); }

    void set(const GameObject& o, std::shared_ptr<const TemplateChain> chain) {
        // A new object at a reused address simply overwrites the stale entry.
        byObject_[&o] = {o.handleBlock(), std::move(chain)};
        if (byObject_.size() < pruneAt_) return;
        // Forget destroyed objects now and then (endless spawning would grow the table).
        std::erase_if(byObject_, [](const auto& e) {
            const auto block = e.second.alive.lock();
            return !block || !block->alive;
        });
        // The next sweep waits until the table has doubled, so the cost per insertion stays small.
        // With 900 live entries left it comes at 1800; with 300 left it comes at 1024, the lower
        // bound.
        pruneAt_ = std::max<std::size_t>(1024, 2 * byObject_.size());
    }
    // A null object, an unknown one and a stale entry all give null, which continueChain() treats
    // as no history.
    std::shared_ptr<const TemplateChain> get(const GameObject* o) const {
        const auto it = o ? byObject_.find(o) : byObject_.end();
        if (it == byObject_.end()) return nullptr;
        const auto block = it->second.alive.lock();
        return block && block->alive ? it->second.chain : nullptr;
    }

private:
    struct Entry {
        // Weak, so the table does not keep handle blocks in memory. A block can outlast its object
        // while others hold it, hence the extra test of its alive flag.
        std::weak_ptr<HandleBlock> alive;
        // Shared by the objects built from one template tree, so an entry costs a pointer and not
        // a list of strings.
        std::shared_ptr<const TemplateChain> chain;
    };
    std::unordered_map<const GameObject*, Entry> byObject_;
    std::size_t pruneAt_ = 1024;
};

// One object reference waiting for resolve(). It is queued because the target may come later in
// the file than the component that names it.
struct Fixup {
    Component* component = nullptr;  // skipped when this component was dropped
    Scope* scope = nullptr;
    // A copy, so the fixup does not depend on the template document it was read from staying
    // loaded.
    json ref;
    // Stores the found object in the field. It may refuse the target by returning false, with the
    // reason in the string.
    std::function<bool(GameObject*, std::string&)> assign;
    std::string where;  // "file: /json/path"
};

// Holds the state of a single build: the JSON path being read, the stack of open templates, the
// queued references and the object count. Callers create one, build, then call resolve() once.
class Builder : public LoadContext {
public:
    explicit Builder(World& w) : world_(w) {}

    World& world() override { return world_; }
    void fail(std::string problem) override {
        // The first problem wins, as it is the most precise one. Its location is taken now because
        // path_ is unwound before reportFailure() logs it.
        if (!failure_.empty()) return;
        failure_ = std::move(problem);
        failureWhere_ = where();
    }
    void push(std::string s) override { path_.push_back(std::move(s)); }
    void pop() override { path_.pop_back(); }
    void deferObjectRef(const json& ref, std::function<bool(GameObject*, std::string&)> assign) override {
        // Ties the reference to the component being read. With currentComponent_ null, as for
        // overrides, a reference that fails is logged and nothing is destroyed.
        fixups_.push_back({currentComponent_, currentScope_, ref, std::move(assign), where()});
    }

    Scope* newScope(std::string file) {
        scopes_.emplace_back();
        scopes_.back().file = std::move(file);
        return &scopes_.back();
    }

    // Builds one object (or template instance) under `parent`.
    GameObject* object(const json& j, GameObject* parent, Scope* scope) {
        // Counts from the live parents and not from the JSON, so nested templates and objects
        // spawned under a deep parent count too. No parent gives level 1, a top-level parent gives
        // level 2. The limit also bounds the recursion through children().
        int level = 1;
        for (const GameObject* p = parent; p; p = p->parentObject()) ++level;
        if (level > kMaxObjectDepth) {
            error(scope, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return nullptr;
        }
        if (!j.is_object()) {
            error(scope, "expected an object, got " + jsonKind(j));
            return nullptr;
        }
        const bool isInstance = j.contains("template");
        // A misspelt key ("templateX", "childern") would otherwise drop what
        // it was meant to hold without a word.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!knownObjectKey(it.key(), isInstance))
                error(scope, it.key(),
                      "unknown key \"" + it.key() + "\" of " + (isInstance ? "an instance" : "an object") +
                          " (ignored)");
        // Leaves before the object counter below: the template's root comes back through object()
        // and is counted there, so an instance is not counted twice.
        if (isInstance) return instance(j, parent, scope);
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (!j["name"].is_string()) return error(scope, "name", "expected a string"), nullptr;
            name = j["name"].get<std::string>();
        }
        int layer = 0;
        if (!objectLayer(j, scope, layer)) return nullptr;
        // The counter covers the whole Builder, nested templates included. The first object over
        // the limit logs the message; later ones are skipped silently, so a huge file does not
        // flood the log.
        if (++objectsBuilt_ > kMaxObjectsPerBuild) {
            if (objectsBuilt_ == kMaxObjectsPerBuild + 1)
                error(scope, "more than " + std::to_string(kMaxObjectsPerBuild) +
                                 " objects in one scene or instance; the rest is skipped");
            return nullptr;
        }
        // Name and layer were checked first, so a failure up to here leaves nothing in the world
        // to undo.
        GameObject* o = world_.beginBuild(name, parent);
        o->setLayer(layer);
        if (chain_) TemplateChains::of(world_).set(*o, chain_);
        if (!objectProps(*o, j, scope)) {
            // Nothing queued can point into this object yet, since its components and children are
            // read further down.
            world_.destroyImmediate(o);
            return nullptr;
        }
        if (j.contains("components")) components(*o, j["components"], scope);
        // A child that fails is logged and left out; the parent and the other children stay.
        if (j.contains("children")) children(*o, j["children"], scope);
        return o;
    }

    // Plain objects and instances share the same keys, and "template" and "overrides" are added
    // for instances. A new key must be added here and in schema(), or one of them will reject it.
    static bool knownObjectKey(const std::string& key, bool isInstance) {
        static const std::set<std::string, std::less<>> object = {"name",   "tag",        "layer",   "active",
                                                                  "transform", "components", "children"};
        return object.count(key) || (isInstance && (key == "template" || key == "overrides"));
    }

    void children(GameObject& o, const json& list, Scope* scope) {
        push("children");
        if (!list.is_array()) {
            error(scope, "expected an array, got " + jsonKind(list));
        } else {
            for (std::size_t i = 0; i < list.size(); ++i) {
                push(std::to_string(i));
                object(list[i], &o, scope);
                pop();
            }
        }
        pop();
    }

    void components(GameObject& o, const json& list, Scope* scope) {
        push("components");
        if (!list.is_array()) {
            error(scope, "expected an array, got " + jsonKind(list));
            pop();
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            push(std::to_string(i));
            component(o, list[i], scope);
            pop();
        }
        pop();
    }

    void component(GameObject& o, const json& j, Scope* scope) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            error(scope, "a component needs a \"type\" string");
            return;
        }
        // A reference into the JSON, valid because j is not changed while the component is read.
        const std::string& typeName = j["type"].get_ref<const std::string&>();
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) {
            error(scope, "type", "unknown component type \"" + typeName + "\"");
            return;
        }
        // Attached before its fields are read, because the codecs write straight into the live
        // component. A bad field therefore has to destroy it again.
        Component* c = o.attach(Registry::instance().create(*type));
        // Remembers the queue length so that a failure can withdraw this component's references.
        // If 5 were queued before and it added 2, resize(5) removes those 2; otherwise resolve()
        // would assign into a destroyed component.
        std::size_t firstFixup = fixups_.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            bool ok = true;
            if (it.key() == "enabled") {
                if (!it->is_boolean()) {
                    error(scope, "enabled", "expected true or false");
                    ok = false;
                } else {
                    c->setEnabled(it->get<bool>());
                }
            } else {
                ok = readField(*c, *type, it.key(), *it, scope);
            }
            if (!ok) {
                fixups_.resize(firstFixup);
                world_.destroyImmediate(c);
                return;
            }
        }
    }

    bool readField(Component& c, const TypeInfo& type, const std::string& field, const json& value, Scope* scope) {
        const FieldInfo* f = type.field(field);
        push(field);
        bool ok = true;
        if (!f) {
            error(scope, "unknown field \"" + field + "\" of " + type.name);
            ok = false;
        } else {
            currentComponent_ = &c;
            currentScope_ = scope;
            // Must be emptied before each read, since fail() ignores a new problem while an old
            // one is stored.
            failure_.clear();
            if (!f->read(c, value, *this)) {
                reportFailure(scope);
                ok = false;
            }
            // Reset so that references read later outside a component are not tied to this one.
            currentComponent_ = nullptr;
        }
        pop();
        return ok;
    }

    bool objectLayer(const json& j, Scope* scope, int& layer) {
        // A missing key leaves the caller's value alone: 0 for a new object, the template's layer
        // for an instance.
        if (!j.contains("layer")) return true;
        const json& l = j["layer"];
        long long n = 0;
        std::string problem;
        if (l.is_number() && jsonToInteger(l, 0, LayerTable::kCount - 1, n, problem)) {
            layer = static_cast<int>(n);
            return true;
        }
        if (l.is_string()) {
            // A failed lookup leaves a negative number in the output, so callers may use layer
            // only when this returns true.
            layer = world_.layers().nameToLayer(l.get<std::string>());
            if (layer >= 0) return true;
            error(scope, "layer", "unknown layer \"" + l.get<std::string>() + "\"");
            return false;
        }
        error(scope, "layer", "expected a layer name or a number 0..31");
        return false;
    }

    // tag, active, transform (name and layer are handled by the caller).
    bool objectProps(GameObject& o, const json& j, Scope* scope) {
        // Stops at the first bad property, with the earlier ones already applied. object() then
        // destroys the object, while instance() and override_() ignore the result and keep it.
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return error(scope, "tag", "expected a string"), false;
            o.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return error(scope, "active", "expected true or false"), false;
            o.setActive(j["active"].get<bool>());
        }
        if (j.contains("transform")) {
            push("transform");
            bool ok = transform(o, j["transform"], scope);
            pop();
            if (!ok) return false;
        }
        return true;
    }

    bool transform(GameObject& o, const json& t, Scope* scope) {
        if (!t.is_object()) return error(scope, "expected an object, got " + jsonKind(t)), false;
        // fail() builds its location from currentScope_, so the scope has to be in place before a
        // codec runs.
        currentScope_ = scope;
        Transform& tr = o.transform();
        for (auto it = t.begin(); it != t.end(); ++it) {
            push(it.key());
            failure_.clear();
            bool ok = true;
            if (it.key() == "position") {
                Vec3 p;
                ok = Codec<Vec3>::read(p, *it, *this);
                if (ok) tr.setLocalPosition(p);
            } else if (it.key() == "rotation") {
                float r = 0;
                ok = Codec<float>::read(r, *it, *this);
                if (ok) tr.setLocalRotation(r);
            } else if (it.key() == "scale") {
                // A single number scales x and y and leaves z at 1: 2 becomes (2, 2, 1).
                if (it->is_number()) {
                    float s = 1;
                    ok = Codec<float>::read(s, *it, *this);
                    if (ok) tr.setLocalScale({s, s, 1});
                } else {
                    Vec3 s{1, 1, 1};
                    ok = Codec<Vec3>::read(s, *it, *this);
                    // With two elements z is forced to 1, whatever the codec put there, so [2, 3]
                    // ends as (2, 3, 1) and depth is not flattened.
                    if (ok && it->size() == 2) s.z = 1;
                    if (ok) tr.setLocalScale(s);
                }
            } else {
                fail("unknown transform key \"" + it.key() + "\"");
                ok = false;
            }
            if (!ok) reportFailure(scope);
            pop();
            if (!ok) return false;
        }
        return true;
    }

    // Builds the template first and then lays the settings of the outer file over it in a fixed
    // order: name, layer, properties, added components, added children, overrides. Once the
    // template stands, a bad setting is logged and the instance is kept.
    GameObject* instance(const json& j, GameObject* parent, Scope* outer) {
        const json& t = j["template"];
        if (!t.is_string()) return error(outer, "template", "expected a resource path"), nullptr;
        std::string path = t.get<std::string>();
        // Tested before loading, because a template that contains itself would otherwise recurse
        // through object() and instance().
        if (inChain(path)) return error(outer, "template", loopText(path)), nullptr;
        std::string problem;
        Prefab prefab = loadPrefab(world_, path, problem);
        if (!prefab) return error(outer, "template", problem), nullptr;
        GameObject* o = buildTemplateTree(*prefab, parent);
        // Nothing to log here: object() has already reported the reason in the template's own
        // context.
        if (!o) return nullptr;
        // Instance-level settings, in the outer file.
        if (j.contains("name")) {
            if (j["name"].is_string()) o->setName(j["name"].get<std::string>());
            else error(outer, "name", "expected a string");
        }
        int layer = o->layer();
        if (j.contains("layer") && objectLayer(j, outer, layer)) o->setLayer(layer);
        objectProps(*o, j, outer);
        // These are added to the components the template brought. Their references resolve in the
        // outer file's scope, not in the template's.
        if (j.contains("components")) components(*o, j["components"], outer);
        if (j.contains("children")) children(*o, j["children"], outer);
        // Overrides come last so that their paths can also reach the children and components added
        // just above.
        if (j.contains("overrides")) {
            push("overrides");
            const json& ov = j["overrides"];
            if (!ov.is_object()) error(outer, "expected an object, got " + jsonKind(ov));
            else
                for (auto it = ov.begin(); it != ov.end(); ++it) {
                    push(it.key());
                    override_(*o, it.key(), *it, outer);
                    pop();
                }
            pop();
        }
        return o;
    }

    // Builds the tree of a template file with its own scope and error context.
    GameObject* buildTemplateTree(const TemplateData& data, GameObject* parent) {
        const auto outerChain = chain_;
        templateStack_.push_back(data.path);
        // A frozen snapshot of the stack, so objects already recorded keep theirs when the stack
        // changes. If A contains an instance of B, objects from B carry [A, B], and later objects
        // of A carry [A] again.
        chain_ = std::make_shared<const TemplateChain>(templateStack_);
        std::vector<std::string> savedPath;
        // Sets the outer path aside, so problems inside the template are reported from the root of
        // its own file.
        savedPath.swap(path_);
        Scope* scope = newScope(data.file);
        GameObject* o = object(data.json, parent, scope);
        scope->root = o;
        path_.swap(savedPath);
        templateStack_.pop_back();
        chain_ = outerChain;
        return o;
    }

    // Continues the template chain of the object a runtime instantiation
    // comes from (see TemplateChains).
    void continueChain(const std::shared_ptr<const TemplateChain>& chain) {
        if (!chain) return;
        // Both are needed: templateStack_ is what inChain() searches and later templates are
        // pushed onto, while chain_ is recorded on objects built without entering a new template,
        // as in a copy.
        chain_ = chain;
        templateStack_ = *chain;
    }
    bool inChain(const std::string& path) const {
        return std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end();
    }
    // "template "A" includes itself: A -> B -> A"
    std::string loopText(const std::string& path) const {
        std::string chain;
        for (const std::string& t : templateStack_) chain += t + " -> ";
        return "template \"" + path + "\" includes itself: " + chain + path;
    }

    // Splits the key at the first colon, then at the first dot after it. "Arm/Hand:Sprite#1.color"
    // gives the child path "Arm/Hand", the type "Sprite", the index 1 and the field "color".
    // Without a dot the rest names a property of the object itself.
    void override_(GameObject& root, const std::string& key, const json& value, Scope* outer) {
        auto colon = key.find(':');
        if (colon == std::string::npos) {
            error(outer, "an override key is \"child/path:Type.field\" or \"child/path:property\"");
            return;
        }
        std::string objPath = key.substr(0, colon);
        std::string rest = key.substr(colon + 1);
        GameObject* target = objPath.empty() ? &root : root.findChild(objPath);
        if (!target) {
            error(outer, "no child \"" + objPath + "\" in the template");
            return;
        }
        auto dot = rest.find('.');
        if (dot == std::string::npos) {
            // Tag, active and the transform keys are wrapped in a small object and passed to
            // objectProps(), so an override obeys the same checks as a normal setting.
            json props = json::object();
            if (rest == "name") {
                if (value.is_string()) target->setName(value.get<std::string>());
                else error(outer, "expected a string");
                return;
            }
            if (rest == "layer") {
                int layer = target->layer();
                if (objectLayer(json{{"layer", value}}, outer, layer)) target->setLayer(layer);
                return;
            }
            if (rest == "tag" || rest == "active") {
                props[rest] = value;
            } else if (rest == "position" || rest == "rotation" || rest == "scale") {
                // Holds only the one key, so the other parts of the transform keep the template's
                // values.
                props["transform"] = json{{rest, value}};
            } else {
                error(outer, "unknown object property \"" + rest + "\"");
                return;
            }
            objectProps(*target, props, outer);
            return;
        }
        std::string typeName = rest.substr(0, dot);
        std::string field = rest.substr(dot + 1);
        // Counts from 0 among components of the same type: "Sprite" and "Sprite#0" mean the first
        // one, "Sprite#1" the second.
        int index = 0;
        if (auto hash = typeName.find('#'); hash != std::string::npos) {
            const char* first = typeName.data() + hash + 1;
            const char* last = typeName.data() + typeName.size();
            auto [end, ec] = std::from_chars(first, last, index);
            // Requires the whole text after "#" to be a number: an empty index fails in ec, and
            // "1x" fails because parsing stops before last.
            if (ec != std::errc() || end != last || index < 0) {
                error(outer, "bad component index \"" + std::string(first, last) + "\"");
                return;
            }
            typeName.resize(hash);
        }
        Component* c = nullptr;
        int seen = 0;
        for (auto& comp : target->components()) {
            const TypeInfo* ti = Registry::instance().typeOf(*comp);
            // The order of the tests matters: seen is raised only when the type name matches, so
            // other components do not use up an index.
            if (ti && ti->name == typeName && seen++ == index) {
                c = comp.get();
                break;
            }
        }
        if (!c) {
            error(outer, "no component " + typeName + (index ? "#" + std::to_string(index) : "") + " on \"" +
                             target->name() + "\"");
            return;
        }
        if (field == "enabled") {
            if (value.is_boolean()) c->setEnabled(value.get<bool>());
            else error(outer, "expected true or false");
            return;
        }
        // Cannot be null here, because the loop above found the component through this same
        // lookup.
        const TypeInfo* type = Registry::instance().typeOf(*c);
        // A bad override is dropped; the component keeps the template's value.
        const FieldInfo* f = type->field(field);
        if (!f) {
            error(outer, "unknown field \"" + field + "\" of " + type->name);
            return;
        }
        currentComponent_ = nullptr;  // a bad reference here does not drop the component
        currentScope_ = outer;
        failure_.clear();
        if (!f->read(*c, value, *this)) reportFailure(outer);
    }

    // Resolves every deferred reference; drops the components whose
    // references do not resolve.
    void resolve() {
        // The pointers are only compared, not followed, after the component is destroyed. A
        // component with several references may still have some waiting in the queue, and those
        // must be skipped.
        std::set<Component*> dropped;
        for (auto& fx : fixups_) {
            if (fx.component && dropped.count(fx.component)) continue;
            std::string problem;
            GameObject* target = lookup(*fx.scope, fx.ref, problem);
            // assign runs only with a target. The text in problem comes from lookup() when nothing
            // was found, or from assign when it refused the object.
            bool ok = target && fx.assign(target, problem);
            if (!ok) {
                log::error(fx.where + ": " + problem);
                if (fx.component) {
                    dropped.insert(fx.component);
                    world_.destroyImmediate(fx.component);
                }
            }
        }
        fixups_.clear();
    }

    // Handles two forms of reference. Files use a string path of names; copies use {"$path":
    // [...]} for objects inside the tree and {"$ext": n} for objects outside it.
    GameObject* lookup(const Scope& s, const json& ref, std::string& problem) {
        if (ref.is_object()) {
            // Index paths and outside references are what copies write; a
            // file names objects by path.
            if (!s.external) return problem = "expected an object path or null, got object", nullptr;
            if (ref.contains("$ext")) {
                const json& e = ref["$ext"];
                // Anything but an unsigned number becomes one past the end, so the range test
                // below turns it into the ordinary failure.
                std::size_t i = e.is_number_unsigned() ? e.get<std::size_t>() : s.external->size();
                GameObject* o = i < s.external->size() ? (*s.external)[i].get() : nullptr;
                if (!o) problem = "the referenced object no longer exists";
                return o;
            }
            // Walks down by child index. [1, 0] is the first child of the root's second child, and
            // an empty array is the root itself.
            GameObject* o = s.root;
            const json& path = ref["$path"];
            if (!path.is_array()) return problem = "bad copy path", nullptr;
            for (auto& idx : path) {
                if (!idx.is_number_unsigned()) return problem = "bad copy path", nullptr;
                std::size_t i = idx.get<std::size_t>();
                if (!o || i >= o->children().size()) return problem = "bad copy path", nullptr;
                o = o->children()[i];
            }
            return o;
        }
        const std::string& path = ref.get_ref<const std::string&>();
        GameObject* o = nullptr;
        if (s.isScene) {
            auto slash = path.find('/');
            std::string first = path.substr(0, slash);
            // Top-level names need not be unique. For "Player/Hand" the objects named "Player" are
            // tried in file order until one has a child "Hand".
            for (GameObject* top : s.tops)
                if (top->isAlive() && top->name() == first) {
                    o = slash == std::string::npos ? top : top->findChild(path.substr(slash + 1));
                    if (o) break;
                }
        } else if (s.root) {
            // Paths in a template start below its root, so the root's own name is not part of
            // them. An empty path or "." means the root.
            o = (path.empty() || path == ".") ? s.root : s.root->findChild(path);
        }
        if (!o) problem = "no object at path \"" + path + "\"";
        return o;
    }

    // Joins the label and the open path, for example "level.json: /objects/0/name", or
    // "level.json: /" at the top. It reads currentScope_, which is why error() sets that first.
    std::string where() const {
        std::string w = (currentScope_ ? currentScope_->file : std::string("?")) + ": ";
        for (auto& p : path_) w += "/" + p;
        if (path_.empty()) w += "/";
        return w;
    }

    // Logs the problem a codec reported, at the JSON path where it was found.
    void reportFailure(Scope* scope) {
        // A codec may return false without calling fail(); this still leaves a message at the
        // current path.
        if (failure_.empty()) return error(scope, "bad value");
        log::error(failureWhere_ + ": " + failure_);
        currentScope_ = scope;
    }

    void error(Scope* scope, const std::string& problem) {
        currentScope_ = scope;
        log::error(where() + ": " + problem);
    }
    void error(Scope* scope, const std::string& key, const std::string& problem) {
        push(key);
        error(scope, problem);
        pop();
    }

    World& world_;
    // A deque, because adding at the end does not move existing elements. Fixups and callers hold
    // Scope pointers across later newScope() calls.
    std::deque<Scope> scopes_;
    std::vector<Fixup> fixups_;
    std::vector<std::string> path_;
    std::vector<std::string> templateStack_;
    std::shared_ptr<const TemplateChain> chain_;
    int objectsBuilt_ = 0;
    std::string failure_;
    std::string failureWhere_;
    Component* currentComponent_ = nullptr;
    Scope* currentScope_ = nullptr;
};

// Applies an optional world placement once the tree is built; a null pointer leaves that part as
// the JSON set it. It uses other setters than transform(), which works on local values.
void placeRoot(GameObject* o, const Vec3* position, const float* rotation) {
    if (position) o->transform().setPosition(*position);
    if (rotation) o->transform().setRotation(*rotation);
}

// Writes a live tree; references inside it become index paths from its root.
class TreeWriter : public SaveContext {
public:
    explicit TreeWriter(const GameObject& root) : root_(root) {}

    // Climbs from the target towards the top. Meeting the root on the way proves that the target
    // lies inside the tree; running out of parents means that it lies outside.
    json objectRef(const GameObject* o) override {
        std::vector<std::size_t> idx;
        for (const GameObject* cur = o; cur; cur = cur->parentObject()) {
            if (cur == &root_) {
                json p = json::array();
                // The indexes were gathered from the target upwards, so they are written in
                // reverse. For the second child of the root's first child, idx holds 1, 0 and the
                // path becomes [0, 1].
                for (auto it = idx.rbegin(); it != idx.rend(); ++it) p.push_back(*it);
                return json{{"$path", p}};
            }
            const GameObject* parent = cur->parentObject();
            if (!parent) break;
            auto& sib = parent->children();
            idx.push_back(static_cast<std::size_t>(std::find(sib.begin(), sib.end(), cur) - sib.begin()));
        }
        // Adds an entry per reference, so one outside object that is named twice gets two numbers.
        // The number written is the position in this table, which lookup() uses to find the
        // object.
        external.emplace_back(const_cast<GameObject*>(o));
        return json{{"$ext", external.size() - 1}};
    }

    // Uses the keys that Builder::object() reads, so the result can be built again. No "template"
    // key is written: a copied instance is stored as plain objects with their current values.
    json write(const GameObject& o) {
        json j;
        j["name"] = o.name();
        j["tag"] = o.tag();
        j["layer"] = o.layer();
        j["active"] = o.activeSelf();
        const Transform& t = o.transform();
        // Local values, so the copy does not take in the transforms of the original's parents.
        Vec3 p = t.localPosition(), s = t.localScale();
        j["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", t.localRotation()}, {"scale", {s.x, s.y, s.z}}};
        json comps = json::array();
        for (auto& c : o.components()) {
            if (c->isDestroying()) continue;
            const TypeInfo* type = Registry::instance().typeOf(*c);
            if (!type) {
                log::warning("a component of \"" + o.name() + "\" is not registered and is not copied");
                continue;
            }
            json cj;
            cj["type"] = type->name;
            if (!c->enabled()) cj["enabled"] = false;
            // Fields that refer to objects come back to objectRef() through this context.
            for (auto& f : type->fields) cj[f.name] = f.write(*c, *this);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        json kids = json::array();
        for (GameObject* ch : o.children())
            if (!ch->isDestroying()) kids.push_back(write(*ch));
        j["children"] = std::move(kids);
        return j;
    }

    // Outside objects in the order they were numbered. Kept as Ref handles, so lookup() can report
    // one that is gone.
    std::vector<Ref<GameObject>> external;

private:
    const GameObject& root_;
};

}  // namespace

bool parseFile(std::string_view text, json& out, std::string& error) { return files::parseJson(text, out, error); }

// Returns false only when the outer shape is wrong. Objects that fail are logged and left out, and
// the result is still true.
bool buildScene(World& world, const json& scene, const std::string& file) {
    Builder b(world);
    Scope* scope = b.newScope(file);
    scope->isScene = true;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        b.error(scope, "a scene file is an object with an \"objects\" array");
        return false;
    }
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "objects") b.error(scope, it.key(), "unknown key \"" + it.key() + "\" of a scene (ignored)");
    const json& objects = scene["objects"];
    b.push("objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        b.push(std::to_string(i));
        if (GameObject* o = b.object(objects[i], nullptr, scope)) scope->tops.push_back(o);
        b.pop();
    }
    b.pop();
    // Runs after the last top-level object is built, so objects may refer to ones further down the
    // file.
    b.resolve();
    // Handles are taken before the first object is finished. If finishing one destroys another,
    // its handle gives null and it is skipped.
    std::vector<Ref<GameObject>> tops(scope->tops.begin(), scope->tops.end());
    for (auto& t : tops)
        if (GameObject* o = t.get()) world.finishBuild(o);
    return true;
}

GameObject* buildTemplate(World& world, const TemplateData& data, GameObject* parent, const Vec3* position,
                          const float* rotation) {
    Builder b(world);
    // Starts from the history of the object whose code is running. If a component from A spawns B
    // and one from B asks for A, the chain is [A, B] and the request is refused, which ends an
    // endless spawn loop.
    b.continueChain(TemplateChains::of(world).get(runningObject()));
    if (b.inChain(data.path)) {
        log::error(data.file + ": " + b.loopText(data.path));
        return nullptr;
    }
    GameObject* o = b.buildTemplateTree(data, parent);
    if (!o) return nullptr;
    b.resolve();
    // Placed before finishBuild, so whatever that call sets off already finds the object at its
    // final pose.
    placeRoot(o, position, rotation);
    world.finishBuild(o);
    return o;
}

json writeTree(const GameObject& root) {
    TreeWriter w(root);
    return w.write(root);
}

GameObject* copyTree(World& world, const GameObject& original, GameObject* parent, const Vec3* position,
                     const float* rotation) {
    TreeWriter w(original);
    // The original is written out completely before anything is built, so a copy placed under the
    // original does not end up copying itself.
    json tree = w.write(original);
    Builder b(world);
    // Copies inherit the original's history. There is no inChain() test, as copying does not open
    // a template.
    b.continueChain(TemplateChains::of(world).get(&original));
    Scope* scope = b.newScope("copy of \"" + original.name() + "\"");
    scope->external = &w.external;
    GameObject* o = b.object(tree, parent, scope);
    if (!o) return nullptr;
    // Index paths start at this root, so it must be set before resolve().
    scope->root = o;
    b.resolve();
    // Without a pose the copy keeps the original's local pose under its parent.
    placeRoot(o, position, rotation);
    world.finishBuild(o);
    return o;
}

json schema() {
    json defs = json::object();
    json componentRefs = json::array();
    for (const TypeInfo* t : Registry::instance().all()) {
        json props = {{"type", {{"const", t->name}}}, {"enabled", {{"type", "boolean"}}}};
        for (auto& f : t->fields) props[f.name] = f.schema();
        std::string def = "component." + t->name;
        // The JSON library reads a braced list as an object only when each element is a pair that
        // starts with a string, and otherwise as an array. So {"type"} after "required" becomes
        // the array ["type"]; take care with the brace depth when editing.
        defs[def] = {{"type", "object"},
                     {"properties", props},
                     {"required", {"type"}},
                     {"additionalProperties", false}};
        componentRefs.push_back({{"$ref", "#/$defs/" + def}});
    }
    // The ranges the loader enforces: transform numbers fit a float, layers 0..31.
    const json vec = Codec<Vec3>::schema();
    const json number = Codec<float>::schema();
    defs["transform"] = {{"type", "object"},
                         {"properties", {{"position", vec}, {"rotation", number}, {"scale", {{"oneOf", {number, vec}}}}}},
                         {"additionalProperties", false}};
    defs["component"] = {{"oneOf", componentRefs}};
    json common = {{"name", {{"type", "string"}}},
                   {"tag", {{"type", "string"}}},
                   {"layer",
                    {{"oneOf",
                      {{{"type", "string"}},
                       {{"type", "integer"}, {"minimum", 0}, {"maximum", LayerTable::kCount - 1}}}}}},
                   {"active", {{"type", "boolean"}}},
                   {"transform", {{"$ref", "#/$defs/transform"}}},
                   {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
                   {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}};
    json instanceProps = common;
    instanceProps["template"] = {{"type", "string"}, {"description", "resource path under assets/resources"}};
    instanceProps["overrides"] = {
        {"type", "object"},
        {"description", "\"child/path:Type.field\", \"child/path:Type#1.field\" or \"child/path:property\""},
        {"propertyNames", {{"pattern", "^[^:]*:.+$"}}}};
    // oneOf needs exactly one match, so the branches must exclude each other: an object with
    // "template" fits only the second, one without it only the first.
    defs["object"] = {{"oneOf",
                       {{{"type", "object"}, {"properties", common}, {"not", {{"required", {"template"}}}},
                         {"additionalProperties", false}},
                        {{"type", "object"}, {"properties", instanceProps}, {"required", {"template"}},
                         {"additionalProperties", false}}}}};
    // Accepts either a scene, which must have "objects", or a single object, the shape of a
    // template file. That object may itself be an instance of another template.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Vorlix scene or template"},
            {"oneOf",
             {{{"type", "object"},
               {"properties", {{"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
               {"required", {"objects"}},
               {"additionalProperties", false}},
              {{"$ref", "#/$defs/object"}}}},
            {"$defs", defs}};
}

}  // namespace vx::loader
