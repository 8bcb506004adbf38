#pragma once

#include <string>
#include <vector>

namespace sanctuary {

// The error value of a platform service call. A plain error has a message meant
// for the user and a detail for the log (error code, HTTP status, address); an
// aggregate collects inner errors, each plain or itself an aggregate.
class ServiceError {
public:
    // A plain error.
    explicit ServiceError(std::string message, std::string detail = {});
    // An aggregate of `innerErrors`, in order.
    static ServiceError aggregate(std::vector<ServiceError> innerErrors,
                                  std::string message = "One or more errors occurred.");

    const std::string& message() const { return message_; }
    const std::string& detail() const { return detail_; }
    bool isAggregate() const { return aggregate_; }
    // Empty for a plain error.
    const std::vector<ServiceError>& innerErrors() const { return inner_; }

    // Everything for the log: the kind, message and detail, then each inner
    // error on its own line, indented by its depth.
    std::string fullDescription() const;

private:
    void describe(std::string& out, int depth) const;

    std::string message_;
    std::string detail_;
    bool aggregate_ = false;
    std::vector<ServiceError> inner_;
};

}  // namespace sanctuary
