#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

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

// A saver killed at random moments, again and again: the file always holds both
// records as of a completed save, and what a killed saver left half-written is
// gone once the next one starts.
TEST(SaveFileKills, AFileKilledMidSaveStillHoldsBothRecordsOfACompletedSave) {
    fs::path root = fs::temp_directory_path() / ("sanctuary-kill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    SaveFile file(root.string());
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pause(0, 3000);
    int32_t fileScore = 0;  // the score the file held after the last kill
    int32_t fileDot = 0;    // and the number of its dot list
    int32_t completed = 0;  // pairs reported complete, over all savers
    pid_t previous = 0;
    for (int kill = 0; kill < 1000; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The saver: takes up where the file stands, saves the award record's
            // score and then the dot list with the same number, and reports each
            // completed pair.
            ::close(report[0]);
            Log quiet;
            PlayerData award;
            NewPlayerData dots;
            try {
                file.load(award);
            } catch (...) {
                ::_exit(3);
            }
            char started = 's';
            if (::write(report[1], &started, 1) != 1) ::_exit(4);
            for (int32_t n = award.totalScore + 1;; ++n) {
                award.totalScore = n;
                file.save(award, quiet);
                dots.dotList = {"dot" + std::to_string(n)};
                file.save(dots, quiet);
                if (::write(report[1], &n, sizeof n) != sizeof n) ::_exit(5);
            }
        }
        ::close(report[1]);
        char started = 0;
        ASSERT_EQ(::read(report[0], &started, 1), 1) << "the saver did not start";
        // It has loaded, so a temporary file of the saver before it is gone.
        if (previous) {
            EXPECT_FALSE(fs::exists(file.path() + ".tmp-" + std::to_string(previous)));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself: " << status;
        // The saver began after the file's score; what it reported is complete.
        int32_t pairs = 0;
        for (int32_t n = 0; ::read(report[0], &n, sizeof n) == sizeof n;) pairs = n;
        int32_t reported = std::max(fileScore, pairs);
        completed = std::max(completed, reported);
        ::close(report[0]);
        previous = child;

        if (!fs::exists(file.path())) {
            ASSERT_EQ(reported, 0) << "a completed save was lost";
            continue;
        }
        PlayerData award;
        NewPlayerData dots;
        ASSERT_NO_THROW(file.load(award)) << read(file.path());
        ASSERT_NO_THROW(file.load(dots)) << read(file.path());
        // At least the last reported pair; at most the one after it, award first.
        int32_t score = award.totalScore;
        ASSERT_GE(score, reported);
        ASSERT_LE(score, reported + 1);
        // The dot list of the same pair, of the pair before when the kill came
        // between the two saves, or the one the file held when this saver began.
        ASSERT_LE(dots.dotList.size(), 1u);
        int32_t dot = dots.dotList.empty() ? 0 : std::stoi(dots.dotList.front().substr(3));
        ASSERT_EQ(dots.dotList.empty() ? std::string() : dots.dotList.front(), dot ? "dot" + std::to_string(dot) : "");
        ASSERT_LE(dot, score);
        ASSERT_GE(dot, std::max(fileDot, pairs));
        ASSERT_TRUE(dot >= score - 1 || dot == fileDot) << read(file.path());
        fileDot = dot;
        fileScore = score;
    }
    // A load at the next start clears what the last one left.
    PlayerData award;
    file.load(award);
    for (const auto& name : folderEntries(root / SaveFile::folderName))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_GT(completed, 0);
    fs::remove_all(root);
}
