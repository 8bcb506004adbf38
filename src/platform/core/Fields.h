#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Entity.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class AssetStore;
class CallArgument;
class CallList;
template <class T>
class Asset;

// A reference field seen through its target entity, whatever type it points at.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    // The entity the reference points at (the component's entity), or nullptr.
    virtual Entity* entity() const = 0;
    // Points the reference at `target` (or at its component of the field's type);
    // false when `target` lacks that component.
    virtual bool assign(Entity* target) = 0;
    virtual std::string_view targetType() const = 0;
    // A slot for the same field, to resolve after the visit has ended.
    virtual std::unique_ptr<RefSlot> clone() const = 0;
};

// An asset field seen by its path.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual const std::string& path() const = 0;
    // Loads `path` through the store and keeps it; throws with a clear message on failure.
    virtual void load(AssetStore& store, const std::string& path) = 0;
    virtual void clear() = 0;
};

template <class R>
concept Describable = requires(R& r, class Fields& f) { r.describe(f); };

// Visits the serialized fields of a component or record, in declaration order.
// The same describe() serves scene loading, templates, dumps and JSON records:
// a reader assigns the fields it has values for, a writer records them.
class Fields {
public:
    virtual ~Fields() = default;
    // True for readers (the visit assigns), false for writers.
    virtual bool reading() const = 0;

    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int32_t& value) = 0;
    virtual void field(std::string_view name, int64_t& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, double& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vector2& value) = 0;
    virtual void field(std::string_view name, Vector3& value) = 0;
    // Written and read as Euler angles in degrees.
    virtual void field(std::string_view name, Quaternion& value) = 0;
    virtual void field(std::string_view name, Color& value) = 0;
    virtual void field(std::string_view name, Rect& value) = 0;
    virtual void field(std::string_view name, CallArgument& value) = 0;
    void field(std::string_view name, CallList& value);

    // Enums are stored as their integer values.
    template <class E>
        requires std::is_enum_v<E>
    void field(std::string_view name, E& value) {
        int64_t raw = static_cast<int64_t>(value);
        field(name, raw);
        if (reading()) value = static_cast<E>(raw);
    }

    template <class T>
    void field(std::string_view name, Ref<T>& ref);

    template <class T>
    void field(std::string_view name, Asset<T>& asset);

    // A nested record with its own describe().
    template <class R>
        requires Describable<R>
    void field(std::string_view name, R& record) {
        if (beginRecord(name)) {
            record.describe(*this);
            endRecord();
        }
    }

    template <class T>
    void field(std::string_view name, std::vector<T>& list) {
        int count = beginList(name, static_cast<int>(list.size()));
        if (count < 0) return;
        if (reading()) list.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) field({}, list[static_cast<size_t>(i)]);
        endList();
    }

    // std::vector<bool> packs its bits, so each element is visited through a copy.
    void field(std::string_view name, std::vector<bool>& list) {
        int count = beginList(name, static_cast<int>(list.size()));
        if (count < 0) return;
        if (reading()) list.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            bool value = list[static_cast<size_t>(i)];
            field({}, value);
            if (reading()) list[static_cast<size_t>(i)] = value;
        }
        endList();
    }

    template <class T, size_t N>
    void field(std::string_view name, std::array<T, N>& array) {
        int count = beginList(name, static_cast<int>(N));
        if (count < 0) return;
        for (int i = 0; i < count && i < static_cast<int>(N); ++i) field({}, array[static_cast<size_t>(i)]);
        endList();
    }

    virtual void refField(std::string_view name, RefSlot& slot) = 0;
    virtual void assetField(std::string_view name, AssetSlot& slot) = 0;

protected:
    // Enters a nested record; false when a reader has no value for it (keep as is).
    virtual bool beginRecord(std::string_view name) = 0;
    virtual void endRecord() = 0;
    // Enters a list: writers get `size` back; readers get the stored element count,
    // or -1 when the key is absent (keep as is). Elements follow with empty names.
    virtual int beginList(std::string_view name, int size) = 0;
    virtual void endList() = 0;
};

template <class T>
class RefSlotOf : public RefSlot {
public:
    explicit RefSlotOf(Ref<T>& ref) : ref_(ref) {}
    Entity* entity() const override {
        T* target = ref_.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, Entity>)
            return target;
        else
            return &target->entity();
    }
    bool assign(Entity* target) override {
        if (!target) {
            ref_.reset();
            return true;
        }
        if constexpr (std::is_same_v<T, Entity>) {
            ref_ = Ref<T>(target);
            return true;
        } else {
            T* component = target->getComponent<T>();
            ref_ = Ref<T>(component);
            return component != nullptr;
        }
    }
    std::string_view targetType() const override {
        if constexpr (std::is_same_v<T, Entity>)
            return "Entity";
        else if constexpr (requires { T::staticTypeName; })
            return T::staticTypeName;
        else
            return "Component";
    }

    std::unique_ptr<RefSlot> clone() const override { return std::make_unique<RefSlotOf<T>>(ref_); }

private:
    Ref<T>& ref_;
};

template <class T>
void Fields::field(std::string_view name, Ref<T>& ref) {
    RefSlotOf<T> slot(ref);
    refField(name, slot);
}

}  // namespace sanctuary
