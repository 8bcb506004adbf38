/*
 * Checks the JSON form of a record whose describe() lists its fields: write() emits them in the
 * order they are described, and overwrite() reads a text into an existing record. Absent keys keep
 * their values and unknown ones are skipped. A RecordError leaves the record as it was.
 */
#include <gtest/gtest.h>

#include "platform/core/Fields.h"
#include "platform/scene/JsonRecord.h"

using namespace sanctuary;

namespace {
struct Record {
    int level = 0;
    bool open = false;
    std::vector<std::string> names;
    float share = 0.5f;
    void describe(Fields& f) {
        f.field("level", level);
        f.field("open", open);
        f.field("names", names);
        f.field("share", share);
    }
};
}  // namespace

TEST(JsonRecord, WritesCompactInDeclarationOrder) {
    Record r{3, true, {"b", "a"}, 0.25f};
    EXPECT_EQ(JsonRecord::write(r), R"({"level":3,"open":true,"names":["b","a"],"share":0.25})");
}

TEST(JsonRecord, OverwriteAssignsPresentKeepsAbsentIgnoresUnknown) {
    Record r{3, true, {"x"}, 0.5f};
    JsonRecord::overwrite(r, R"({"names":["p","q"],"other":{"deep":1},"level":9})");
    EXPECT_EQ(r.level, 9);
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.names, (std::vector<std::string>{"p", "q"}));
    EXPECT_FLOAT_EQ(r.share, 0.5f);
}

TEST(JsonRecord, BadTextOrWrongTypeThrowsAndLeavesTheRecordAlone) {
    struct Case {
        const char* text;
        const char* fragment;
        const char* keyPath;  // the place the error names apart from its message
    } cases[] = {
        {"{\"level\":", "not valid JSON", ""},
        {"[1,2]", "expected a JSON object", ""},
        {R"({"level":4,"open":"yes"})", "key \"open\": expected true or false, found a string", "key \"open\""},
        {R"({"names":["a",2]})", "key \"names[1]\": expected a string, found a number", "key \"names[1]\""},
        {R"({"level":1.5})", "key \"level\": expected an integer", "key \"level\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh record for each case, so that a value left behind by one failure cannot mask or
        // cause another.
        Record r{3, true, {"x"}, 0.5f};
        try {
            JsonRecord::overwrite(r, c.text);
            ADD_FAILURE() << "no error";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_EQ(e.error().keyPath, c.keyPath);
        }
        // In the third case level 4 is valid and is described before the bad open, so a 3 here
        // shows that overwrite() assigns nothing until the whole text has passed.
        EXPECT_EQ(r.level, 3);
        EXPECT_EQ(r.names, (std::vector<std::string>{"x"}));
    }
}
