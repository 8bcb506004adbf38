#include "app/goToURL.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void goToURL::describe(Fields& f) { f.field("url", url); }

void goToURL::operations(Operations& o) { o.add("goToVideo", this, &goToURL::goToVideo); }

void goToURL::goToVideo() { engine().application().openURL(url); }

SANCTUARY_REGISTER(goToURL);

}  // namespace sanctuary
