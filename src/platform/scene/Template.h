#pragma once

#include <memory>
#include <string>

namespace sanctuary {

class AssetStore;

// An entity subtree stored as data (a template file or a snapshot of a live
// entity). Instantiated through SceneManager::instantiate; shared read-only.
class Template {
public:
    struct Data;
    Template();
    explicit Template(std::shared_ptr<const Data> data);
    ~Template();

    const Data* data() const { return data_.get(); }
    // Loads a template file (one entity object in the scene-file form).
    static std::shared_ptr<Template> loadAsset(AssetStore& store, const std::string& path);

private:
    std::shared_ptr<const Data> data_;
};

}  // namespace sanctuary
