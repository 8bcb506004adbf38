#pragma once

#include <map>
#include <string>

namespace sanctuary {

// The targeting of one ad load: extra key-value pairs the provider reads
// ("color_bg" sets the background colour). Immutable once built.
class AdRequest {
public:
    // Collects extras; a key added twice keeps the last value.
    class Builder {
    public:
        Builder& addExtra(std::string key, std::string value);
        AdRequest build() const;

    private:
        std::map<std::string, std::string> extras_;
    };

    AdRequest() = default;
    const std::map<std::string, std::string>& extras() const { return extras_; }
    // The extra under `key`, or empty.
    std::string extra(const std::string& key) const;

private:
    std::map<std::string, std::string> extras_;
};

}  // namespace sanctuary
