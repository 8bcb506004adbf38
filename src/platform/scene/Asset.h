/*
 * Pairs a shared pointer to read-only data with the path it was loaded from, so a record can
 * describe an asset like an ordinary field. Fields::field wraps the asset in an AssetSlotOf,
 * through which a reader or writer that knows nothing of T can load, clear or name it.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/scene/AssetStore.h"
#include "platform/core/Fields.h"

namespace sanctuary {

// A reference to a shared, read-only data asset, known by its path under the
// assets folder. Empty when no path is set.
template <class T>
class Asset {
public:
    Asset() = default;
    Asset(std::string path, std::shared_ptr<const T> value) : path_(std::move(path)), value_(std::move(value)) {}

    const std::string& path() const { return path_; }
    const T* get() const { return value_.get(); }
    // Both dereferences need a loaded value, so test the asset first: an empty one holds a null
    // pointer.
    const T* operator->() const { return value_.get(); }
    const T& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }
    const std::shared_ptr<const T>& shared() const { return value_; }

private:
    template <class U>
    friend class AssetSlotOf;
    std::string path_;
    std::shared_ptr<const T> value_;
};

template <class T>
class AssetSlotOf : public AssetSlot {
public:
    explicit AssetSlotOf(Asset<T>& asset) : asset_(asset) {}
    const std::string& path() const override { return asset_.path_; }
    void load(AssetStore& store, const std::string& path) override {
        // Loading comes first: if it throws, the asset keeps its old value and old path together.
        asset_.value_ = store.load<T>(path);
        asset_.path_ = path;
    }
    void clear() override {
        asset_.value_.reset();
        asset_.path_.clear();
    }

private:
    Asset<T>& asset_;
};

template <class T>
void Fields::field(std::string_view name, Asset<T>& asset) {
    AssetSlotOf<T> slot(asset);
    assetField(name, slot);
}

}  // namespace sanctuary
