/*
 * Carries described fields to and from JSON through a writer and a reader that can run the same
 * describe() code. Both keep a stack of open containers: beginRecord and beginList push one,
 * endRecord and endList pop it. A field belongs to the container on top, by name in an object and
 * by position in an array. The reader also builds a label for its errors as it descends.
 * References to entities are passed on through deferRef, because their targets may not exist until
 * the whole scene does.
 */
#include "platform/scene/JsonFields.h"

#include <cmath>
#include <limits>

#include "platform/core/Format.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/CallArgument.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneValues.h"

namespace sanctuary {

namespace {

// The path of an entity in its scene: root name, then child names, "/"-separated.
std::string entityPath(const Entity& e) {
    std::string path = e.name();
    // Walks up from the entity, putting each parent in front: "Knob" in "Door" in "House" gives
    // "House/Door/Knob".
    for (const Entity* p = e.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

const char* typeName(const Json& v) { return SceneValues::typeName(v); }

Json floatJson(float v) { return SceneValues::number(v); }

}  // namespace

// ---------------------------------------------------------------- writer

JsonFieldWriter::JsonFieldWriter(Json& out, Options options) : options_(std::move(options)) {
    // An object passed in keeps its keys and gains or overwrites the visited ones; any other value
    // is replaced. The writer stores a pointer to it, so it must outlive the writer.
    if (!out.is_object()) out = Json::object();
    stack_.push_back(&out);
}

// In an array the name is ignored and a new element is appended; in an object an existing key is
// reused. The reference lasts only until the same container grows, since ordered_json keeps its
// members in a vector. The pointers in stack_ stay valid because only the top container grows.
Json& JsonFieldWriter::slot(std::string_view name) {
    Json& top = *stack_.back();
    if (top.is_array()) {
        top.push_back(nullptr);
        return top.back();
    }
    return top[std::string(name)];
}

void JsonFieldWriter::put(std::string_view name, Json value) { slot(name) = std::move(value); }

void JsonFieldWriter::field(std::string_view name, float& value) { put(name, floatJson(value)); }

void JsonFieldWriter::field(std::string_view name, Vector2& v) { put(name, Json::array({floatJson(v.x), floatJson(v.y)})); }

void JsonFieldWriter::field(std::string_view name, Vector3& v) { put(name, SceneValues::array(v)); }

void JsonFieldWriter::field(std::string_view name, Quaternion& q) { put(name, SceneValues::array(q)); }

void JsonFieldWriter::field(std::string_view name, Color& c) {
    put(name, Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)}));
}

void JsonFieldWriter::field(std::string_view name, Rect& r) {
    put(name, Json::array({floatJson(r.x), floatJson(r.y), floatJson(r.width), floatJson(r.height)}));
}

void JsonFieldWriter::field(std::string_view name, CallArgument& a) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                put(name, nullptr);
            else if constexpr (std::is_same_v<T, Ref<Entity>>) {
                // The {"ref": ...} wrapper lets the reader tell a reference from a plain string
                // argument. A missing target gives {"ref": null}, which differs from the bare null
                // of an empty argument.
                Json ref = Json::object();
                Entity* e = v.get();
                ref["ref"] = e ? (options_.refValue ? options_.refValue(*e) : Json(entityPath(*e))) : Json(nullptr);
                put(name, std::move(ref));
            } else
                put(name, v);
        },
        a.value());
}

void JsonFieldWriter::refField(std::string_view name, RefSlot& s) {
    Entity* e = s.entity();
    if (!e) {
        put(name, nullptr);
        return;
    }
    // A reference field needs no wrapper, because the reader already knows from the visited field
    // that the string is a path.
    put(name, options_.refValue ? options_.refValue(*e) : Json(entityPath(*e)));
}

void JsonFieldWriter::assetField(std::string_view name, AssetSlot& s) {
    // An empty path becomes null, which the reader turns back into a cleared slot.
    if (s.path().empty())
        put(name, nullptr);
    else
        put(name, s.path());
}

bool JsonFieldWriter::beginRecord(std::string_view name) {
    Json& s = slot(name);
    // Starts from an empty object, so keys from an earlier value under this name do not survive.
    s = Json::object();
    stack_.push_back(&s);
    return true;
}

void JsonFieldWriter::endRecord() { stack_.pop_back(); }

int JsonFieldWriter::beginList(std::string_view name, int size) {
    Json& s = slot(name);
    s = Json::array();
    stack_.push_back(&s);
    // The writer has no count of its own to offer, so the caller's size stands; the reader returns
    // the length it finds instead.
    return size;
}

void JsonFieldWriter::endList() { stack_.pop_back(); }

// ---------------------------------------------------------------- reader

JsonFieldReader::JsonFieldReader(const Json& in, Options options) : options_(std::move(options)) {
    // The empty root label keeps top-level names free of a leading dot. The JSON is held by
    // pointer and must outlive the reader.
    stack_.push_back({&in, 0, ""});
}

// Finds the next value and sets its label, even when the result is nullptr, which callers take as
// "keep the current value". In the list "items", the third call takes element 2 and labels it
// "items[2]"; a field "name" inside that record is then "items[2].name". Each call on an array
// consumes an element, so a field must ask only once.
const Json* JsonFieldReader::value(std::string_view name, std::string& label) {
    Frame& top = stack_.back();
    if (top.node->is_array()) {
        label = top.label + "[" + std::to_string(top.next) + "]";
        if (top.next >= top.node->size()) return nullptr;
        return &(*top.node)[top.next++];
    }
    label = top.label.empty() ? std::string(name) : top.label + "." + std::string(name);
    // Only the root can be a scalar here, as nested frames are checked before they are pushed. Its
    // fields then count as absent and raise no error.
    if (!top.node->is_object()) return nullptr;
    auto it = top.node->find(std::string(name));
    return it == top.node->end() ? nullptr : &*it;
}

void JsonFieldReader::wrongType(const std::string& label, const char* expected, const Json& got) const {
    // The file part stays empty because the reader sees only JSON; readRecord and JsonObjectFile
    // add the path.
    throw FieldError(LoadError{{}, "key \"" + label + "\"", std::string("expected ") + expected + ", found " + typeName(got)});
}

void JsonFieldReader::field(std::string_view name, bool& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    if (!v->is_boolean()) wrongType(label, "true or false", *v);
    out = v->get<bool>();
}

void JsonFieldReader::field(std::string_view name, int32_t& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    // The cast loses nothing, since integer() has already held the value to the int32_t range.
    out = static_cast<int32_t>(integer(label, *v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                       "an integer from -2147483648 to 2147483647"));
}

void JsonFieldReader::field(std::string_view name, int64_t& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    out = integer(label, *v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "an integer");
}

// A whole number within [lo, hi]; written as an integer or as a float with no fraction.
// Anything outside the range is refused rather than wrapped or cast out of range.
int64_t JsonFieldReader::integer(const std::string& label, const Json& v, int64_t lo, int64_t hi,
                                 const char* expected) const {
    // This test must come first, because is_number_integer() is also true for unsigned values.
    // Reading 9223372036854775808 as int64_t would wrap to a negative number; compared as
    // unsigned, it is refused. The cast of hi relies on hi not being negative.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i >= lo && i <= hi) return i;
    } else if (v.is_number_float()) {
        // 2^63 is exact as a double; every double below it and at or above -2^63 fits int64_t.
        double d = v.get<double>();
        // So 3.0 reads as 3 and 3.5 is refused. The bounds are tested before the cast, because
        // casting a double that int64_t cannot hold is undefined.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            auto i = static_cast<int64_t>(d);
            if (i >= lo && i <= hi) return i;
        }
    }
    // A number that does not fit gets the caller's range text, so 3000000000 for an int32_t names
    // the limits, while a string is told only that an integer was expected. wrongType() never
    // returns, so no return value is needed.
    wrongType(label, v.is_number() ? expected : "an integer", v);
}

void JsonFieldReader::field(std::string_view name, float& out) {
    // Starts from the current value, so an absent key leaves it unchanged: float to double and
    // back is exact.
    double wide = out;
    field(name, wide);
    out = static_cast<float>(wide);
}

void JsonFieldReader::field(std::string_view name, double& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    if (!v->is_number()) wrongType(label, "a number", *v);
    out = v->get<double>();
}

void JsonFieldReader::field(std::string_view name, std::string& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    // Null empties a string, whereas for a boolean or a number it is a wrong type.
    if (v->is_null()) {
        out.clear();
        return;
    }
    if (!v->is_string()) wrongType(label, "a string", *v);
    out = v->get<std::string>();
}

std::vector<float> JsonFieldReader::numbers(std::string_view, std::string& label, const Json& v, size_t minCount,
                                            size_t maxCount) {
    return SceneValues::numbers(v, label, minCount, maxCount);
}

void JsonFieldReader::field(std::string_view name, Vector2& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    // The indexing below depends on numbers() refusing a list of any other length.
    auto n = numbers(name, label, *v, 2, 2);
    out = {n[0], n[1]};
}

void JsonFieldReader::field(std::string_view name, Vector3& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    out = SceneValues::vector3(*v, label);
}

void JsonFieldReader::field(std::string_view name, Quaternion& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    out = SceneValues::rotation(*v, label);
}

void JsonFieldReader::field(std::string_view name, Color& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    auto n = numbers(name, label, *v, 3, 4);
    // Alpha may be left out: [1, 0, 0] reads as opaque red with an alpha of 1.
    out = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

void JsonFieldReader::field(std::string_view name, Rect& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    auto n = numbers(name, label, *v, 4, 4);
    out = {n[0], n[1], n[2], n[3]};
}

namespace {
// Resolves a CallArgument's entity once the scene exists.
class ArgumentRefSlot : public RefSlot {
public:
    explicit ArgumentRefSlot(CallArgument& a) : argument_(a) {}
    Entity* entity() const override { return argument_.asEntity(); }
    bool assign(Entity* target) override {
        argument_ = CallArgument(Ref<Entity>(target));
        return true;
    }
    std::string_view targetType() const override { return "Entity"; }
    std::unique_ptr<RefSlot> clone() const override { return std::make_unique<ArgumentRefSlot>(argument_); }

private:
    // Refers to the argument inside the record, so the record must neither move nor die before the
    // deferred reference is resolved.
    CallArgument& argument_;
};
}  // namespace

// The kind of JSON value picks the kind of argument. Every number is passed on as a double, so 3
// and 3.0 give the same argument.
void JsonFieldReader::field(std::string_view name, CallArgument& out) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    if (v->is_null())
        out = CallArgument();
    else if (v->is_boolean())
        out = CallArgument(v->get<bool>());
    else if (v->is_number())
        out = CallArgument(v->get<double>());
    else if (v->is_string())
        out = CallArgument(v->get<std::string>());
    else if (v->is_object() && v->contains("ref")) {
        // Becomes an empty reference at once, so without deferRef the old argument is still
        // replaced.
        out = CallArgument(Ref<Entity>());
        if (options_.deferRef) {
            // This slot is a local, so a clone is handed over; the clone refers to `out` itself
            // and not to the local slot.
            ArgumentRefSlot slot(out);
            options_.deferRef(slot.clone(), (*v)["ref"]);
        }
    } else
        wrongType(label, "null, a boolean, a number, a string or {\"ref\": path}", *v);
}

void JsonFieldReader::refField(std::string_view name, RefSlot& slot) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    if (v->is_null()) {
        // Null needs no lookup, so it is assigned at once, even without deferRef.
        slot.assign(nullptr);
        return;
    }
    if (!v->is_string()) wrongType(label, "a path string or null", *v);
    // The type is checked now, while the label is at hand, and only the lookup waits. The value
    // passed is part of the parsed JSON, so a receiver that keeps it beyond that JSON's life needs
    // a copy.
    if (options_.deferRef) options_.deferRef(slot.clone(), *v);
}

void JsonFieldReader::assetField(std::string_view name, AssetSlot& slot) {
    std::string label;
    const Json* v = value(name, label);
    if (!v) return;
    if (v->is_null()) {
        slot.clear();
        return;
    }
    if (!v->is_string()) wrongType(label, "an asset path or null", *v);
    // Without a store the path is checked but not loaded, and the slot keeps what it had.
    if (options_.assets) slot.load(*options_.assets, v->get<std::string>());
}

bool JsonFieldReader::beginRecord(std::string_view name) {
    std::string label;
    const Json* v = value(name, label);
    // No frame is pushed for an absent record, so endRecord() must follow only a true result.
    if (!v) return false;
    if (!v->is_object()) wrongType(label, "an object", *v);
    stack_.push_back({v, 0, label});
    return true;
}

void JsonFieldReader::endRecord() { stack_.pop_back(); }

int JsonFieldReader::beginList(std::string_view name, int) {
    std::string label;
    const Json* v = value(name, label);
    // Tells an absent list (-1, no frame pushed) from an empty one (0, frame pushed). Only the
    // second needs endList().
    if (!v) return -1;
    if (!v->is_array()) wrongType(label, "an array", *v);
    stack_.push_back({v, 0, label});
    return static_cast<int>(v->size());
}

void JsonFieldReader::endList() { stack_.pop_back(); }

Json parseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers out of range ("1e400") that the parser refuses as well.
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        // Bad syntax leaves as the same type as a wrong key, so callers handle both with one
        // catch.
        throw FieldError(what);
    }
}

std::unique_ptr<RefSlot> cloneRefSlot(RefSlot& slot) { return slot.clone(); }

}  // namespace sanctuary
