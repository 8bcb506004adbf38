#pragma once

// Fields visitors over nlohmann::ordered_json. Internal to the platform's .cpp
// files: nothing outside src/platform includes this header.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/LoadError.h"

namespace sanctuary {

using Json = nlohmann::ordered_json;

// A field value of the wrong type or shape; the message names the field.
class FieldError : public LoadFailure {
public:
    using LoadFailure::LoadFailure;
};

// Writes the visited fields into a JSON object in visit order.
class JsonFieldWriter : public Fields {
public:
    struct Options {
        // Text written for a reference to `target` (never null); default: its path in its scene.
        std::function<Json(Entity& target)> refValue;
    };
    explicit JsonFieldWriter(Json& out) : JsonFieldWriter(out, Options{}) {}
    JsonFieldWriter(Json& out, Options options);

    bool reading() const override { return false; }
    void field(std::string_view name, bool& value) override { put(name, value); }
    void field(std::string_view name, int32_t& value) override { put(name, value); }
    void field(std::string_view name, int64_t& value) override { put(name, value); }
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, double& value) override { put(name, value); }
    void field(std::string_view name, std::string& value) override { put(name, value); }
    void field(std::string_view name, Vector2& value) override;
    void field(std::string_view name, Vector3& value) override;
    void field(std::string_view name, Quaternion& value) override;
    void field(std::string_view name, Color& value) override;
    void field(std::string_view name, Rect& value) override;
    void field(std::string_view name, CallArgument& value) override;
    using Fields::field;
    void refField(std::string_view name, RefSlot& slot) override;
    void assetField(std::string_view name, AssetSlot& slot) override;

protected:
    bool beginRecord(std::string_view name) override;
    void endRecord() override;
    int beginList(std::string_view name, int size) override;
    void endList() override;

private:
    void put(std::string_view name, Json value);
    Json& slot(std::string_view name);
    std::vector<Json*> stack_;
    Options options_;
};

// Assigns the visited fields from a JSON object: present keys assign, absent keys
// keep, unknown keys are ignored, a wrong type throws FieldError.
class JsonFieldReader : public Fields {
public:
    struct Options {
        AssetStore* assets = nullptr;
        // Receives each reference to resolve later (after the whole scene exists);
        // without it references are left alone.
        std::function<void(std::unique_ptr<RefSlot>, const Json& value)> deferRef;
    };
    explicit JsonFieldReader(const Json& in) : JsonFieldReader(in, Options{}) {}
    JsonFieldReader(const Json& in, Options options);

    bool reading() const override { return true; }
    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, int32_t& value) override;
    void field(std::string_view name, int64_t& value) override;
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, double& value) override;
    void field(std::string_view name, std::string& value) override;
    void field(std::string_view name, Vector2& value) override;
    void field(std::string_view name, Vector3& value) override;
    void field(std::string_view name, Quaternion& value) override;
    void field(std::string_view name, Color& value) override;
    void field(std::string_view name, Rect& value) override;
    void field(std::string_view name, CallArgument& value) override;
    using Fields::field;
    void refField(std::string_view name, RefSlot& slot) override;
    void assetField(std::string_view name, AssetSlot& slot) override;

protected:
    bool beginRecord(std::string_view name) override;
    void endRecord() override;
    int beginList(std::string_view name, int size) override;
    void endList() override;

private:
    struct Frame {
        const Json* node;
        size_t next = 0;  // next element, in lists
        std::string label;
    };
    // The value for `name` in the current frame, or nullptr when absent.
    const Json* value(std::string_view name, std::string& label);
    [[noreturn]] void wrongType(const std::string& label, const char* expected, const Json& got) const;
    int64_t integer(const std::string& label, const Json& v, int64_t lo, int64_t hi, const char* expected) const;
    std::vector<float> numbers(std::string_view name, std::string& label, const Json& v, size_t minCount,
                               size_t maxCount);
    std::vector<Frame> stack_;
    Options options_;
};

// Parses JSON text; throws FieldError with the parser's position on bad text.
Json parseJson(std::string_view text);

// Copies a RefSlot so it can be resolved after the visit (refers to the same field).
std::unique_ptr<RefSlot> cloneRefSlot(RefSlot& slot);

}  // namespace sanctuary
