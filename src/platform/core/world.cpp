/*
 * Runs one world: its frame phases, the lives of its objects and components, and its scene
 * changes. The world owns objects and services, while components belong to their object and are
 * listed here as raw pointers, and the hook lists hold indices into that list. A component passes
 * through create, enable, start, per-step hooks, disable and destroy, with its flags recording how
 * far it has come. Callbacks may change the tree at nearly any point, so loops go by index or
 * handle and test those flags again. Destruction leaves null slots, and compact closes them and
 * renumbers what remains.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/running.h"
#include "platform/tasks/scheduler.h"

namespace vx {

// random_ takes its seed from options_ because the parameter has been moved from. The three
// readers go through settings(), which needs options_.assetDir.
World::World(WorldOptions options)
    : options_(std::move(options)), scheduler_(std::make_unique<Scheduler>(*this)), random_(options_.seed) {
    readBuildList();
    readLayerNames();
    readTags();
}

World::~World() {
    // Everything goes, kept objects too: disable, then destroy, root by root.
    destroyTrees(roots());
    // Ends whatever tasks remain after the components have stopped their own, while the services
    // still exist.
    scheduler_->stopAll();
    compact();
    // Services go last-made first, each unfindable before it is destroyed.
    while (!services_.empty()) {
        // serviceIndex_ maps to positions in services_, so the last-made service is the entry
        // holding size() - 1. Erasing invalidates the iterator, hence the immediate break.
        for (auto it = serviceIndex_.begin(); it != serviceIndex_.end(); ++it)
            if (it->second == services_.size() - 1) {
                serviceIndex_.erase(it);
                break;
            }
        services_.pop_back();
    }
}

// ---------------------------------------------------------------------------
// Frame

void World::frame(float realDelta) {
    // Comes first because the accumulator below reads this frame's deltaTime.
    time_.beginFrame(realDelta);

    // 1. input
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->beginFrame();

    // 2. fixed steps
    flushStarts();
    // Frame time is saved up and spent in whole steps. With a step of 0.02, a frame of 0.05 runs
    // two steps and carries 0.01 into the next frame.
    fixedAccumulator_ += time_.deltaTime();
    const float step = time_.fixedDeltaTime();
    int steps = 0;
    if (step > 0) {
        // The 1e-9 lets a step run when rounding has left the accumulator a hair short of it. The
        // step cap bounds the work of one frame.
        while (fixedAccumulator_ >= step - 1e-9 && steps < kMaxFixedStepsPerFrame) {
            fixedAccumulator_ -= step;
            ++steps;
            time_.setInFixedStep(true);
            runHook(kFixedHook);
            for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->fixedStep(step);
            time_.setInFixedStep(false);
        }
        // A long stall is dropped rather than caught up over many frames.
        if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = 0;
    } else {
        // Without a positive step no time is saved up, so turning fixed steps on later does not
        // release a burst of them.
        fixedAccumulator_ = 0;
    }

    // 3. starts, then per-frame steps
    flushStarts();
    runHook(kUpdateHook);

    // 4. tasks waiting for the next frame or for time
    scheduler_->resumeFrameWaits();

    // 5. after-frame steps
    runHook(kLateHook);

    // 6. render
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->render();

    // 7. end of frame
    scheduler_->resumeEndOfFrame();
    // Runs after rendering and end-of-frame tasks, so an object queued for destruction during the
    // frame still takes part in the rest of it.
    runDueDestructions();
    // A scene change waits until here, so the hooks, tasks and drawing of one frame see the same
    // scene. A request made in a service's endFrame waits for the next frame.
    if (!pendingScene_.empty()) applySceneLoad();
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->endFrame();
    // Indices are renumbered once the passes of the frame are over. compact() rebuilds the hook
    // lists itself, so the other branch serves frames that need no compaction.
    if (needsCompact_) compact();
    else if (hooksDirty_) rebuildHookLists();
}

void World::runHook(int hook) {
    // By index: hooks may add components (appended, not run this pass) or
    // destroy them (their slot reads null).
    std::vector<std::uint32_t>& list = hookLists_[hook];
    // The count is taken before the pass to keep out entries appended by callbacks. The loop also
    // checks the current size, since a rebuild inside a callback can shorten the list.
    const std::size_t n = list.size();
    for (std::size_t k = 0; k < n && k < list.size(); ++k) {
        const std::uint32_t i = list[k];
        if (i >= components_.size()) continue;
        Component* c = components_[i];
        // A component that is disabled or still waiting for onStart keeps its place in the list
        // and is passed over.
        if (!c || !c->live_ || !c->started_) continue;
        const RunningScope running(c->owner_);
        switch (hook) {
            case kFixedHook:
                if (c->hasFixedUpdate_) c->onFixedUpdate();
                // The flag is read again because the callback can clear it. A component without
                // this hook, listed at registration, is also noticed here, and the next rebuild
                // drops it.
                if (!c->hasFixedUpdate_) hooksDirty_ = true;
                break;
            case kUpdateHook:
                if (c->hasUpdate_) c->onUpdate();
                if (!c->hasUpdate_) hooksDirty_ = true;
                break;
            default:
                if (c->hasLateUpdate_) c->onLateUpdate();
                if (!c->hasLateUpdate_) hooksDirty_ = true;
                break;
        }
    }
}

// Entries follow the order of components_, which is registration order. Disabled components are
// listed too, so enabling one needs no rebuild.
void World::rebuildHookLists() {
    for (auto& l : hookLists_) l.clear();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        const auto idx = static_cast<std::uint32_t>(i);
        if (c->hasFixedUpdate_) hookLists_[kFixedHook].push_back(idx);
        if (c->hasUpdate_) hookLists_[kUpdateHook].push_back(idx);
        if (c->hasLateUpdate_) hookLists_[kLateHook].push_back(idx);
    }
    hooksDirty_ = false;
}

void World::advanceFrames(int count, float frameLength) {
    for (int i = 0; i < count; ++i) frame(frameLength);
}

void World::advanceSeconds(double seconds, float frameLength) {
    // The small margin avoids an extra frame when the summed lengths end just short of the target.
    // Frames are whole, so 1 second in frames of 0.3 takes four and ends near 1.2. The frame
    // length must move the clock, or the loop does not end.
    double end = time_.realtimeSinceStartup() + seconds - 1e-9;
    while (time_.realtimeSinceStartup() < end) frame(frameLength);
}

void World::flushStarts() {
    // Starts can activate further components; run until none is left.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        // The queue is swapped out because onStart can enable components, which appends to
        // pendingStart_ while the batch is being walked.
        batch.swap(pendingStart_);
        for (auto& r : batch) {
            Component* c = r.get();
            // A component disabled before its start is skipped, and goLive queues it again when it
            // is next enabled. One that was queued twice starts once, thanks to started_.
            if (c && c->live_ && !c->started_) {
                // Set before the call, so a component that disables and enables itself inside
                // onStart is not queued a second time.
                c->started_ = true;
                const RunningScope running(c->owner_);
                c->onStart();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Objects

GameObject* World::beginBuild(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    // Objects and components draw from the same counter, so their ids do not collide within a
    // world.
    raw->instanceId_ = nextInstanceId_++;
    // Must equal the slot the object is about to take: destroyTrees uses it to find and free the
    // object.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    return raw;
}

// Ends the assembly begun by beginBuild. The whole tree is marked built before the active flags
// are worked out, and services hear of each transform before any component callback runs. Under an
// inactive parent nothing is activated yet; that waits for a later activity change or
// re-parenting.
void World::finishBuild(GameObject* root) {
    std::vector<GameObject*> tree;
    collectSubtree(root, tree);
    for (GameObject* o : tree) o->built_ = true;
    root->refreshActiveInHierarchy();
    for (GameObject* o : tree) notifyTransformWritten(*o);
    if (root->activeInHierarchy_) activate(root);
}

GameObject* World::createObject(std::string name, GameObject* parent) {
    GameObject* o = beginBuild(std::move(name), parent);
    finishBuild(o);
    return o;
}

void World::registerComponent(Component* c) {
    c->instanceId_ = nextInstanceId_++;
    c->worldIndex_ = components_.size();
    components_.push_back(c);
    // The new component goes into each hook list whatever its flags say; runHook checks them and
    // has the surplus entries removed later.
    for (auto& l : hookLists_) l.push_back(static_cast<std::uint32_t>(c->worldIndex_));
    GameObject& o = *c->owner_;
    if (o.activeInHierarchy_) {
        // On an inactive object this is left to activate(). The flag is set before onCreate so
        // that enabling the component inside it already takes effect through
        // componentEnabledChanged.
        c->created_ = true;
        const RunningScope running(&o);
        c->onCreate();
        // onCreate may have disabled, destroyed or already enabled the component, or deactivated
        // its object, so everything is tested anew.
        if (c->enabled_ && o.activeInHierarchy_ && !c->live_ && !c->destroying_) goLive(c);
    }
}

void World::goLive(Component* c) {
    c->live_ = true;
    const RunningScope running(c->owner_);
    c->onEnable();
    // onStart is put off to the next flushStarts. A component that has started before gets only
    // onEnable when it is enabled again.
    if (!c->started_) pendingStart_.emplace_back(c);
}

void World::goDead(Component* c) {
    c->live_ = false;
    c->onDisable();
}

void World::componentEnabledChanged(Component* c) {
    // A component not yet created or on an inactive object needs nothing now: activate() reads
    // enabled_ when its turn comes.
    if (!c->created_ || !c->owner_->activeInHierarchy_ || c->destroying_) return;
    if (c->enabled_ && !c->live_) goLive(c);
    else if (!c->enabled_ && c->live_) goDead(c);
}

// Replaces the content of out rather than adding to it, which is why destroyTrees gathers each
// root into a fresh vector.
void World::collectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (GameObject* ch : out[i]->children_) out.push_back(ch);
    // Breadth-first collection; put it back in pre-order (parent before its
    // subtree, siblings in order), which is the order every pass uses.
    std::vector<GameObject*> pre;
    pre.reserve(out.size());
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        pre.push_back(o);
        // Children are pushed last to first so that the first is popped next. For R with children
        // A and B, and C under A, the result is R, A, C, B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    out.swap(pre);
}

void World::activate(GameObject* root) {
    std::vector<GameObject*> tree;
    collectSubtree(root, tree);
    // Handles are kept instead of pointers, since a callback may destroy an object further down
    // the list, whose handle then reads null.
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    // Every component is created then enabled, object by object; the callbacks
    // may change the tree, so each object is checked again when reached.
    for (auto& r : refs) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroying_) continue;
            // onCreate runs once in a component's life; activating the object again goes straight
            // to the enable check.
            if (!c->created_) {
                c->created_ = true;
                const RunningScope running(o);
                c->onCreate();
            }
            if (c->enabled_ && !c->live_ && o->activeInHierarchy_ && !c->destroying_) goLive(c);
        }
    }
}

void World::deactivate(GameObject* root, bool stopTasks) {
    std::vector<GameObject*> tree;
    collectSubtree(root, tree);
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (auto& r : refs) {
        GameObject* o = r.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_) goDead(c);
            // Applies to components that were not live as well. created_ and started_ stay set, so
            // a later activation brings onEnable without a second onCreate or onStart.
            if (stopTasks) c->stopAllTasks();
        }
    }
}

void World::objectActiveChanged(GameObject* o) {
    bool was = o->activeInHierarchy_;
    // Snapshot which objects in the subtree were active before the change.
    o->refreshActiveInHierarchy();
    bool now = o->activeInHierarchy_;
    // Setting a child active under an inactive parent changes nothing in the hierarchy, so no
    // callback runs. Only the flag of o is compared; the descendants are sorted out by the checks
    // in activate and deactivate.
    if (was == now || !o->built_) return;
    if (now) activate(o);
    else deactivate(o, true);
}

// Unlike objectActiveChanged, this takes the former state from the caller, because the new parent
// may already be in place.
void World::objectReparented(GameObject* o, bool wasActive) {
    o->refreshActiveInHierarchy();
    if (!o->built_ || wasActive == o->activeInHierarchy_) return;
    if (o->activeInHierarchy_) activate(o);
    else deactivate(o, true);
}

void World::notifyTransformWritten(GameObject& o) {
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->transformWritten(o);
}

void World::notifyLayerChanged(GameObject& o) {
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->layerChanged(o);
}

void World::dontDestroyOnLoad(GameObject* o) {
    // The mark goes on the root because unloadScene tests roots alone. A marked object later
    // placed under an unmarked root leaves with that root.
    if (o) o->root()->persistent_ = true;
}

// ---------------------------------------------------------------------------
// Destruction

void World::destroy(GameObject* o, float delay) {
    // Queuing does not set destroying_, so the object goes on running and can be found until its
    // turn. It may be queued twice; the entry left over finds an empty handle.
    if (!o || o->destroying_) return;
    PendingDestroy d;
    d.object.reset(o);
    // A negative delay counts as zero. At time 2.0 a delay of 0.5 falls due at 2.5.
    d.due = time_.time() + std::max(0.0f, delay);
    pendingDestroy_.push_back(std::move(d));
}

void World::destroy(Component* c, float delay) {
    if (!c || c->destroying_) return;
    PendingDestroy d;
    d.component.reset(c);
    d.due = time_.time() + std::max(0.0f, delay);
    pendingDestroy_.push_back(std::move(d));
}

// Frees the object before returning, without the queue. Its slots in the world's lists stay null
// until compact(), so the indices held by a running hook pass still match.
void World::destroyImmediate(GameObject* o) {
    if (o && !o->destroying_) destroyNow(o);
}

void World::destroyImmediate(Component* c) {
    if (c && !c->destroying_) destroyNow(c);
}

void World::runDueDestructions() {
    // Destruction callbacks may queue further destructions; they run in the
    // same pass when due now.
    const double now = time_.time();
    for (std::size_t i = 0; i < pendingDestroy_.size();) {
        if (pendingDestroy_[i].due <= now + 1e-9) {
            // The entry is taken out before anything is destroyed, since callbacks can append to
            // the vector and move its storage. The index then stays put, because the next entry
            // has slid into this place.
            PendingDestroy d = std::move(pendingDestroy_[i]);
            pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
            if (GameObject* o = d.object.get()) {
                if (!o->destroying_) destroyNow(o);
            } else if (Component* c = d.component.get()) {
                if (!c->destroying_) destroyNow(c);
            }
        } else {
            ++i;
        }
    }
}

void World::destroyNow(GameObject* root) { destroyTrees({root}); }

// No root may lie inside another root's tree, or its objects would be collected and freed twice.
void World::destroyTrees(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) {
        std::vector<GameObject*> tree;
        collectSubtree(r, tree);
        all.insert(all.end(), tree.begin(), tree.end());
    }
    for (GameObject* o : all) {
        // The whole set is marked before the first callback, so that destroy and enable calls made
        // from callbacks on these objects do nothing.
        o->destroying_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
    }
    // Disable everything that is live, then destroy, both in pre-order and
    // tree by tree: every destroy hook sees the others disabled but present.
    for (GameObject* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->stopAllTasks();
            if (c->live_) goDead(c);
        }
    for (GameObject* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A component whose object was never active has had no onCreate, so it gets no
            // onDestroy either.
            if (c->created_) c->onDestroy();
        }
    for (GameObject* root : roots)
        if (GameObject* p = root->parent_) {
            auto& sib = p->children_;
            // Only the given roots can have a parent that outlives them; links inside the trees go
            // with their objects.
            sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
            root->parent_ = nullptr;
        }
    // Free children before parents (reverse pre-order).
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            // Stopped a second time because onDisable or onDestroy may have started new tasks.
            c->stopAllTasks();
            components_[c->worldIndex_] = nullptr;
        }
        o->components_.clear();
        o->children_.clear();
        // Frees the object but keeps the slot, so the worldIndex_ of the others stays valid until
        // compact().
        objects_[o->worldIndex_].reset();
    }
    needsCompact_ = true;
}

void World::destroyNow(Component* c) {
    c->destroying_ = true;
    c->stopAllTasks();
    if (c->live_) goDead(c);
    if (c->created_) c->onDestroy();
    c->stopAllTasks();
    GameObject* o = c->owner_;
    components_[c->worldIndex_] = nullptr;
    auto& list = o->components_;
    // Looked up only now, as the callbacks may have added or removed sibling components. The erase
    // frees c, so nothing after it may touch c.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    needsCompact_ = true;
}

// Closes the gaps while keeping the order: A, null, B becomes A at 0 and B at 1. worldIndex_ must
// follow, since destruction clears slots through it, and the hook lists are rebuilt because their
// indices are out of date.
void World::compact() {
    std::size_t w = 0;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]) {
            components_[i]->worldIndex_ = w;
            components_[w++] = components_[i];
        }
    components_.resize(w);
    w = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) {
            objects_[i]->worldIndex_ = w;
            // Before the first gap w equals i, and a unique_ptr moved onto itself keeps its
            // object.
            objects_[w++] = std::move(objects_[i]);
        }
    objects_.resize(w);
    needsCompact_ = false;
    rebuildHookLists();
}

// ---------------------------------------------------------------------------
// Lookups

GameObject* World::findWithTag(std::string_view tag) const {
    // The earliest made match wins, because compact() preserves creation order.
    for (auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

GameObject* World::find(std::string_view path) const {
    // For "a/b" the root must be named a and the rest is left to findChild. If that fails, the
    // next root of the same name is tried. Inactive roots match too, unlike in the tag lookups.
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_)
        if (o && !o->parent_ && o->built_ && !o->destroying_ && o->name_ == first) {
            if (slash == std::string_view::npos) return o.get();
            if (GameObject* f = o->findChild(path.substr(slash + 1))) return f;
        }
    return nullptr;
}

// Returns a fresh list, so callers can destroy the roots while holding it.
std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->parent_ && !o->destroying_) out.push_back(o.get());
    return out;
}

std::size_t World::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && !o->destroying_; }));
}

// ---------------------------------------------------------------------------
// Scenes

const nlohmann::json& World::settings(std::string_view file) {
    auto it = settings_.find(std::string(file));
    // Each file is read once per world; a missing or failed one is cached too, so its error is not
    // logged again. The documents sit behind pointers, so a returned reference survives growth of
    // the map.
    if (it != settings_.end()) return *it->second;
    auto doc = std::make_unique<nlohmann::json>();
    const std::filesystem::path path = options_.assetDir / file;
    std::string error;
    files::ReadStatus status = files::ReadStatus::Ok;
    // A missing settings file is no error: its reader keeps its defaults.
    if (!files::readJson(path, *doc, error, &status) && status != files::ReadStatus::Missing)
        log::error(path.string() + ": " + error);
    return *settings_.emplace(std::string(file), std::move(doc)).first->second;
}

namespace {
// Runs `use` on a settings file that is there; a missing one is no error.
void readSettings(World& world, std::string_view file, const std::function<void(const nlohmann::json&)>& use) {
    const nlohmann::json& j = world.settings(file);
    if (j.is_null()) return;
    try {
        // A missing key or a wrong type throws and is logged here. Values stored before the throw
        // remain: a list of "x" then 3 keeps "x".
        use(j);
    } catch (const std::exception& e) {
        log::error((world.assetDir() / file).string() + ": " + e.what());
    }
}
}  // namespace

void World::readBuildList() {
    readSettings(*this, "build.json", [this](const nlohmann::json& j) {
        for (auto& s : j.at("scenes")) buildList_.push_back(s.get<std::string>());
    });
}

void World::readLayerNames() {
    readSettings(*this, "physics.json", [this](const nlohmann::json& j) {
        auto& layers = j.at("layers");
        // The position in the array is the layer number, so an entry that is not a string leaves a
        // hole: "A", null, "B" names layers 0 and 2. Entries past the table's size are ignored.
        for (std::size_t i = 0; i < layers.size() && i < LayerTable::kCount; ++i)
            if (layers[i].is_string()) layers_.setName(static_cast<int>(i), layers[i].get<std::string>());
    });
}

void World::readTags() {
    readSettings(*this, "tags.json", [this](const nlohmann::json& j) {
        for (auto& t : j.at("tags")) tags_.push_back(t.get<std::string>());
    });
}

bool World::isTagDefined(std::string_view tag) const {
    // Without a tag list every tag counts as defined.
    if (tags_.empty() || tag == "Untagged") return true;
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

int World::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    // loadScene(int) rejects this value and logs it.
    return -1;
}

// Only records the name; the change happens at the end of the frame, and the last request wins.
void World::loadScene(std::string_view name) { pendingScene_ = std::string(name); }

void World::loadScene(int index) {
    // A bad index leaves an earlier pending request in place.
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        log::error("no scene at build index " + std::to_string(index));
        return;
    }
    pendingScene_ = buildList_[static_cast<std::size_t>(index)];
}

void World::unloadScene() {
    std::vector<GameObject*> leaving;
    for (GameObject* r : roots())
        if (!r->persistent_) leaving.push_back(r);
    // The leaving trees go as one batch, so their destroy hooks can still reach each other's
    // objects.
    destroyTrees(leaving);
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& d) {
                                             // Drops entries whose target has just gone; delayed
                                             // destructions of kept objects stay queued.
                                             return !d.object.get() && !d.component.get();
                                         }),
                          pendingDestroy_.end());
    compact();
}

World::SceneLoader& World::sceneLoader() {
    // One loader serves the worlds of the whole process. Being local to the function, it is
    // initialised before any use, even from another file's static initialiser.
    static SceneLoader loader = nullptr;
    return loader;
}

void World::installSceneLoader(SceneLoader loader) { sceneLoader() = loader; }

void World::beginSceneLoad(std::string name) {
    unloadScene();
    // Set after the unload, so callbacks of the leaving objects still see the old scene's name.
    sceneName_ = std::move(name);
}

void World::endSceneLoad() {
    for (auto& cb : sceneLoaded) cb(sceneName_);
}

void World::applySceneLoad() {
    std::string name = std::move(pendingScene_);
    // Cleared before the loader runs, so a scene requested during the load stays pending for the
    // next frame. A moved-from string has no guaranteed content, hence the explicit clear.
    pendingScene_.clear();
    if (SceneLoader load = sceneLoader()) load(*this, name);
    else log::error("cannot load scene \"" + name + "\": no scene loader is installed");
}

}  // namespace vx
