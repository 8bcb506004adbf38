/*
 * Offers a debug operation that writes its number to the info log, to show a button works.
 */
#include "app/tempDebug.h"

#include "platform/core/Runtime.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void tempDebug::operations(Operations& o) { o.add("debug", this, &tempDebug::debug); }

void tempDebug::debug(int number) { runtime().log().info("this function is working number is{0}", number); }

}  // namespace sanctuary
