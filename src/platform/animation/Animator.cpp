#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/animation/FieldAssigner.h"
#include "platform/animation/StateBehaviourTypes.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Mathf.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/scene/JsonRecord.h"

namespace sanctuary {

namespace {

Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    if (Quaternion::dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}

// Critically damped approach of `target`, reaching it in about `smoothTime` seconds.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0;
    }
    return result;
}

bool insideMask(const std::vector<std::string>& mask, const std::string& path) {
    if (mask.empty()) return true;
    for (auto& m : mask)
        if (path == m || (path.size() > m.size() && path.compare(0, m.size(), m) == 0 && path[m.size()] == '/'))
            return true;
    return false;
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::describe(Fields& fields) {
    fields.field("controller", controller);
    fields.field("rig", rig);
    fields.field("applyRootMotion", applyRootMotion);
    fields.field("speed", speed_);
    if (fields.reading()) {
        if (speed_ < 0) speed_ = 0;
        return;
    }
    // Run-time state for dumps: the playing state of every layer and the parameters.
    std::vector<std::string> states;
    for (int l = 0; l < layerCount(); ++l) {
        int s = layers_[static_cast<size_t>(l)].current.state;
        states.push_back(s < 0 ? std::string() : controller->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)].name);
    }
    fields.field("currentStates", states);
    if (controller)
        for (auto& def : controller->parameters) {
            double v = value(def.hash);
            switch (def.type) {
                case AnimatorParameterType::Float: {
                    float f = static_cast<float>(v);
                    fields.field(def.name, f);
                    break;
                }
                case AnimatorParameterType::Int: {
                    auto i = static_cast<int32_t>(v);
                    fields.field(def.name, i);
                    break;
                }
                default: {
                    bool b = v != 0;
                    fields.field(def.name, b);
                    break;
                }
            }
        }
}

void Animator::onCreate() {
    // A play() before this hook bound the controller already and is kept.
    if (!bound_) bind();
}

void Animator::onLateUpdate() { evaluate(runtime().time().deltaTime()); }

void Animator::onDestroy() {
    retireBehaviours();
    retired_.clear();
}

// --- parameters ---

Animator::Parameter* Animator::find(int32_t id) {
    for (auto& p : parameters_)
        if (p.hash == id) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::find(int32_t id) const {
    for (auto& p : parameters_)
        if (p.hash == id) return &p;
    return nullptr;
}

double Animator::value(int32_t id) const {
    const Parameter* p = find(id);
    return p ? p->value : 0.0;
}

void Animator::set(int32_t id, double value, AnimatorParameterType type) {
    if (Parameter* p = find(id)) {
        // Integers keep whole numbers whatever the writer passes.
        p->value = p->type == AnimatorParameterType::Int ? std::trunc(value) : value;
        return;
    }
    parameters_.push_back(Parameter{id, type, value, 0.0});
}

void Animator::setFloat(int32_t id, float value) {
    set(id, value, AnimatorParameterType::Float);
    if (Parameter* p = find(id)) p->velocity = 0;
}

void Animator::setFloat(int32_t id, float target, float dampTime, float deltaTime) {
    if (dampTime <= 0) {
        setFloat(id, target);
        return;
    }
    Parameter* p = find(id);
    if (!p) {
        set(id, 0.0, AnimatorParameterType::Float);
        p = find(id);
    }
    p->value = smoothDamp(static_cast<float>(p->value), target, p->velocity, dampTime, deltaTime);
}

// --- binding ---

void Animator::setRuntimeAnimatorController(Asset<AnimatorController> value) {
    retireBehaviours();
    controller = std::move(value);
    bound_ = false;
    ++generation_;
    bind();
}

void Animator::retireBehaviours() {
    for (auto& b : behaviours_) {
        if (!b.instance->destroyed_) {
            b.instance->destroyed_ = true;
            b.instance->onDestroy();
        }
        retired_.push_back(std::move(b));
    }
    behaviours_.clear();
}

void Animator::bind() {
    const AnimatorController* c = controller.get();
    layers_.clear();
    bindings_.clear();
    // The controller's parameters come first, in its order, so a transition's
    // parameter index is also an index into parameters_.
    std::vector<Parameter> previous = std::move(parameters_);
    parameters_.clear();
    if (c)
        for (auto& def : c->parameters)
            parameters_.push_back(Parameter{def.hash, def.type, def.defaultValue, def.defaultValue});
    for (auto& p : previous)
        if (!find(p.hash)) parameters_.push_back(p);
    if (!c) {
        bound_ = true;
        return;
    }
    auto* types = &runtime().components().extension<StateBehaviourTypes>();
    bool makeBehaviours = behaviours_.empty();
    layers_.resize(c->layers.size());
    for (size_t l = 0; l < c->layers.size(); ++l) {
        auto& def = c->layers[l];
        auto& run = layers_[l];
        run.states.resize(def.states.size());
        for (size_t s = 0; s < def.states.size(); ++s) {
            auto& state = def.states[s];
            StateRun& stateRun = run.states[s];
            if (makeBehaviours) {
                stateRun.first = static_cast<int>(behaviours_.size());
                for (auto& entry : state.behaviours) {
                    auto instance = types->create(entry.type);
                    if (!instance) {
                        runtime().log().warning("Animator on {0}: unknown state behaviour \"{1}\" on state \"{2}\"",
                                                entity().name(), entry.type, state.name);
                        continue;
                    }
                    instance->animator_ = this;
                    try {
                        JsonRecord::overwriteWith([&](Fields& f) { instance->describe(f); }, entry.fields);
                    } catch (const std::exception& e) {
                        runtime().log().warning("Animator on {0}: state behaviour \"{1}\": {2}", entity().name(),
                                                entry.type, e.what());
                    }
                    behaviours_.push_back(BoundBehaviour{std::move(instance), static_cast<int>(l), static_cast<int>(s)});
                }
                stateRun.count = static_cast<int>(behaviours_.size()) - stateRun.first;
            }
        }
    }
    if (!makeBehaviours) {
        // Behaviours stay across rebinds; only their state ranges are looked up again.
        for (auto& run : layers_)
            for (auto& st : run.states) st = StateRun{};
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            auto& b = behaviours_[i];
            StateRun& st = layers_[static_cast<size_t>(b.layer)].states[static_cast<size_t>(b.state)];
            if (st.count == 0) st.first = static_cast<int>(i);
            ++st.count;
        }
    }
    resolveBindings();
    resetRun();
    bound_ = true;
}

int Animator::bindingFor(const AnimationCurve& curve) {
    std::string key = curve.property == CurveProperty::Parameter ? curve.parameter
                      : curve.property == CurveProperty::Field   ? curve.component + "." + curve.field
                                                                 : std::string();
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].property == curve.property && bindings_[i].path == curve.path && bindings_[i].key == key)
            return static_cast<int>(i);
    Binding b;
    b.property = curve.property;
    b.path = curve.path;
    b.key = key;
    Entity* target = curve.path.empty() ? &entity() : entity().find(curve.path);
    b.target = Ref<Entity>(target);
    if (curve.property == CurveProperty::Parameter) {
        b.parameter = -1;
        int32_t id = stringToHash(curve.parameter);
        if (!find(id)) parameters_.push_back(Parameter{id, AnimatorParameterType::Float, 0.0, 0.0});
        for (size_t p = 0; p < parameters_.size(); ++p)
            if (parameters_[p].hash == id) b.parameter = static_cast<int>(p);
    } else if (curve.property == CurveProperty::Field) {
        if (target) b.component = Ref<Component>(target->getComponentByTypeName(curve.component));
        b.field = curve.field;
    }
    bindings_.push_back(std::move(b));
    return static_cast<int>(bindings_.size()) - 1;
}

void Animator::resolveBindings() {
    const AnimatorController* c = controller.get();
    for (size_t l = 0; l < c->layers.size(); ++l) {
        auto& def = c->layers[l];
        for (size_t s = 0; s < def.states.size(); ++s) {
            auto& state = def.states[s];
            auto& motionBindings = layers_[l].states[s].motionBindings;
            motionBindings.clear();
            for (auto& motion : state.motions) {
                std::vector<int> bindings;
                if (motion.clip)
                    for (size_t k = 0; k < motion.clip->curves.size(); ++k) {
                        bool root = motion.clip->rootMotion &&
                                    (static_cast<int>(k) == motion.clip->rootPositionCurve ||
                                     static_cast<int>(k) == motion.clip->rootRotationCurve);
                        bindings.push_back(root ? -1 : bindingFor(motion.clip->curves[k]));
                    }
                motionBindings.push_back(std::move(bindings));
            }
        }
    }
    size_t n = bindings_.size();
    for (size_t l = 0; l < c->layers.size(); ++l) {
        layers_[l].writes.assign(n, 0);
        for (size_t b = 0; b < n; ++b)
            layers_[l].writes[b] = bindings_[b].property == CurveProperty::Parameter ||
                                   insideMask(c->layers[l].mask, bindings_[b].path);
    }
    layerPosition_.assign(n, {});
    posePosition_.assign(n, {});
    layerRotation_.assign(n, {});
    poseRotation_.assign(n, {});
    layerValue_.assign(n, 0);
    poseValue_.assign(n, 0);
    layerWeight_.assign(n, 0);
    poseSet_.assign(n, 0);
}

void Animator::resetRun() {
    const AnimatorController* c = controller.get();
    for (size_t l = 0; l < layers_.size(); ++l) {
        auto& run = layers_[l];
        run.current = Slot{c->layers[l].entryState, 0, 0, false};
        run.next = Slot{};
        run.elapsed = run.duration = 0;
        run.weight = c->layers[l].defaultWeight;
        run.pendingState = -1;
    }
    deltaPosition_ = {};
    deltaRotation_ = Quaternion::identity();
}

void Animator::rebind() {
    ++generation_;
    if (!controller) {
        for (auto& p : parameters_) p = Parameter{p.hash, p.type, p.defaultValue, p.defaultValue};
        return;
    }
    bind();
    for (auto& p : parameters_) {
        p.value = p.defaultValue;
        p.velocity = 0;
    }
}

// --- layers and states ---

int Animator::getLayerIndex(std::string_view name) const {
    if (!controller) return -1;
    for (size_t l = 0; l < controller->layers.size(); ++l)
        if (controller->layers[l].name == name) return static_cast<int>(l);
    return -1;
}

float Animator::getLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layer == 0 ? 1.0f : layers_[static_cast<size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= layerCount()) return;
    layers_[static_cast<size_t>(layer)].weight = Mathf::clamp01(weight);
}

bool Animator::hasState(int layer, int32_t stateId) const {
    return controller && controller->stateIndex(layer, stateId) >= 0;
}

bool Animator::play(std::string_view state, int layer, float normalizedTime) {
    // "<layer>.<state>" paths hash as a whole, like the full-path ids.
    return play(stringToHash(state), layer, normalizedTime);
}

bool Animator::play(int32_t stateId, int layer, float normalizedTime) {
    if (!controller) return false;
    // A controller given through the field before the created hook ran is bound now.
    if (!bound_ || layers_.size() != controller->layers.size()) bind();
    if (layer < 0) {
        for (int l = 0; l < layerCount(); ++l)
            if (hasState(l, stateId)) {
                layer = l;
                break;
            }
        if (layer < 0) return false;
    }
    int index = controller->stateIndex(layer, stateId);
    if (index < 0) return false;
    auto& run = layers_[static_cast<size_t>(layer)];
    run.pendingState = index;
    run.pendingTime = normalizedTime;
    return true;
}

AnimatorStateInfo Animator::info(int layer, const Slot& slot) const {
    AnimatorStateInfo out;
    if (slot.state < 0 || !controller) return out;
    auto& state = controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    out.fullPathHash = state.fullPathHash;
    out.shortNameHash = state.shortNameHash;
    out.normalizedTime = slot.time;
    out.length = state.length;
    out.speed = state.speed * speed_;
    out.loop = state.loop;
    return out;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next.state >= 0;
}

void Animator::destroyBehaviour(StateBehaviour& behaviour) {
    if (behaviour.destroyed_) return;
    behaviour.destroyed_ = true;
    behaviour.onDestroy();
}

// --- evaluation ---

bool Animator::notify(int layer, const Slot& slot, Callback callback) {
    if (slot.state < 0) return true;
    const StateRun& st = layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    if (st.count == 0) return true;
    uint32_t generation = generation_;
    AnimatorStateInfo state = info(layer, slot);
    for (int i = st.first; i < st.first + st.count; ++i) {
        StateBehaviour* b = behaviours_[static_cast<size_t>(i)].instance.get();
        if (b->destroyed_) continue;
        try {
            switch (callback) {
                case Callback::Enter: b->onStateEnter(*this, state, layer); break;
                case Callback::Update: b->onStateUpdate(*this, state, layer); break;
                case Callback::Exit: b->onStateExit(*this, state, layer); break;
                case Callback::Move: b->onStateMove(*this, state, layer); break;
            }
        } catch (...) {
            runtime().reportException(b->typeName(), std::current_exception());
        }
        if (generation != generation_) return false;
    }
    return true;
}

bool Animator::conditionsHold(const StateTransition& t) const {
    for (auto& c : t.conditions) {
        double v = parameters_[static_cast<size_t>(c.parameter)].value;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If: holds = v != 0; break;
            case ConditionMode::IfNot: holds = v == 0; break;
            case ConditionMode::Greater: holds = v > c.threshold; break;
            case ConditionMode::Less: holds = v < c.threshold; break;
            case ConditionMode::Equals: holds = v == static_cast<double>(c.threshold); break;
            case ConditionMode::NotEqual: holds = v != static_cast<double>(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::consumeTriggers(const StateTransition& t) {
    for (auto& c : t.conditions) {
        Parameter& p = parameters_[static_cast<size_t>(c.parameter)];
        if (p.type == AnimatorParameterType::Trigger) p.value = 0;
    }
}

const StateTransition* Animator::findTransition(const LayerRun& run, const AnimatorLayerDefinition& def) const {
    for (auto& t : def.anyStateTransitions)
        if (t.target != run.current.state && conditionsHold(t)) return &t;
    auto& state = def.states[static_cast<size_t>(run.current.state)];
    for (auto& t : state.transitions) {
        if (t.hasExitTime) {
            float now = run.current.time;
            float before = run.current.previousTime;
            bool reached = state.loop && t.exitTime < 1
                               // A looping state offers its exit time once per cycle.
                               ? std::floor(now - t.exitTime) > std::floor(before - t.exitTime) ||
                                     (before == 0 && now == 0 && t.exitTime == 0)
                               : now >= t.exitTime;
            if (!reached) continue;
        }
        if (conditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::advance(Slot& slot, const AnimatorStateDefinition& state, float deltaTime) const {
    slot.previousTime = slot.time;
    slot.time += deltaTime * speed_ * state.speed / state.length;
}

bool Animator::stepLayer(int layer, float deltaTime) {
    auto& def = controller->layers[static_cast<size_t>(layer)];
    auto* run = &layers_[static_cast<size_t>(layer)];
    if (run->pendingState >= 0) {
        Slot next = run->next, current = run->current;
        Slot started{run->pendingState, run->pendingTime, run->pendingTime, false};
        run->pendingState = -1;
        run->next = Slot{};
        run->current = started;
        if (next.entered && !notify(layer, next, Callback::Exit)) return false;
        if (current.entered && !notify(layer, current, Callback::Exit)) return false;
    }
    bool currentNew = false, nextNew = false;
    if (!run->current.entered) {
        run->current.entered = true;
        currentNew = true;
        if (!notify(layer, run->current, Callback::Enter)) return false;
    }
    advance(run->current, def.states[static_cast<size_t>(run->current.state)], deltaTime);
    if (run->next.state >= 0) {
        advance(run->next, def.states[static_cast<size_t>(run->next.state)], deltaTime);
        run->elapsed += deltaTime;
        if (run->elapsed >= run->duration) {
            Slot left = run->current;
            run->current = run->next;
            run->next = Slot{};
            if (!notify(layer, left, Callback::Exit)) return false;
        }
    }
    if (run->next.state < 0) {
        if (const StateTransition* t = findTransition(*run, def)) {
            consumeTriggers(*t);
            Slot target{t->target, t->offset, t->offset, true};
            if (t->duration <= 0) {
                Slot left = run->current;
                run->current = target;
                currentNew = true;
                if (!notify(layer, left, Callback::Exit)) return false;
                if (!notify(layer, run->current, Callback::Enter)) return false;
            } else {
                run->next = target;
                run->elapsed = 0;
                run->duration = t->duration;
                nextNew = true;
                if (!notify(layer, run->next, Callback::Enter)) return false;
            }
        }
    }
    if (!currentNew && !notify(layer, run->current, Callback::Update)) return false;
    if (run->next.state >= 0 && !nextNew && !notify(layer, run->next, Callback::Update)) return false;
    return true;
}

void Animator::evaluate(float deltaTime) {
    // Instances of a replaced controller can go now: no callback runs on them.
    retired_.clear();
    // A controller written into the field after binding is picked up here.
    if (!bound_ || (controller && layers_.size() != controller->layers.size())) bind();
    Transform& t = transform();
    rootPosition_ = t.position();
    rootRotation_ = t.rotation();
    deltaPosition_ = {};
    deltaRotation_ = Quaternion::identity();
    if (!controller) return;
    uint32_t generation = generation_;
    for (int l = 0; l < layerCount(); ++l)
        if (!stepLayer(l, deltaTime) || generation != generation_) return;
    samplePose();
    moveRoot();
}

void Animator::motionWeights(const AnimatorStateDefinition& state, float (&weights)[2], int (&motions)[2]) const {
    weights[0] = 1;
    weights[1] = 0;
    motions[0] = 0;
    motions[1] = -1;
    size_t n = state.motions.size();
    if (n < 2 || state.blendParameter < 0) return;
    auto v = static_cast<float>(parameters_[static_cast<size_t>(state.blendParameter)].value);
    if (v <= state.motions.front().threshold) return;
    if (v >= state.motions.back().threshold) {
        motions[0] = static_cast<int>(n) - 1;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float lo = state.motions[i].threshold, hi = state.motions[i + 1].threshold;
        if (v >= lo && v <= hi) {
            float t = (v - lo) / (hi - lo);
            motions[0] = static_cast<int>(i);
            motions[1] = static_cast<int>(i) + 1;
            weights[0] = 1 - t;
            weights[1] = t;
            return;
        }
    }
}

void Animator::accumulate(int layer, const Slot& slot, float weight) {
    if (slot.state < 0 || weight <= 0) return;
    auto& state = controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
    if (state.motions.empty()) return;
    float cycle = state.loop ? slot.time - std::floor(slot.time) : std::min(slot.time, 1.0f);
    auto& motionBindings = layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)].motionBindings;
    float shares[2];
    int motions[2];
    motionWeights(state, shares, motions);
    for (int m = 0; m < 2; ++m) {
        if (motions[m] < 0 || shares[m] <= 0) continue;
        const AnimationClip& clip = *state.motions[static_cast<size_t>(motions[m])].clip;
        auto& bindings = motionBindings[static_cast<size_t>(motions[m])];
        float w = weight * shares[m];
        // Motions share the state's normalized time, each over its own length.
        float seconds = cycle * clip.length;
        for (size_t k = 0; k < clip.curves.size(); ++k) {
            int b = bindings[k];
            if (b < 0) continue;
            auto& curve = clip.curves[k];
            auto i = static_cast<size_t>(b);
            switch (curve.property) {
                case CurveProperty::LocalPosition: layerPosition_[i] += curve.samplePosition(seconds) * w; break;
                case CurveProperty::LocalRotation: {
                    Quaternion q = curve.sampleRotation(seconds);
                    Quaternion& sum = layerRotation_[i];
                    // Keep every sample on the same side of the sphere as the sum.
                    if (Quaternion::dot(sum, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
                    sum = {sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w};
                    break;
                }
                default: layerValue_[i] += curve.sampleValue(seconds) * w; break;
            }
            layerWeight_[i] += w;
        }
    }
}

void Animator::samplePose() {
    std::fill(poseSet_.begin(), poseSet_.end(), 0);
    for (int l = 0; l < layerCount(); ++l) {
        auto& run = layers_[static_cast<size_t>(l)];
        float layerWeight = getLayerWeight(l);
        if (layerWeight <= 0) continue;
        std::fill(layerPosition_.begin(), layerPosition_.end(), Vector3{});
        std::fill(layerRotation_.begin(), layerRotation_.end(), Quaternion{0, 0, 0, 0});
        std::fill(layerValue_.begin(), layerValue_.end(), 0.0f);
        std::fill(layerWeight_.begin(), layerWeight_.end(), 0.0f);
        float blend = run.next.state >= 0 && run.duration > 0 ? Mathf::clamp01(run.elapsed / run.duration) : 0;
        accumulate(l, run.current, 1 - blend);
        accumulate(l, run.next, blend);
        for (size_t b = 0; b < bindings_.size(); ++b) {
            float covered = layerWeight_[b];
            if (covered <= 0 || !run.writes[b]) continue;
            float w = layerWeight * std::min(1.0f, covered);
            Binding& binding = bindings_[b];
            Entity* target = binding.target.get();
            switch (binding.property) {
                case CurveProperty::LocalPosition: {
                    Vector3 v = layerPosition_[b] / covered;
                    Vector3 base = poseSet_[b] ? posePosition_[b] : (target ? target->transform().localPosition() : v);
                    posePosition_[b] = Vector3::lerpUnclamped(base, v, w);
                    break;
                }
                case CurveProperty::LocalRotation: {
                    Quaternion v = layerRotation_[b].normalized();
                    if (w >= 1) {
                        poseRotation_[b] = v;
                        break;
                    }
                    Quaternion base = poseSet_[b] ? poseRotation_[b] : (target ? target->transform().localRotation() : v);
                    poseRotation_[b] = nlerp(base, v, w);
                    break;
                }
                default: {
                    float v = layerValue_[b] / covered;
                    float base = poseSet_[b] ? poseValue_[b] : v;
                    poseValue_[b] = base + (v - base) * w;
                    break;
                }
            }
            poseSet_[b] = 1;
        }
    }
    for (size_t b = 0; b < bindings_.size(); ++b) {
        if (!poseSet_[b]) continue;
        Binding& binding = bindings_[b];
        switch (binding.property) {
            // Unchanged poses are not written: a write marks the bone's subtree as moved.
            case CurveProperty::LocalPosition:
                if (Entity* e = binding.target.get()) {
                    Vector3 now = e->transform().localPosition(), p = posePosition_[b];
                    if (now.x != p.x || now.y != p.y || now.z != p.z) e->transform().setLocalPosition(p);
                }
                break;
            case CurveProperty::LocalRotation:
                if (Entity* e = binding.target.get()) {
                    Quaternion now = e->transform().localRotation(), q = poseRotation_[b];
                    if (now.x != q.x || now.y != q.y || now.z != q.z || now.w != q.w) e->transform().setLocalRotation(q);
                }
                break;
            case CurveProperty::Parameter:
                if (binding.parameter >= 0) parameters_[static_cast<size_t>(binding.parameter)].value = poseValue_[b];
                break;
            case CurveProperty::Field:
                if (Component* c = binding.component.get()) FieldAssigner::assign(*c, binding.field, poseValue_[b]);
                break;
        }
    }
}

void Animator::rootMotionOf(const AnimatorStateDefinition& state, const Slot& slot, float weight, Vector3& position,
                            Quaternion& rotation) const {
    if (weight <= 0 || state.motions.empty()) return;
    float shares[2];
    int motions[2];
    motionWeights(state, shares, motions);
    for (int m = 0; m < 2; ++m)
        if (motions[m] >= 0 && shares[m] > 0)
            clipRootMotion(*state.motions[static_cast<size_t>(motions[m])].clip, state.loop, slot, weight * shares[m],
                           position, rotation);
}

void Animator::clipRootMotion(const AnimationClip& clip, bool loop, const Slot& slot, float weight, Vector3& position,
                              Quaternion& rotation) const {
    if (!clip.rootMotion) return;
    const AnimationCurve* pos =
        clip.rootPositionCurve >= 0 ? &clip.curves[static_cast<size_t>(clip.rootPositionCurve)] : nullptr;
    const AnimationCurve* rot =
        clip.rootRotationCurve >= 0 ? &clip.curves[static_cast<size_t>(clip.rootRotationCurve)] : nullptr;
    // This frame's change between the previous and the current normalized time;
    // a cycle boundary in between adds the rest of the old cycle (and whole cycles).
    float before = slot.previousTime, now = slot.time;
    float cyclesBefore = loop ? std::floor(before) : 0, cyclesNow = loop ? std::floor(now) : 0;
    float withinBefore = (loop ? before - cyclesBefore : std::clamp(before, 0.0f, 1.0f)) * clip.length;
    float withinNow = (loop ? now - cyclesNow : std::clamp(now, 0.0f, 1.0f)) * clip.length;
    int wraps = static_cast<int>(cyclesNow - cyclesBefore);
    Vector3 d;
    Quaternion r = Quaternion::identity();
    if (pos) {
        Vector3 a = pos->samplePosition(withinBefore), b = pos->samplePosition(withinNow);
        if (wraps <= 0) {
            d = b - a;
        } else {
            Vector3 start = pos->samplePosition(0), end = pos->samplePosition(clip.length);
            d = (end - a) + (b - start) + (end - start) * static_cast<float>(wraps - 1);
        }
    }
    if (rot) {
        Quaternion a = rot->sampleRotation(withinBefore), b = rot->sampleRotation(withinNow);
        if (wraps <= 0) {
            r = b * a.inverse();
        } else {
            Quaternion start = rot->sampleRotation(0), end = rot->sampleRotation(clip.length);
            Quaternion cycle = end * start.inverse();
            r = (b * start.inverse()) * (end * a.inverse());
            for (int i = 1; i < wraps && i < 8; ++i) r = r * cycle;
        }
    }
    position += d * weight;
    rotation = nlerp(rotation, rotation * r, weight);
}

void Animator::moveRoot() {
    Transform& t = transform();
    Vector3 local;
    Quaternion turn = Quaternion::identity();
    if (layerCount() > 0) {
        auto& run = layers_[0];
        auto& states = controller->layers[0].states;
        float blend = run.next.state >= 0 && run.duration > 0 ? Mathf::clamp01(run.elapsed / run.duration) : 0;
        rootMotionOf(states[static_cast<size_t>(run.current.state)], run.current, 1 - blend, local, turn);
        if (run.next.state >= 0) rootMotionOf(states[static_cast<size_t>(run.next.state)], run.next, blend, local, turn);
    }
    Quaternion rotation = t.rotation();
    deltaPosition_ = rotation * local;
    deltaRotation_ = turn;
    rootPosition_ = t.position() + deltaPosition_;
    rootRotation_ = (rotation * turn).normalized();

    // A behaviour on a playing state that takes the root motion gets it instead of the entity.
    movers_.clear();
    for (int l = 0; l < layerCount(); ++l) {
        auto& run = layers_[static_cast<size_t>(l)];
        for (const Slot* slot : {&run.current, &run.next}) {
            if (slot->state < 0) continue;
            auto& st = run.states[static_cast<size_t>(slot->state)];
            for (int i = st.first; i < st.first + st.count; ++i) {
                auto& b = *behaviours_[static_cast<size_t>(i)].instance;
                if (!b.destroyed_ && b.takesRootMotion()) movers_.push_back(&b);
            }
        }
    }
    if (movers_.empty()) {
        if (applyRootMotion && (local.sqrMagnitude() > 0 || turn.w < 1))
            t.setPositionAndRotation(rootPosition_, rootRotation_);
        return;
    }
    for (int l = 0; l < layerCount(); ++l) {
        auto& run = layers_[static_cast<size_t>(l)];
        Slot current = run.current, next = run.next;
        if (!notify(l, current, Callback::Move)) return;
        if (next.state >= 0 && !notify(l, next, Callback::Move)) return;
    }
}

void Animator::setRootPosition(Vector3 position) {
    rootPosition_ = position;
    transform().setPosition(position);
}

void Animator::setRootRotation(Quaternion rotation) {
    rootRotation_ = rotation;
    transform().setRotation(rotation);
}

Transform* Animator::getBoneTransform(HumanBone bone) const {
    if (!rig) return nullptr;
    const std::string& path = rig->path(bone);
    if (path.empty()) return nullptr;
    Entity* e = entity().find(path);
    return e ? &e->transform() : nullptr;
}

}  // namespace sanctuary
