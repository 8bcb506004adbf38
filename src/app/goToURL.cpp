/*
 * Hands the stored url to the application's openURL when the goToVideo operation is invoked;
 * describe makes the url a scene field.
 */
#include "app/goToURL.h"

#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void goToURL::describe(Fields& f) { f.field("url", url); }

void goToURL::operations(Operations& o) { o.add("goToVideo", this, &goToURL::goToVideo); }

void goToURL::goToVideo() { runtime().application().openURL(url); }

}  // namespace sanctuary
