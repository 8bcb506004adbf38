/*
 * Holds an error as a message, an optional detail and, for aggregates, inner errors, and prints
 * that tree as indented text.
 */
#include "platform/services/ServiceError.h"

namespace sanctuary {

ServiceError::ServiceError(std::string message, std::string detail)
    : message_(std::move(message)), detail_(std::move(detail)) {}

ServiceError ServiceError::aggregate(std::vector<ServiceError> innerErrors, std::string message) {
    ServiceError error(std::move(message));
    error.aggregate_ = true;
    error.inner_ = std::move(innerErrors);
    return error;
}

// Walks the tree depth first, appending to one string. The outermost error starts without a line
// break; one at depth 2 starts on a new line with four spaces and an arrow.
void ServiceError::describe(std::string& out, int depth) const {
    if (depth > 0) out += "\n" + std::string(static_cast<size_t>(depth) * 2, ' ') + "---> ";
    out += aggregate_ ? "AggregateError: " : "ServiceError: ";
    out += message_;
    if (!detail_.empty()) out += " [" + detail_ + "]";
    for (const ServiceError& inner : inner_) inner.describe(out, depth + 1);
}

std::string ServiceError::fullDescription() const {
    std::string out;
    describe(out, 0);
    return out;
}

}  // namespace sanctuary
