#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Entity.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

namespace sanctuary {

namespace {
// Runs one lifecycle hook; an exception ends only that hook and is logged.
void callHook(Runtime& runtime, Behaviour& b, void (Behaviour::*hook)(), const char* name) {
    try {
        (b.*hook)();
    } catch (...) {
        runtime.reportException(std::string(b.typeName()) + "." + name, std::current_exception());
    }
}
}  // namespace

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    time_.fixedDeltaTime_ = options_.fixedDeltaTime > 0 ? options_.fixedDeltaTime : 0.02f;
    components_ = std::make_unique<ComponentRegistry>();
    routines_ = std::make_unique<RoutineScheduler>(*this);
    settings_ = std::make_unique<Settings>();
    application_ = std::make_unique<Application>(*this);
}

Runtime::~Runtime() = default;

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

void Runtime::post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Runtime::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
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
    for (auto& c : entity.components_) {
        if (Behaviour* b = c->behaviour_) {
            for (int list = 0; list < 4; ++list) removeFromList(static_cast<HookList>(list), *b);
            b->stopAllRoutines();
        }
        c->cutLifeline();
    }
    for (auto& child : entity.children_)
        if (child->alive()) markDying(*child);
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
    // Components in order; a hook may change the state again, so every step re-checks.
    for (size_t i = 0; i < e.components_.size(); ++i) {
        Behaviour* b = e.components_[i]->behaviour_;
        if (!b || !b->alive()) continue;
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
    for (size_t i = 0; i < e.children_.size(); ++i) refreshActive(*e.children_[i]);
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
    const size_t count = pending.size();
    for (size_t i = 0; i < count; ++i) {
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
    // Destroy hooks may destroy more; keep going until nothing is left.
    while (!dyingEntities_.empty() || !dyingComponents_.empty()) {
        std::vector<Component*> components;
        components.swap(dyingComponents_);
        for (Component* c : components) destroyComponentNow(*c);
        std::vector<Entity*> entities;
        entities.swap(dyingEntities_);
        for (Entity* e : entities) destroyNow(*e);
    }
    releaseUnloadedScenes();
}

namespace {
void runDestroyHooks(Runtime& engine, Entity& e) {
    for (auto& c : e.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (b->isActiveAndEnabled()) callHook(engine, *b, &Behaviour::onDisable, "onDisable");
    }
    for (int i = 0; i < e.childCount(); ++i) runDestroyHooks(engine, e.child(i));
}
}  // namespace

void Runtime::destroyNow(Entity& e) {
    // An entity destroyed twice, or inside a subtree already freed this frame, is skipped.
    auto stillOwned = [&] {
        if (e.parent_) return true;
        return e.scene_ != nullptr;
    };
    if (!stillOwned()) return;
    runDestroyHooks(*this, e);
    std::vector<Entity*> stack{&e};
    while (!stack.empty()) {
        Entity* cur = stack.back();
        stack.pop_back();
        for (auto& c : cur->components_) {
            if (Behaviour* b = c->behaviour_) {
                b->live_ = false;
                if (b->created_ && !b->destroyed_) {
                    b->destroyed_ = true;
                    callHook(*this, *b, &Behaviour::onDestroy, "onDestroy");
                }
            }
        }
        for (auto& child : cur->children_) stack.push_back(child.get());
    }
    // Unlink; freeing the unique_ptr frees the subtree.
    std::vector<std::unique_ptr<Entity>>* owner = e.parent_ ? &e.parent_->children_ : &e.scene_->roots_;
    auto it = std::find_if(owner->begin(), owner->end(), [&](auto& p) { return p.get() == &e; });
    if (it != owner->end()) {
        std::unique_ptr<Entity> doomed = std::move(*it);
        owner->erase(it);
        doomed->parent_ = nullptr;
        doomed->scene_ = nullptr;
    }
}

void Runtime::destroyComponentNow(Component& c) {
    Entity& e = c.entity();
    if (Behaviour* b = c.behaviour_) {
        if (b->live_) {
            b->live_ = false;
            callHook(*this, *b, &Behaviour::onDisable, "onDisable");
        }
        if (b->created_ && !b->destroyed_) {
            b->destroyed_ = true;
            callHook(*this, *b, &Behaviour::onDestroy, "onDestroy");
        }
    }
    auto it = std::find_if(e.components_.begin(), e.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != e.components_.end()) e.components_.erase(it);
}

}  // namespace sanctuary
