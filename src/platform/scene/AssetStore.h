#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/LoadError.h"
#include "platform/core/Fields.h"

namespace sanctuary {

class Runtime;

// Loads data assets from the assets folder once and shares them read-only.
// A type is loadable when it is a described record (read from a JSON file) or
// has `static std::shared_ptr<T> loadAsset(AssetStore&, const std::string& path)`.
class AssetStore {
public:
    AssetStore(Runtime& engine, std::string root) : runtime_(engine), root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    void setRoot(std::string root) {
        root_ = std::move(root);
        cache_.clear();
    }
    // The file path of an asset path (relative paths are under the root).
    std::string resolve(const std::string& path) const;

    // The asset at `path`, loaded on first use; throws LoadFailure naming the
    // file (and the key) when it is missing or malformed: the step that needs it ends.
    template <class T>
    std::shared_ptr<const T> load(const std::string& path) {
        auto key = std::string(typeid(T).name()) + ":" + path;
        if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<const T>(it->second);
        std::shared_ptr<T> value;
        if constexpr (requires { T::loadAsset(*this, path); }) {
            value = T::loadAsset(*this, path);
        } else {
            static_assert(Describable<T>, "asset type needs describe() or loadAsset()");
            value = std::make_shared<T>();
            readRecord(path, [&](Fields& f) { value->describe(f); });
        }
        cache_[key] = value;
        return value;
    }
    // The asset at `path`, or the LoadError that says why there is none.
    template <class T>
    Result<std::shared_ptr<const T>> tryLoad(const std::string& path) {
        try {
            return load<T>(path);
        } catch (const LoadFailure& e) {
            return e.error();
        }
    }
    // Puts a ready-made asset under `path` (tests, generated assets).
    template <class T>
    void put(const std::string& path, std::shared_ptr<const T> value) {
        cache_[std::string(typeid(T).name()) + ":" + path] = std::move(value);
    }

    // Reads the JSON file at `path` into a record through its describe().
    void readRecord(const std::string& path, const std::function<void(Fields&)>& describe);
    Runtime& runtime() { return runtime_; }

private:
    Runtime& runtime_;
    std::string root_;
    std::map<std::string, std::shared_ptr<const void>> cache_;
};

}  // namespace sanctuary
