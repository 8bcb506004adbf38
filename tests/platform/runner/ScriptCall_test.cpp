/*
 * Checks how the call lines of a script reach a component's operations and how malformed ones are
 * refused. Taker writes each call it receives down as text, so a test compares plain strings.
 * ScriptPlayer reads the script when it is built and throws ScriptError for a bad line; once
 * attached, it makes the calls as the world steps, and a call that cannot be made is counted and
 * logged instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/runner/ScriptPlayer.h"
#include "platform/scene/CallList.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// Records the calls it gets, one line each.
class Taker : public Behaviour {
    SANCTUARY_COMPONENT(Taker)
public:
    std::vector<std::string> calls;
    void take(const std::string& name, int zone, bool flag) {
        calls.push_back(name + "|" + std::to_string(zone) + "|" + (flag ? "true" : "false"));
    }
    // std::to_string prints six decimals, so 1.5 is recorded as "one 1.500000".
    void one(float value) { calls.push_back("one " + std::to_string(value)); }
    // A null object is recorded as "nowhere", so a call wrongly made without its object would show
    // in the list.
    void place(Entity* where, int required) {
        calls.push_back((where ? where->name() : std::string("nowhere")) + " " + std::to_string(required));
    }
    void operations(Operations& o) override {
        // The names given here are the ones a script's "method" refers to.
        o.add("take", this, &Taker::take);
        o.add("one", this, &Taker::one);
        o.add("place", this, &Taker::place);
    }
};

}  // namespace

TEST(ScriptCall, PassesAListOfArgumentsToAnOperationOfSeveral) {
    World w;
    auto& taker = w.entity("GameManager").addComponent<Taker>();
    ScriptPlayer script(w.engine(),
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Taker", "method": "take", "arguments": ["Rod of Aaron", 2, true]}})"
                        "\n"
                        // Missing arguments are empty, extra ones are ignored.
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Taker", "method": "take", "arguments": ["gate"]}})"
                        "\n"
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Taker", "method": "one", "arguments": [1.5, "extra"]}})"
                        "\n"
                        // One argument of a longer operation, as a scene control passes it.
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Taker", "method": "take", "argument": "altar"}})"
                        "\n"
                        // A scene object by its path, looked up when the call runs.
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Taker", "method": "place", "arguments": [{"ref": "Places/Altar"}, 1]}})"
                        "\n"
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Taker", "method": "place", "arguments": [{"ref": "Places/Nowhere"}, 1]}})",
                        "calls.jsonl");
    script.attach();
    // Made only after the script is read and attached, so "Places/Altar" can be found only if the
    // path is looked up when the call runs.
    w.entity("Altar", &w.entity("Places"));
    // All the calls are due at 0, so one step makes them all, in the order of their lines.
    w.step();
    EXPECT_EQ(taker.calls, (std::vector<std::string>{"Rod of Aaron|2|true", "gate|0|false", "one 1.500000", "altar|0|false",
                                                     "Altar 1"}));
    // The missing object is reported and the call not made.
    EXPECT_EQ(script.failures(), 1);
    EXPECT_TRUE(w.log().contains("calls.jsonl:6: call argument: no object at \"Places/Nowhere\""));
}

// Refused are a value that is no list, a list within the list, "argument" together with
// "arguments", and a "ref" that is no text.
TEST(ScriptCall, BadArgumentListsAreRefusedWithTheLine) {
    World w;
    const char* cases[] = {
        R"({"at": 0, "call": {"target": "X", "component": "Taker", "method": "take", "arguments": "a"}})",
        R"({"at": 0, "call": {"target": "X", "component": "Taker", "method": "take", "arguments": [["a"]]}})",
        R"({"at": 0, "call": {"target": "X", "component": "Taker", "method": "take", "argument": 1, "arguments": [1]}})",
        R"({"at": 0, "call": {"target": "X", "component": "Taker", "method": "take", "arguments": [{"ref": 3}]}})",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        try {
            // No object X exists in this world, but that does not matter here: the error has to
            // come from reading the line, before any target is looked up.
            ScriptPlayer script(w.engine(), line, "bad.jsonl");
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("bad.jsonl:1:"), std::string::npos) << e.what();
        }
    }
}
