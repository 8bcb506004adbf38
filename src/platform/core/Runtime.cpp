#include "platform/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Entity.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

namespace sanctuary {

namespace {

// A snapshot of a list for one walk, kept on a scratch stack that nested walks
// share, so that a walk allocates nothing once the stack has grown. The entries
// stay valid during the walk: objects are freed only after the destruction
// hooks of flushDestroyed(), never inside a walk.
template <class T>
class WalkSnapshot {
public:
    template <class List, class Pick>
    WalkSnapshot(std::vector<T*>& stack, const List& list, Pick pick) : stack_(stack), begin_(stack.size()) {
        for (auto& item : list)
            if (T* t = pick(item)) stack_.push_back(t);
        end_ = stack_.size();
    }
    ~WalkSnapshot() { stack_.resize(begin_); }
    WalkSnapshot(const WalkSnapshot&) = delete;
    WalkSnapshot& operator=(const WalkSnapshot&) = delete;

    size_t size() const { return end_ - begin_; }
    T* operator[](size_t i) const { return stack_[begin_ + i]; }

private:
    std::vector<T*>& stack_;
    size_t begin_;
    size_t end_;
};

Entity* entityOf(const std::unique_ptr<Entity>& e) { return e.get(); }

// Runs one lifecycle hook; an exception ends only that hook and is logged.
void callHook(Runtime& runtime, Behaviour& b, void (Behaviour::*hook)(), const char* name) {
    try {
        (b.*hook)();
    } catch (...) {
        runtime.reportException(std::string(b.typeName()) + "." + name, std::current_exception());
    }
}
}  // namespace

namespace {
std::atomic<uint64_t> runtimesMade{0};
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), queue_(std::make_shared<MainThreadQueue>()) {
    runNumber_ = ++runtimesMade;
    time_.fixedDeltaTime_ = options_.fixedDeltaTime > 0 ? options_.fixedDeltaTime : 0.02f;
    components_ = std::make_unique<ComponentRegistry>();
    routines_ = std::make_unique<RoutineScheduler>(*this);
    settings_ = std::make_unique<Settings>();
    application_ = std::make_unique<Application>(*this);
}

// Work still queued is dropped here, and later posts through a kept handle with it.
Runtime::~Runtime() { queue_->close(); }

Behaviour* Runtime::behaviourOf(const std::unique_ptr<Component>& component) { return component->behaviour_; }

void Runtime::missingService(const char* type) {
    // A kind asked for a service the engine never provided: a wiring fault of our own code.
    std::fprintf(stderr, "No service of type %s was provided to the runtime\n", type);
    std::abort();
}

float Runtime::advanceClock(float dt) {
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, time_.maximumDeltaTime_) : 0.0f;
    time_.deltaTime_ = dt;
    time_.time_ += dt;
    time_.realtime_ += dt;
    ++time_.frameCount_;
    return dt;
}

bool Runtime::beginFixedStepIfDue() {
    const double step = time_.fixedDeltaTime_;
    if (time_.fixedTime_ + step > time_.time_ + 1e-9) return false;
    time_.fixedTime_ += step;
    time_.inFixedStep_ = true;
    return true;
}

void Runtime::post(std::function<void()> work) { queue_->post(std::move(work)); }

void Runtime::runPosted() {
    std::vector<std::function<void()>> batch = queue_->take();
    for (auto& work : batch) {
        try {
            work();
        } catch (...) {
            reportException("posted work", std::current_exception());
        }
    }
}

void Runtime::reportException(std::string_view where, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        log_.error("Exception in {0}: {1}", where, e.what());
    } catch (...) {
        log_.error("Exception in {0}: unknown error", where);
    }
}

Entity& Runtime::createEntity(std::string name, Entity* parent) {
    auto owned = std::make_unique<Entity>(*this, std::move(name));
    Entity& e = *owned;
    if (parent) {
        e.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene& scene = activeOrDefaultScene();
        e.scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    refreshActive(e);
    return e;
}

void Runtime::destroy(Entity& entity) {
    if (!entity.alive()) return;
    markDying(entity);
    dyingEntities_.push_back(&entity);
}

void Runtime::markDying(Entity& entity) {
    entity.markDying();
    // Ending a routine runs the destructors of its frame: walk by index.
    for (size_t i = 0; i < entity.components_.size(); ++i) {
        Component& c = *entity.components_[i];
        if (Behaviour* b = c.behaviour_) {
            for (int list = 0; list < 4; ++list) removeFromList(static_cast<HookList>(list), *b);
            b->stopAllRoutines();
        }
        c.cutLifeline();
    }
    for (size_t i = 0; i < entity.children_.size(); ++i)
        if (entity.children_[i]->alive()) markDying(*entity.children_[i]);
}

void Runtime::destroy(Component& component) {
    if (!component.alive()) return;
    if (Behaviour* b = component.behaviour_) {
        for (int list = 0; list < 4; ++list) removeFromList(static_cast<HookList>(list), *b);
        b->stopAllRoutines();
    }
    component.cutLifeline();
    dyingComponents_.push_back(&component);
}

void Runtime::dontDestroyOnLoad(Entity& entity) {
    Entity* root = &entity;
    if (root->parent_) {
        log_.warning("DontDestroyOnLoad only works for root entities; keeping the root of \"{0}\"", entity.name());
        while (root->parent_) root = root->parent_;
    }
    Scene* from = root->scene_;
    Scene& persistent = persistentScene();
    if (!from || from == &persistent) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<Entity> owned = std::move(*it);
    from->roots_.erase(it);
    root->scene_ = &persistent;
    persistent.roots_.push_back(std::move(owned));
}

namespace {
Entity* findIn(const Entity& e, std::string_view name, bool byTag) {
    if (e.alive() && e.activeInHierarchy() && (byTag ? e.tag() == name : e.name() == name))
        return const_cast<Entity*>(&e);
    for (int i = 0; i < e.childCount(); ++i)
        if (Entity* hit = findIn(e.child(i), name, byTag)) return hit;
    return nullptr;
}
void collectTagged(const Entity& e, std::string_view tag, std::vector<Entity*>& out) {
    if (!e.alive() || !e.activeInHierarchy()) return;
    if (e.tag() == tag) out.push_back(const_cast<Entity*>(&e));
    for (int i = 0; i < e.childCount(); ++i) collectTagged(e.child(i), tag, out);
}
}  // namespace

Entity* Runtime::find(std::string_view name) const {
    for (Scene* s : sceneSearchOrder())
        for (int i = 0; i < s->rootCount(); ++i)
            if (Entity* hit = findIn(s->root(i), name, false)) return hit;
    return nullptr;
}

Entity* Runtime::findWithTag(std::string_view tag) const {
    for (Scene* s : sceneSearchOrder())
        for (int i = 0; i < s->rootCount(); ++i)
            if (Entity* hit = findIn(s->root(i), tag, true)) return hit;
    return nullptr;
}

std::vector<Entity*> Runtime::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    for (Scene* s : sceneSearchOrder())
        for (int i = 0; i < s->rootCount(); ++i) collectTagged(s->root(i), tag, out);
    return out;
}

void Runtime::componentAttached(Component& component) {
    Entity& e = component.entity();
    Behaviour* b = component.behaviour_;
    if (!b || !e.activeInHierarchy_ || !e.alive()) return;
    b->created_ = true;
    callHook(*this, *b, &Behaviour::onCreate, "onCreate");
    if (b->enabled_ && b->alive() && e.activeInHierarchy_ && !b->live_) goLive(*b);
}

void Runtime::behaviourEnabledChanged(Behaviour& b) {
    if (!b.alive()) return;
    Entity& e = b.entity();
    if (!e.activeInHierarchy_) return;
    if (b.enabled_ && !b.live_)
        goLive(b);
    else if (!b.enabled_ && b.live_)
        goDormant(b);
}

void Runtime::refreshActive(Entity& e) {
    bool parentActive = e.parent_ ? e.parent_->activeInHierarchy_ : (e.scene_ != nullptr && e.scene_->loaded_);
    bool should = e.activeSelf_ && parentActive && e.alive();
    if (should == e.activeInHierarchy_) return;
    e.activeInHierarchy_ = should;
    // Components in order, over a snapshot: a hook may add components (they run
    // their own hooks as they come) or change the state again, so every step re-checks.
    WalkSnapshot<Behaviour> behaviours(behaviourWalk_, e.components_, behaviourOf);
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!b->alive()) continue;
        if (should) {
            if (!e.activeInHierarchy_) break;
            if (!b->created_) {
                b->created_ = true;
                callHook(*this, *b, &Behaviour::onCreate, "onCreate");
            }
            if (b->enabled_ && b->alive() && e.activeInHierarchy_ && !b->live_) goLive(*b);
        } else {
            if (b->live_) goDormant(*b);
            // Routines end with their entity's deactivation.
            b->stopAllRoutines();
        }
    }
    // Children over a snapshot: one that a hook moved elsewhere was refreshed by
    // the move, one moved in likewise; one destroyed meanwhile is skipped.
    WalkSnapshot<Entity> children(entityWalk_, e.children_, entityOf);
    for (size_t i = 0; i < children.size(); ++i) {
        Entity* child = children[i];
        if (child->parent_ == &e && child->alive()) refreshActive(*child);
    }
}

void Runtime::takeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    out.swap(movedTransforms_);
    for (Transform* t : out) t->reported_ = false;
}

void Runtime::activateRoots(Scene& scene) {
    WalkSnapshot<Entity> roots(entityWalk_, scene.roots_, entityOf);
    for (size_t i = 0; i < roots.size(); ++i) {
        Entity* root = roots[i];
        if (root->parent_ == nullptr && root->scene_ == &scene && root->alive()) refreshActive(*root);
    }
}

void Runtime::goLive(Behaviour& b) {
    b.live_ = true;
    if (!b.started_) {
        addToList(startList, b);
    } else {
        if (b.hooks_ & hookUpdate) addToList(updateList, b);
        if (b.hooks_ & hookFixedUpdate) addToList(fixedList, b);
        if (b.hooks_ & hookLateUpdate) addToList(lateList, b);
    }
    callHook(*this, b, &Behaviour::onEnable, "onEnable");
}

void Runtime::goDormant(Behaviour& b) {
    b.live_ = false;
    for (int list = 0; list < 4; ++list) removeFromList(static_cast<HookList>(list), b);
    callHook(*this, b, &Behaviour::onDisable, "onDisable");
}

void Runtime::addToList(HookList list, Behaviour& b) {
    if (b.slots_[list] >= 0) return;
    b.slots_[list] = static_cast<int>(lists_[list].items.size());
    lists_[list].items.push_back(&b);
}

void Runtime::removeFromList(HookList list, Behaviour& b) {
    int slot = b.slots_[list];
    if (slot < 0) return;
    lists_[list].items[static_cast<size_t>(slot)] = nullptr;
    lists_[list].dirty = true;
    b.slots_[list] = -1;
}

void Runtime::compactList(HookList list) {
    auto& l = lists_[list];
    if (!l.dirty) return;
    size_t out = 0;
    for (size_t i = 0; i < l.items.size(); ++i) {
        if (Behaviour* b = l.items[i]) {
            b->slots_[list] = static_cast<int>(out);
            l.items[out++] = b;
        }
    }
    l.items.resize(out);
    l.dirty = false;
}

void Runtime::runStarts() {
    auto& pending = lists_[startList].items;
    // Behaviours that go live inside a first-frame hook start in this phase too:
    // everything live before the physics steps has started when they run.
    for (size_t i = 0; i < pending.size(); ++i) {
        Behaviour* b = pending[i];
        if (!b) continue;
        removeFromList(startList, *b);
        if (!b->live_ || b->started_) continue;
        b->started_ = true;
        if (b->hooks_ & hookUpdate) addToList(updateList, *b);
        if (b->hooks_ & hookFixedUpdate) addToList(fixedList, *b);
        if (b->hooks_ & hookLateUpdate) addToList(lateList, *b);
        if (b->hooks_ & hookStart) {
            callHook(*this, *b, &Behaviour::onStart, "onStart");
        }
    }
    compactList(startList);
}

void Runtime::runList(HookList list) {
    auto& items = lists_[list].items;
    const size_t count = items.size();
    size_t i = 0;
    // One try block around the whole walk keeps the per-call cost at a plain virtual call.
    while (i < count) {
        try {
            switch (list) {
                case updateList:
                    for (; i < count; ++i)
                        if (Behaviour* b = items[i]) b->onUpdate();
                    break;
                case fixedList:
                    for (; i < count; ++i)
                        if (Behaviour* b = items[i]) b->onFixedUpdate();
                    break;
                case lateList:
                    for (; i < count; ++i)
                        if (Behaviour* b = items[i]) b->onLateUpdate();
                    break;
                case startList: i = count; break;
            }
        } catch (...) {
            Behaviour* b = items[i];
            static constexpr const char* hookNames[] = {"onStart", "onUpdate", "onFixedUpdate", "onLateUpdate"};
            reportException(std::string(b ? b->typeName() : "?") + "." + hookNames[list], std::current_exception());
            ++i;
        }
    }
    compactList(list);
}

void Runtime::flushDestroyed() {
    // Destroy hooks may destroy more: those run in this flush too. Nothing is
    // freed until every hook has run, so that no walk sees freed objects.
    if (flushing_) return;
    flushing_ = true;
    std::vector<Component*> components;
    std::vector<Entity*> entities;
    while (!dyingEntities_.empty() || !dyingComponents_.empty()) {
        const size_t firstComponent = components.size();
        components.insert(components.end(), dyingComponents_.begin(), dyingComponents_.end());
        dyingComponents_.clear();
        for (size_t i = firstComponent; i < components.size(); ++i) runComponentDestroyHooks(*components[i]);
        const size_t firstEntity = entities.size();
        entities.insert(entities.end(), dyingEntities_.begin(), dyingEntities_.end());
        dyingEntities_.clear();
        for (size_t i = firstEntity; i < entities.size(); ++i) {
            Entity& e = *entities[i];
            if (!e.parent_ && !e.scene_) continue;  // never placed: freed by whoever holds it
            runDisableHooks(e);
            runDestroyHooks(e);
        }
    }
    removeDestroyed(components, entities);
    flushing_ = false;
    releaseUnloadedScenes();
}

void Runtime::runDisableHooks(Entity& e) {
    WalkSnapshot<Behaviour> behaviours(behaviourWalk_, e.components_, behaviourOf);
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!b->live_) continue;
        b->live_ = false;
        callHook(*this, *b, &Behaviour::onDisable, "onDisable");
    }
    // Every entity below a dying one is dying too: visit them wherever a hook moved them.
    WalkSnapshot<Entity> children(entityWalk_, e.children_, entityOf);
    for (size_t i = 0; i < children.size(); ++i) runDisableHooks(*children[i]);
}

void Runtime::runDestroyHooks(Entity& e) {
    WalkSnapshot<Behaviour> behaviours(behaviourWalk_, e.components_, behaviourOf);
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        b->live_ = false;
        if (b->created_ && !b->destroyed_) {
            b->destroyed_ = true;
            callHook(*this, *b, &Behaviour::onDestroy, "onDestroy");
        }
    }
    WalkSnapshot<Entity> children(entityWalk_, e.children_, entityOf);
    for (size_t i = 0; i < children.size(); ++i) runDestroyHooks(*children[i]);
}

void Runtime::runComponentDestroyHooks(Component& c) {
    Behaviour* b = c.behaviour_;
    if (!b) return;
    if (b->live_) {
        b->live_ = false;
        callHook(*this, *b, &Behaviour::onDisable, "onDisable");
    }
    if (b->created_ && !b->destroyed_) {
        b->destroyed_ = true;
        callHook(*this, *b, &Behaviour::onDestroy, "onDestroy");
    }
}

namespace {
// Moves the dead entries of `list` to `doomed`, keeping the order of the others.
template <class T>
void takeDead(std::vector<std::unique_ptr<T>>& list, std::vector<std::unique_ptr<T>>& doomed) {
    auto keep = std::stable_partition(list.begin(), list.end(), [](const auto& p) { return p->alive(); });
    for (auto it = keep; it != list.end(); ++it) doomed.push_back(std::move(*it));
    list.erase(keep, list.end());
}
template <class T>
void sortUnique(std::vector<T*>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}
}  // namespace

void Runtime::removeDestroyed(const std::vector<Component*>& components, const std::vector<Entity*>& entities) {
    // One pass over each list that loses members, however many it loses: an
    // unload of n entities costs O(n), not O(n) per entity.
    std::vector<Entity*> componentOwners;
    for (Component* c : components)
        if (c->entity_->alive()) componentOwners.push_back(c->entity_);  // a dying entity frees its own
    sortUnique(componentOwners);
    std::vector<std::unique_ptr<Component>> doomedComponents;
    for (Entity* e : componentOwners) takeDead(e->components_, doomedComponents);

    std::vector<Entity*> parents;
    std::vector<Scene*> scenes;
    for (Entity* e : entities) {
        if (e->parent_) {
            // Below a dying parent it goes with the parent's subtree.
            if (e->parent_->alive()) parents.push_back(e->parent_);
        } else if (e->scene_) {
            scenes.push_back(e->scene_);
        }
    }
    sortUnique(parents);
    sortUnique(scenes);
    std::vector<std::unique_ptr<Entity>> doomed;
    for (Entity* p : parents) takeDead(p->children_, doomed);
    for (Scene* s : scenes) takeDead(s->roots_, doomed);
    for (auto& e : doomed) {
        e->parent_ = nullptr;
        e->scene_ = nullptr;
    }
    // No moved transform outlives its entity: what is dead, or below the dead, goes now.
    if (!doomed.empty())
        std::erase_if(movedTransforms_, [](Transform* t) {
            for (const Entity* e = &t->entity(); e; e = e->parent())
                if (!e->alive()) return true;
            return false;
        });
    // Freeing a root frees its subtree; components are freed after their hooks ran.
    doomed.clear();
    doomedComponents.clear();
}

}  // namespace sanctuary
