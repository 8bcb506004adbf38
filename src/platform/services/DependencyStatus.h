#pragma once

#include <ostream>
#include <string_view>

namespace sanctuary {

// The outcome of the sign-in client's dependency check: 0 when the service's
// metadata document answered, a failure kind otherwise.
enum class DependencyStatus : int {
    Available = 0,
    // The service address is malformed, or plain http to another machine.
    InvalidServiceUrl = 1,
    // Nothing answered (refused, timed out, name not found).
    ServiceUnreachable = 2,
    // Something answered, but not with HTTP 200.
    ServiceRefused = 3,
    // The metadata document is not JSON or lacks the endpoints the client needs.
    InvalidDiscoveryDocument = 4,
    // The check was dropped because the client shut down.
    Canceled = 5,
};

// "Available", "ServiceUnreachable", ...
std::string_view toString(DependencyStatus status);
std::ostream& operator<<(std::ostream& out, DependencyStatus status);

}  // namespace sanctuary
