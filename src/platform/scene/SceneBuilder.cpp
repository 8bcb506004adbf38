/*
 * Turns scene-file JSON into a detached tree of entities and writes live entities back in the same
 * form. build creates an entity, or an instance of its template, applies the node's own keys over
 * it, adds components and recurses into children. References met on the way are only queued, since
 * their targets may not exist yet, so resolve has to follow the last build. A template gets a
 * builder of its own, whose ids stay private and whose unmatched plain paths pass to the builder
 * of the file that uses it.
 */
#include "platform/scene/SceneBuilder.h"

#include "platform/core/Runtime.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneValues.h"
#include "platform/scene/Template.h"
#include "platform/scene/TemplateData.h"

namespace sanctuary {

namespace {

// Reads an entity's pose key as the field reader reads a component's (one
// parser for both); a bad value fails the load naming the entity and the key.
template <class Read>
auto poseValue(const std::string& origin, const std::string& label, Read read) {
    try {
        return read();
    } catch (const FieldError& e) {
        throw SceneError(e.error().in(origin, label));
    }
}

}  // namespace

std::unique_ptr<Entity> SceneBuilder::build(const Json& node, const std::string& label) {
    if (!node.is_object()) throw SceneError(LoadError{origin_, label, "an entity must be a JSON object"});
    // Levels run from 0 to 255, so with the limit of 256 a 257th level is refused. A label grows
    // with each ancestor's name, so this error cuts it to 200 characters.
    if (depth_ >= maximumDepth)
        throw SceneError(LoadError{origin_, label.size() > 200 ? label.substr(0, 200) + "..." : label,
                                   "the hierarchy is deeper than " + std::to_string(maximumDepth) + " levels"});
    // Counts this level for as long as the call runs. The destructor also runs when a child
    // throws, so siblings start from the same depth.
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(depth_);

    std::unique_ptr<Entity> entity;
    if (auto it = node.find("template"); it != node.end()) {
        if (!it->is_string()) throw SceneError(LoadError{origin_, label, "\"template\" must be a path"});
        std::shared_ptr<const Template> t;
        try {
            t = runtime_.service<AssetStore>().load<Template>(it->get<std::string>());
        } catch (const std::exception& e) {
            throw SceneError(LoadError{origin_, label, e.what()});
        }
        // The template's own references resolve inside its instance.
        SceneBuilder inner(runtime_, it->get<std::string>(), depth_);
        // The inner builder starts from the depth already counted here, so a template that
        // contains itself reaches the limit instead of recursing without end.
        entity = inner.build(t->data()->root, t->data()->root.value("name", "Template"));
        // What it names outside itself is looked up once the whole file is built.
        inner.resolve(entity.get(), nullptr, this);
    } else {
        entity = std::make_unique<Entity>(runtime_, node.value("name", std::string("Entity")));
    }

    try {
        // From here on the keys apply to a template's root too: they override what the template
        // set, while components and children are added to those it brought. A tag that is not text
        // is skipped.
        if (auto it = node.find("name"); it != node.end() && it->is_string()) entity->setName(it->get<std::string>());
        if (auto it = node.find("tag"); it != node.end() && it->is_string()) entity->setTag(it->get<std::string>());
        if (auto it = node.find("layer"); it != node.end()) {
            // The type test comes first because get would turn 2.5 into 2 without complaint. The
            // range is tested in 64 bits before narrowing: 4294967297 would become 1 as a 32-bit
            // int and pass.
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
                throw SceneError(LoadError{origin_, label, "\"layer\" must be an integer 0..31"});
            entity->setLayer(it->get<int>());
        }
        if (auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean()) throw SceneError(LoadError{origin_, label, "\"active\" must be true or false"});
            // Sets the flag alone; SceneManager calls activateRoots or refreshActive after the
            // tree is in place.
            entity->activeSelf_ = it->get<bool>();
        }
        Transform& t = entity->transform();
        if (auto it = node.find("position"); it != node.end())
            t.setLocalPosition(poseValue(origin_, label, [&] { return SceneValues::vector3(*it, "position"); }));
        if (auto it = node.find("rotation"); it != node.end())
            t.setLocalRotation(poseValue(origin_, label, [&] { return SceneValues::rotation(*it, "rotation"); }));
        if (auto it = node.find("scale"); it != node.end())
            t.setLocalScale(poseValue(origin_, label, [&] { return SceneValues::vector3(*it, "scale"); }));
        // Registered before the children are read, so of entities with the same id the last in
        // document order wins. The raw pointer stays valid while ownership moves up the tree.
        if (auto it = node.find("id"); it != node.end() && it->is_string()) ids_[it->get<std::string>()] = entity.get();
        if (auto it = node.find("components"); it != node.end()) readComponents(*entity, *it, label);
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) throw SceneError(LoadError{origin_, label, "\"children\" must be an array"});
            for (const Json& child : *it) {
                std::string childLabel = label + "/" + child.value("name", std::string("Entity"));
                std::unique_ptr<Entity> c = build(child, childLabel);
                // The parent link is set before parentChanged is called, so the transform sees the
                // parent it now has. The child joins the list last, behind those a template
                // already put there.
                c->parent_ = entity.get();
                c->transform().parentChanged();
                entity->children_.push_back(std::move(c));
            }
        }
    } catch (const FieldError& e) {
        throw SceneError(e.error().in(origin_, label));
    }
    return entity;
}

void SceneBuilder::readComponents(Entity& entity, const Json& list, const std::string& label) {
    std::string where = origin_ + ": " + label;
    if (!list.is_array()) throw SceneError(LoadError{origin_, label, "\"components\" must be an array"});
    for (const Json& node : list) {
        if (!node.is_object() || !node.contains("type") || !node["type"].is_string())
            throw SceneError(LoadError{origin_, label, "every component needs a \"type\""});
        std::string type = node["type"].get<std::string>();
        Component* c = runtime_.components().create(type, entity);
        // An unknown type costs only that component and its fields, while a malformed entry above
        // fails the whole load.
        if (!c) {
            runtime_.log().warning("{0}: unknown component type \"{1}\" skipped", where, type);
            continue;
        }
        // A value that is not a boolean, or a component that is not a Behaviour, leaves the
        // enabled state as it was.
        if (auto it = node.find("enabled"); it != node.end() && it->is_boolean())
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->enabled_ = it->get<bool>();
        if (auto it = node.find("fields"); it != node.end()) {
            JsonFieldReader::Options options;
            options.assets = &runtime_.service<AssetStore>();
            std::string fieldLabel = label + " " + type;
            // Takes the slot to fill and the JSON value for later. The label is copied into each
            // entry, since resolve logs it after this loop has ended.
            options.deferRef = [this, fieldLabel](std::unique_ptr<RefSlot> slot, const Json& value) {
                refs_.push_back({std::move(slot), value, fieldLabel});
            };
            JsonFieldReader reader(*it, options);
            try {
                c->describe(reader);
            } catch (const FieldError& e) {
                // A FieldError brings a structured error and only gains its file and place; the
                // exceptions caught below have just their text to give.
                throw SceneError(e.error().in(origin_, label + ": " + type));
            } catch (const std::exception& e) {
                throw SceneError(LoadError{origin_, label + ": " + type, e.what()});
            }
        }
    }
}

// Picks the search by how the path starts. With a root Gun, "./Barrel/Tip" asks Gun for
// "Barrel/Tip" and "." is Gun itself; without a root both give nullptr. A plain path tries the
// given scene first and then, if searchLoaded is set, the manager's search order.
Entity* SceneBuilder::lookup(const std::string& path, Entity* root, Scene* scene, bool searchLoaded) const {
    if (path.empty()) return nullptr;
    if (path[0] == '#') {
        auto it = ids_.find(path.substr(1));
        return it == ids_.end() ? nullptr : it->second;
    }
    if (path[0] == '@') {
        // stoul throws when no number follows the @, which resolve treats as not found. An index
        // past the end gives nullptr: with two externals, "@2" finds nothing.
        size_t index = std::stoul(path.substr(1));
        return index < external_.size() ? external_[index] : nullptr;
    }
    if (path == "." ) return root;
    if (path.rfind("./", 0) == 0) return root ? root->find(path.substr(2)) : nullptr;
    if (scene)
        if (Entity* hit = scene->findPath(path)) return hit;
    if (!searchLoaded) return nullptr;
    for (Scene* s : runtime_.service<SceneManager>().searchOrder())
        if (Entity* hit = s->findPath(path)) return hit;
    return nullptr;
}

void SceneBuilder::resolve(Entity* root, Scene* scene, SceneBuilder* outer) {
    for (PendingRef& ref : refs_) {
        // A value that is not text becomes an empty path, which finds nothing and ends in the
        // warning below.
        std::string path = ref.value.is_string() ? ref.value.get<std::string>() : std::string();
        Entity* target = nullptr;
        try {
            // With an outer builder the loaded scenes are left out, so a template's plain path is
            // tried in the file that uses it before an object of the same name elsewhere can
            // match.
            target = lookup(path, root, scene, outer == nullptr);
        } catch (const std::exception&) {
            target = nullptr;
        }
        // These forms have a meaning only within this builder. Handed on, "#door" could match a
        // different entity with that id in the outer file.
        const bool local = path.empty() || path[0] == '#' || path[0] == '@' || path[0] == '.';
        if (!target && outer && !local) {
            // The label takes this origin along, so a later warning names both files. From nested
            // templates a reference climbs one builder at a time.
            ref.label = origin_ + ": " + ref.label;
            outer->refs_.push_back(std::move(ref));
            continue;
        }
        if (!target) {
            runtime_.log().warning("{0}: {1}: reference \"{2}\" not found", origin_, ref.label, path);
            continue;
        }
        // A refused assignment is only logged, so a reference to the wrong kind of entity does not
        // fail the load.
        if (!ref.slot->assign(target))
            runtime_.log().warning("{0}: {1}: \"{2}\" has no {3}", origin_, ref.label, path, ref.slot->targetType());
    }
    refs_.clear();
}

// Writes the subtree depth first. withWorldPose adds activeInHierarchy, worldPosition and
// worldRotation, which build does not read. No id is written, so for a result that is to be built
// again refValue has to give a form lookup understands other than "#id".
Json entityJson(Entity& entity, const std::function<Json(Entity&)>& refValue, bool withWorldPose) {
    Json node = Json::object();
    node["name"] = entity.name();
    node["tag"] = entity.tag();
    node["layer"] = entity.layer();
    node["active"] = entity.activeSelf();
    if (withWorldPose) node["activeInHierarchy"] = entity.activeInHierarchy();
    Transform& t = entity.transform();
    // The same spelling of floats as the fields below.
    node["position"] = SceneValues::array(t.localPosition());
    node["rotation"] = SceneValues::array(t.localEulerAngles());
    node["scale"] = SceneValues::array(t.localScale());
    if (withWorldPose) {
        node["worldPosition"] = SceneValues::array(t.position());
        node["worldRotation"] = SceneValues::array(t.eulerAngles());
    }
    Json components = Json::array();
    for (auto& c : entity.components()) {
        // Components no longer alive can still be listed; they are left out, as are such children
        // below, so a clone does not bring them back.
        if (!c->alive()) continue;
        Json component = Json::object();
        component["type"] = std::string(c->typeName());
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) component["enabled"] = b->enabled();
        Json fields = Json::object();
        JsonFieldWriter::Options options;
        options.refValue = refValue;
        JsonFieldWriter writer(fields, options);
        c->describe(writer);
        component["fields"] = std::move(fields);
        components.push_back(std::move(component));
    }
    node["components"] = std::move(components);
    Json children = Json::array();
    for (int i = 0; i < entity.childCount(); ++i)
        if (entity.child(i).alive()) children.push_back(entityJson(entity.child(i), refValue, withWorldPose));
    node["children"] = std::move(children);
    return node;
}

}  // namespace sanctuary
