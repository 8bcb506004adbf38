#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace sanctuary {

// A set of names that enumerates them in the order they were first added.
// Names are only ever added, or the whole set cleared.
class NameSet {
public:
    bool contains(const std::string& name) const { return index_.count(name) > 0; }
    // Adds the name; false when it was already held (nothing changes then).
    bool add(const std::string& name) {
        if (!index_.insert(name).second) return false;
        order_.push_back(name);
        return true;
    }
    void clear() {
        index_.clear();
        order_.clear();
    }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    // In the order of first adding.
    const std::vector<std::string>& names() const { return order_; }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }

private:
    std::unordered_set<std::string> index_;
    std::vector<std::string> order_;
};

}  // namespace sanctuary
