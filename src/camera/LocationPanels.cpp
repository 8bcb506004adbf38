/*
 * Reaches scene components by their type names instead of their C++ types. Commands go through
 * call, which packs target, component, method and optional index into a PersistentCall and invokes
 * it at once. The one question, whether narration is wanted, is answered by letting the component
 * describe its fields to a probe that picks out a single bool.
 */
#include "camera/LocationPanels.h"

#include "platform/core/CallArgument.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/CallList.h"

namespace sanctuary {

namespace {

// Reads one bool field of a component by its name; every other field is passed by.
class BoolFieldProbe : public Fields {
public:
    // Only a view of the name is kept, so its text must outlive the probe; userWantsAudio passes a
    // literal.
    explicit BoolFieldProbe(std::string_view name) : name_(name) {}
    bool found = false;
    bool value = false;

    bool reading() const override { return false; }
    // The first bool with the name wins, and v is only read, so probing leaves the component's
    // field unchanged.
    void field(std::string_view name, bool& v) override {
        if (!found && name == name_) {
            found = true;
            value = v;
        }
    }
    // A field of another type is ignored even when its name matches, which leaves found false.
    void field(std::string_view, int32_t&) override {}
    void field(std::string_view, int64_t&) override {}
    void field(std::string_view, float&) override {}
    void field(std::string_view, double&) override {}
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, Vector2&) override {}
    void field(std::string_view, Vector3&) override {}
    void field(std::string_view, Quaternion&) override {}
    void field(std::string_view, Color&) override {}
    void field(std::string_view, Rect&) override {}
    void field(std::string_view, CallArgument&) override {}
    using Fields::field;
    void refField(std::string_view, RefSlot&) override {}
    void assetField(std::string_view, AssetSlot&) override {}

protected:
    bool beginRecord(std::string_view) override { return false; }
    void endRecord() override {}
    int beginList(std::string_view, int) override { return -1; }
    void endList() override {}

private:
    std::string_view name_;
};

}  // namespace

void LocationPanels::call(Entity* target, std::string_view component, std::string_view method, int argument,
                          bool withArgument) {
    // A null target is a quiet no-op, so the public methods pass their pointers on unchecked.
    if (!target) return;
    PersistentCall bound;
    bound.target = target;
    bound.component = std::string(component);
    bound.method = std::string(method);
    // Without an argument the index is dropped: the 0 that hideAnimation and playAnimation pass
    // never reaches the method. An index of 0 with withArgument set does.
    if (withArgument) bound.argument = CallArgument(argument);
    bound.invoke(log_);
}

void LocationPanels::hideAnimation(Entity* animations) { call(animations, "animationController", "hideAnimation", 0, false); }

void LocationPanels::changeCurrentAnimation(Entity* animations, int index) {
    call(animations, "animationController", "changeCurrentAnimation", index, true);
}

void LocationPanels::playAnimation(Entity* animations) { call(animations, "animationController", "playAnimation", 0, false); }

void LocationPanels::jumpToAudio(Entity* audio, int index) { call(audio, "audioController", "jumpToAudio", index, true); }

void LocationPanels::changeAudio(Entity* audio, int index) { call(audio, "audioController", "changeAudio", index, true); }

void LocationPanels::updateLocationIndex(Entity* info, int index) {
    call(info, "infoManager", "updateLocationIndex", index, true);
}

bool LocationPanels::userWantsAudio(Entity* toggle) {
    if (!toggle) return true;
    Component* c = toggle->getComponentByTypeName("toggleImages");
    if (!c) {
        log_.warning("jumpToManager: \"{0}\" has no toggleImages", toggle->name());
        return true;
    }
    BoolFieldProbe probe("audioPlaying");
    c->describe(probe);
    // A component that publishes no such bool counts as wanting audio, the same answer as for a
    // missing toggle or component.
    return probe.found ? probe.value : true;
}

}  // namespace sanctuary
