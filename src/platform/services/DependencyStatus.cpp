/*
 * Gives each dependency status its enumerator's name, as text or on a stream.
 */
#include "platform/services/DependencyStatus.h"

namespace sanctuary {

std::string_view toString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::InvalidServiceUrl: return "InvalidServiceUrl";
    case DependencyStatus::ServiceUnreachable: return "ServiceUnreachable";
    case DependencyStatus::ServiceRefused: return "ServiceRefused";
    case DependencyStatus::InvalidDiscoveryDocument: return "InvalidDiscoveryDocument";
    case DependencyStatus::Canceled: return "Canceled";
    }
    // Reached only by a value that matches no enumerator, such as 6 cast to the type; a new
    // enumerator needs its own case above.
    return "Unknown";
}

std::ostream& operator<<(std::ostream& out, DependencyStatus status) { return out << toString(status); }

}  // namespace sanctuary
