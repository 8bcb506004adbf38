#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"
#include "platform/core/LoadError.h"

namespace sanctuary {

// A record's text could not be read: bad JSON or a key of the wrong type.
class RecordError : public LoadFailure {
public:
    using LoadFailure::LoadFailure;
};

// The JSON record serializer: a record's described fields in declaration order
// as compact JSON, and overwrite-reading (present keys assign, absent keys keep,
// unknown keys are ignored, a wrong type throws RecordError).
class JsonRecord {
public:
    template <class R>
        requires Describable<R>
    static std::string write(R& record) {
        return writeWith([&](Fields& f) { record.describe(f); });
    }
    template <class R>
        requires Describable<R>
    static void overwrite(R& record, std::string_view text) {
        overwriteWith([&](Fields& f) { record.describe(f); }, text);
    }

    static std::string writeWith(const std::function<void(Fields&)>& describe);
    static void overwriteWith(const std::function<void(Fields&)>& describe, std::string_view text);
};

}  // namespace sanctuary
