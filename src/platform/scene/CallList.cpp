/*
 * Runs calls that are bound by name: the component is found on the entity by its type name, then
 * the operation by its method name, and a failed lookup logs a warning and returns false.
 */
#include "platform/scene/CallList.h"

#include "platform/core/Log.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void PersistentCall::describe(Fields& f) {
    f.field("target", target);
    f.field("component", component);
    f.field("method", method);
    f.field("argument", argument);
}

bool PersistentCall::invoke(Log& log) const {
    return invokeOperation(log, target.get(), component, method, {argument});
}

bool invokeOperation(Log& log, Entity* e, const std::string& component, const std::string& method,
                     const std::vector<CallArgument>& arguments) {
    if (!e) {
        log.warning("Bound call {0}.{1}: the target object is missing", component, method);
        return false;
    }
    Component* c = e->getComponentByTypeName(component);
    if (!c) {
        log.warning("Bound call {0}.{1}: \"{2}\" has no {0}", component, method, e->name());
        return false;
    }
    // The table is filled afresh for this call and must outlive op, which was obtained from it.
    Operations ops;
    c->operations(ops);
    const Operations::Operation* op = ops.find(method);
    if (!op) {
        log.warning("Bound call {0}.{1}: no such operation", component, method);
        return false;
    }
    op->call(arguments);
    return true;
}

// Only the bound calls are visited, so handlers added by code are neither written nor read.
void Fields::field(std::string_view name, CallList& value) { field(name, value.persistent); }

}  // namespace sanctuary
