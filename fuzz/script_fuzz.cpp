// Runner scripts of any shape: parsed, or refused with the script's error.
#include "FuzzSupport.h"
#include "platform/runner/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sanctuary;
    try {
        ScriptPlayer player(fuzz::engine(), fuzz::text(data, size), "fuzz.jsonl");
    } catch (const ScriptError&) {
    }
    return 0;
}
