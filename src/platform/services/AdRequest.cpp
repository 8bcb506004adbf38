/*
 * Collects key-value extras in a builder and copies them into the request, so later changes to the
 * builder do not reach requests already built.
 */
#include "platform/services/AdRequest.h"

namespace sanctuary {

AdRequest::Builder& AdRequest::Builder::addExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
}

AdRequest AdRequest::Builder::build() const {
    AdRequest request;
    request.extras_ = extras_;
    return request;
}

std::string AdRequest::extra(const std::string& key) const {
    auto it = extras_.find(key);
    return it == extras_.end() ? std::string() : it->second;
}

}  // namespace sanctuary
