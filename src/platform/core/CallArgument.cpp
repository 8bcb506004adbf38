/*
 * Reads a stored value as the type a caller wants, falling back to false, 0, empty text or nullptr
 * when nothing fits.
 */
#include "platform/core/CallArgument.h"

#include <cstdlib>

namespace sanctuary {

bool CallArgument::asBool() const {
    if (isBool()) return std::get<bool>(value_);
    if (isNumber()) return std::get<double>(value_) != 0;
    // Just these two spellings count as true, so the text "1" is false here although asNumber()
    // gives 1.
    if (isText()) return std::get<std::string>(value_) == "true" || std::get<std::string>(value_) == "True";
    return false;
}

double CallArgument::asNumber() const {
    if (isNumber()) return std::get<double>(value_);
    if (isBool()) return std::get<bool>(value_) ? 1 : 0;
    if (isText()) return std::strtod(std::get<std::string>(value_).c_str(), nullptr);
    return 0;
}

std::string CallArgument::asText() const {
    if (isText()) return std::get<std::string>(value_);
    return {};
}

Entity* CallArgument::asEntity() const { return isEntity() ? std::get<Ref<Entity>>(value_).get() : nullptr; }

}  // namespace sanctuary
