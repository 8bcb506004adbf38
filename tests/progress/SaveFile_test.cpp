#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/FileSystem.h"
#include "progress/NewPlayerData.h"
#include "progress/PlayerData.h"
#include "progress/SaveFile.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) { return FileSystem::readText(p.string()).value_or("<missing>"); }

std::vector<std::string> folderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct SaveFileTest : ::testing::Test {
    World world;
    SaveFile file{world.dataDir().string()};
    Log& log() { return world.engine().log(); }
};

}  // namespace

TEST_F(SaveFileTest, AwardRecordIsWrittenCompactWithAll39KeysInOrder) {
    PlayerData record;
    record.zoneLevel = 1;
    record.totalScore = 12;
    record.zone1List = {"b", "a"};
    file.save(record, log());
    EXPECT_EQ(file.path(), (world.dataDir() / "game_save" / "playerData.json").string());
    std::string text = read(file.path());
    EXPECT_EQ(text.rfind(R"({"zoneLevel":1,"totalScore":12,"currentZone1Score":0,"zone1DotsNum":0,"fiftyPercZone1":false,)", 0), 0u)
        << text;
    EXPECT_NE(text.find(R"("silverZone4":false,"artifactList":[],"zone1List":["b","a"],"zone2List":[],"zone3List":[],"zone4List":[]})"),
              std::string::npos);
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), ':'), 39);
}

TEST_F(SaveFileTest, EachWriterKeepsTheOtherRecordsKeys) {
    NewPlayerData dots;
    dots.dotList = {"dot1", "dot2"};
    file.save(dots, log());
    PlayerData award;
    award.currentZone1Score = 2;
    file.save(award, log());
    std::string text = read(file.path());
    // The award keys come first, the dot list after them, whoever wrote first.
    EXPECT_EQ(text.rfind(R"({"zoneLevel":0,)", 0), 0u);
    EXPECT_NE(text.find(R"("zone4List":[],"dotList":["dot1","dot2"]})"), std::string::npos) << text;

    dots.dotList = {"dot1"};
    file.save(dots, log());
    PlayerData back;
    NewPlayerData backDots;
    EXPECT_TRUE(file.load(back));
    EXPECT_TRUE(file.load(backDots));
    EXPECT_EQ(back.currentZone1Score, 2);
    EXPECT_EQ(backDots.dotList, (std::vector<std::string>{"dot1"}));
}

TEST_F(SaveFileTest, ReadersOverwritePresentKeysAndKeepTheRest) {
    fs::create_directories(file.folder());
    std::ofstream(file.path()) << R"({"dotList":["x"],"zoneLevel":2,"future":{"a":1}})";
    PlayerData award;
    award.totalScore = 9;
    award.zone2List = {"kept"};
    ASSERT_TRUE(file.load(award));
    EXPECT_EQ(award.zoneLevel, 2);
    EXPECT_EQ(award.totalScore, 9);
    EXPECT_EQ(award.zone2List, (std::vector<std::string>{"kept"}));
    NewPlayerData dots;
    ASSERT_TRUE(file.load(dots));
    EXPECT_EQ(dots.dotList, (std::vector<std::string>{"x"}));
    // Unknown keys survive a save too.
    file.save(award, log());
    EXPECT_NE(read(file.path()).find(R"("dotList":["x"],"future":{"a":1}})"), std::string::npos);
}

TEST_F(SaveFileTest, NoFileLeavesRecordsAloneAndSaveCreatesTheFolder) {
    PlayerData award;
    award.zone1DotsNum = 30;
    EXPECT_FALSE(file.load(award));
    EXPECT_EQ(award.zone1DotsNum, 30);
    EXPECT_FALSE(fs::exists(file.folder()));
    NewPlayerData dots;
    file.save(dots, log());
    EXPECT_EQ(read(file.path()), R"({"dotList":[]})");
}

TEST_F(SaveFileTest, UnreadableFileIsReportedThenKeptAsideBeforeTheNextSave) {
    struct Case {
        const char* content;
        const char* fragment;
    } cases[] = {
        {R"({"zoneLevel":1,"dotList":["a")", "not valid JSON"},
        {R"({"zoneLevel":"one","dotList":["a"]})", "key \"zoneLevel\": expected an integer"},
        {R"({"dotList":"a"})", "key \"dotList\": expected an array"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.content);
        fs::remove_all(file.folder());
        fs::create_directories(file.folder());
        std::ofstream(file.path()) << c.content;
        PlayerData award;
        award.zoneLevel = 3;
        NewPlayerData dots;
        dots.dotList = {"mine"};
        try {
            file.load(award);
            file.load(dots);
            ADD_FAILURE() << "no error";
        } catch (const SaveFile::Error& e) {
            EXPECT_NE(std::string(e.what()).find(file.path()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
        EXPECT_EQ(award.zoneLevel, 3);
        EXPECT_EQ(dots.dotList, (std::vector<std::string>{"mine"}));

        world.log().clear();
        file.save(dots, log());
        EXPECT_EQ(read(file.path()), R"({"dotList":["mine"]})");
        EXPECT_EQ(read(file.path() + ".unreadable"), c.content);
        EXPECT_TRUE(world.log().containsFragment("could not be read; kept it as"));
    }
}

TEST_F(SaveFileTest, SaveIsAtomicAndAFailedWriteReportsAndKeepsTheOldFile) {
    PlayerData award;
    award.zoneLevel = 1;
    file.save(award, log());
    award.zoneLevel = 2;
    file.save(award, log());
    // Only the file itself: no temporary left beside it.
    EXPECT_EQ(folderEntries(file.folder()), (std::vector<std::string>{"playerData.json"}));

    // A folder where the file should be: the rename fails, nothing is half written.
    SaveFile blocked((world.dataDir() / "other").string());
    fs::create_directories(fs::path(blocked.path()) / "inside");
    EXPECT_THROW(blocked.save(award, log()), SaveFile::Error);
    EXPECT_TRUE(fs::is_directory(blocked.path()));
    EXPECT_EQ(folderEntries(blocked.folder()), (std::vector<std::string>{"playerData.json"}));

    // A file where the folder should be.
    std::ofstream(world.dataDir() / "third") << "x";
    SaveFile noFolder((world.dataDir() / "third").string());
    EXPECT_THROW(noFolder.save(award, log()), SaveFile::Error);
}
