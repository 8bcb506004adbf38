#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LoadError.h"
#include "platform/core/Fields.h"

namespace sanctuary {

// A JSON object file shared by several records, each owning its own keys.
class JsonObjectFile {
public:
    // The file cannot be read or written; the message names the file.
    class Error : public LoadFailure {
    public:
        using LoadFailure::LoadFailure;
    };
    using Describe = std::function<void(Fields&)>;

    // Overwrite-reads a record from the file. False when there is no file; throws
    // Error for text that is not a JSON object or a key of the wrong type.
    static bool read(const std::string& path, const Describe& record);

    // Writes a record's keys into the file, keeping every other key it holds.
    // `layout` lists the records that share the file (scratch instances): keys are
    // written in their order, then any unknown keys. A file none of them can read
    // is first moved aside (to "<path>.unreadable", "<path>.unreadable.2", ...)
    // and reported through `keptAs`. The write is atomic. Throws Error on failure.
    static void write(const std::string& path, const Describe& record, const std::vector<Describe>& layout,
                      std::string* keptAs = nullptr);
};

}  // namespace sanctuary
