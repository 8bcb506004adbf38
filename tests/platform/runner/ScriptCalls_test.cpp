/*
 * Checks that script calls hand over their argument lists by position and cope with lists that are
 * too short or too long. Locator records what arrives; the script is attached and stepped, then
 * the record is compared. Malformed lists must already throw when the ScriptPlayer is built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Operations.h"
#include "platform/runner/ScriptPlayer.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// Records the arguments its operations receive.
struct Locator : Behaviour {
    SANCTUARY_COMPONENT(Locator)
public:
    std::vector<std::string> calls;
    void go(int index, const std::string& name) { calls.push_back(std::to_string(index) + ":" + name); }
    // The cast drops the decimals, so 7 is recorded as "mark 7" and not "mark 7.000000".
    void mark(float value) { calls.push_back("mark " + std::to_string(static_cast<int>(value))); }
    void operations(Operations& o) override {
        o.add("go", this, &Locator::go);
        o.add("mark", this, &Locator::mark);
    }
};

}  // namespace

TEST(ScriptCalls, OperationsOfSeveralArgumentsTakeTheArgumentList) {
    World w;
    w.engine().components().add<Locator>();
    auto& locator = w.entity("GameManager").addComponent<Locator>();
    ScriptPlayer script(w.engine(),
                        R"({"at": 0, "call": {"target": "GameManager", "component": "Locator", "method": "go", "arguments": [3, "The bronze altar"]}}
{"at": 0, "call": {"target": "GameManager", "component": "Locator", "method": "go", "arguments": [5]}}
{"at": 0, "call": {"target": "GameManager", "component": "Locator", "method": "mark", "arguments": [7, "ignored"]}}
{"at": 0, "call": {"target": "GameManager", "component": "Locator", "method": "mark", "argument": 2}})",
                        "calls.jsonl");
    script.attach();
    w.step(2);
    // A missing argument arrives empty; extra ones are dropped.
    EXPECT_EQ(locator.calls, (std::vector<std::string>{"3:The bronze altar", "5:", "mark 7", "mark 2"}));
    // Neither the short list nor the long one counts as a failure.
    EXPECT_EQ(script.failures(), 0);

    // "arguments" must be a list, so a bare 3 is refused, and so is [[1]], whose item is itself a
    // list. Neither script gets as far as being attached.
    EXPECT_THROW(ScriptPlayer(w.engine(), R"({"at": 0, "call": {"target": "GameManager", "component": "Locator", "method": "go", "arguments": 3}})", "bad.jsonl"),
                 ScriptError);
    EXPECT_THROW(ScriptPlayer(w.engine(), R"({"at": 0, "call": {"target": "GameManager", "component": "Locator", "method": "go", "arguments": [[1]]}})", "bad.jsonl"),
                 ScriptError);
}
