/*
 * Turns a record into JSON text and back by handing its describe callback a writer or a reader, so
 * one field list serves both directions.
 */
#include "platform/scene/JsonRecord.h"

#include "platform/scene/JsonFields.h"

namespace sanctuary {

std::string JsonRecord::writeWith(const std::function<void(Fields&)>& describe) {
    Json out = Json::object();
    JsonFieldWriter writer(out);
    describe(writer);
    return out.dump();
}

void JsonRecord::overwriteWith(const std::function<void(Fields&)>& describe, std::string_view text) {
    Json in;
    try {
        in = parseJson(text);
    } catch (const FieldError& e) {
        throw RecordError(std::string("not valid JSON: ") + e.what());
    }
    if (!in.is_object()) throw RecordError("expected a JSON object");
    // A failed read must not leave the record half assigned: keep its state to put back.
    Json before = Json::object();
    JsonFieldWriter snapshot(before);
    describe(snapshot);
    try {
        JsonFieldReader reader(in);
        describe(reader);
    } catch (const FieldError& e) {
        // The snapshot holds the fields describe visits, so reading it back undoes the keys
        // assigned before the bad one.
        JsonFieldReader restore(before);
        describe(restore);
        throw RecordError(e.error());
    }
}

}  // namespace sanctuary
