/*
 * Checks how the right-hand panel switches between info, search and closed, and how opened dots
 * are recorded. Panel moves are run from a table, with a fresh InfoWorld for each row so no state
 * leaks between them. The recording tests open dots through activateInfo and follow the result
 * into the panel's texts, the counter, the dots' looks and the save file. A second world on the
 * same data directory then stands for the next run, so the directory has to outlive both.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "info/infoController.h"
#include "info/rightPanelManager.h"
#include "progress/SaveFile.h"
#include "info/InfoWorld.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// Returns the exact text of the save file, or an empty string when it does not exist, so a missing
// write fails the comparison.
std::string saveText(const std::filesystem::path& dir) {
    std::ifstream in(SaveFile(dir.string()).path());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(rightPanelManager, CounterIsTwoDigitsAtLeast) {
    struct Case {
        int found, total;
        const char* text;
    };
    // Both numbers are padded to two digits and longer ones are kept whole, so 7 of 120 gives
    // "07/120". The found count is not capped by the total: 123 of 5 gives "123/05".
    const Case cases[] = {{3, 87, "03/87"}, {7, 120, "07/120"}, {0, 0, "00/00"}, {123, 5, "123/05"}, {10, 10, "10/10"}};
    for (const Case& c : cases) EXPECT_EQ(rightPanelManager::counterText(c.found, c.total), c.text);
}

// Each operation from each starting state, after the 0.05 s delayed switch has run.
TEST(rightPanelManager, PanelMovesFollowTheTable) {
    enum Start { InfoOpen, SearchOpen, Neither };
    struct Case {
        const char* name;
        Start start;
        void (rightPanelManager::*op)();
        bool info, search, background;
        const char* dev;  // nullptr: left as it was
        // nullptr means the log is not checked for this row, not that nothing is logged.
        const char* logged;
        // True just for the toggleBackground rows; closePanel shuts the panels but lets the
        // narration go on.
        bool stopsNarrator;
    };
    // toggleBackground closes whatever is open, yet from neither it opens the info panel.
    // toggleSearchPanel replaces an open info panel and closes an open search panel.
    const Case cases[] = {
        {"activateInfo, info open", InfoOpen, &rightPanelManager::activateInfo, true, false, true, nullptr, "info is on", false},
        {"activateInfo, search open", SearchOpen, &rightPanelManager::activateInfo, true, false, true, "search is on", nullptr, false},
        {"activateInfo, neither", Neither, &rightPanelManager::activateInfo, true, false, true, "info is off", nullptr, false},
        {"toggleSearchPanel, info open", InfoOpen, &rightPanelManager::toggleSearchPanel, false, true, true, nullptr, nullptr, false},
        {"toggleSearchPanel, search open", SearchOpen, &rightPanelManager::toggleSearchPanel, false, false, false, nullptr, nullptr, false},
        {"toggleSearchPanel, neither", Neither, &rightPanelManager::toggleSearchPanel, false, true, true, nullptr, nullptr, false},
        {"toggleBackground, info open", InfoOpen, &rightPanelManager::toggleBackground, false, false, false, nullptr, nullptr, true},
        {"toggleBackground, search open", SearchOpen, &rightPanelManager::toggleBackground, false, false, false, nullptr, nullptr, true},
        {"toggleBackground, neither", Neither, &rightPanelManager::toggleBackground, true, false, true, nullptr, nullptr, true},
        {"closePanel, info open", InfoOpen, &rightPanelManager::closePanel, false, false, false, nullptr, "info panel on and closing", false},
        {"closePanel, search open", SearchOpen, &rightPanelManager::closePanel, false, false, false, nullptr, "search panel on and closing", false},
        {"closePanel, neither", Neither, &rightPanelManager::closePanel, false, false, false, nullptr, "closing right panel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoWorld iw;
        iw.start();
        rightPanelManager& p = *iw.panel;
        if (c.start == InfoOpen) p.activateInfo();
        if (c.start == SearchOpen) p.toggleSearchPanel();
        // Lets the delayed switch of the setup finish, so the operation under test starts from a
        // settled state.
        iw.world.stepSeconds(0.1);
        // A marker text: rows with no dev text expect to find it untouched.
        iw.dev->text = "before";
        // The clip has to outlast the 0.1 s stepped below, or its natural end would look like a
        // stop.
        iw.narrator->setClip(std::make_shared<AudioClip>("n", 1, 1000, std::vector<float>(5000, 0.1f)));
        iw.narrator->play();
        // Setup may log lines of its own, which must not satisfy the check for c.logged.
        iw.world.log().clear();

        (p.*c.op)();
        // During the delayed switch neither panel counts as open.
        if (c.start == SearchOpen && c.op == &rightPanelManager::activateInfo) {
            EXPECT_FALSE(p.infoPanelOn || p.searchPanelOn);
        }
        iw.world.stepSeconds(0.1);

        EXPECT_EQ(p.infoPanelOn, c.info);
        EXPECT_EQ(p.searchPanelOn, c.search);
        // The flags and the panels themselves are compared separately, so a flag that changes
        // without its panel is caught.
        EXPECT_EQ(iw.infoPanel->isOpen(), c.info);
        EXPECT_EQ(iw.searchPanel->isOpen(), c.search);
        EXPECT_EQ(iw.background->isOpen(), c.background);
        EXPECT_EQ(iw.dev->text, c.dev ? c.dev : "before");
        if (c.logged) {
            EXPECT_TRUE(iw.world.log().contains(c.logged));
        }
        EXPECT_EQ(!iw.narrator->isPlaying(), c.stopsNarrator);
        // Despite its name, isRightPanelClose() returns true while either panel is open.
        EXPECT_EQ(p.isRightPanelClose(), c.info || c.search);
    }
}

TEST(rightPanelManager, OpeningDotsRecordsThemSavesAndCounts) {
    SharedDataDir data;
    {
        InfoWorld iw(data.path);
        auto& gate = iw.addDot(0, "Gate", {0, 0, 5}, {"The gate", "Twenty cubits wide.", "", "", ""});
        auto& altar = iw.addDot(1, "Altar", {1, 0, 5});
        iw.addDot(2, "Table", {2, 0, 5});
        // The same name in another zone is the same dot.
        auto& gateTwin = iw.addDot(3, "Gate", {3, 0, 5});
        iw.start();
        // The total counts dot entities, so both dots named Gate are included, while the found
        // number counts distinct names.
        EXPECT_EQ(iw.panel->dotTotal, 4);
        EXPECT_EQ(iw.counter->text, "00/04");

        gate.activateInfo();
        EXPECT_EQ(iw.title->text, "The gate");
        EXPECT_EQ(iw.content->text, "Twenty cubits wide.");
        EXPECT_TRUE(gate.showsSelected());
        EXPECT_EQ(gate.entity().getComponent<MeshRenderer>()->material.color, InfoWorld::foundColor);
        EXPECT_FALSE(altar.showsSelected());
        EXPECT_EQ(altar.entity().getComponent<MeshRenderer>()->material.color, InfoWorld::notFoundColor);
        EXPECT_EQ(iw.counter->text, "01/04");
        EXPECT_TRUE(iw.world.log().contains("rightPanelManager adding Gate to dot set"));
        EXPECT_EQ(saveText(data.path), R"({"dotList":["Gate"]})");

        // Opening it again keeps the count and writes the file again.
        std::filesystem::remove(SaveFile(data.path.string()).path());
        gate.activateInfo();
        EXPECT_EQ(iw.counter->text, "01/04");
        // The file was deleted just before the second opening, so this text can only come from a
        // new write.
        EXPECT_EQ(saveText(data.path), R"({"dotList":["Gate"]})");
        altar.activateInfo();
        EXPECT_EQ(iw.counter->text, "02/04");
        // Opening a dot changes the look of that dot alone during the run; the one sharing its
        // name follows when looks are restored at the next start.
        EXPECT_FALSE(gateTwin.showsSelected());
    }
    // The next run restores the found looks, the twin included.
    InfoWorld next(data.path);
    auto& gate = next.addDot(0, "Gate", {0, 0, 5});
    auto& altar = next.addDot(1, "Altar", {1, 0, 5});
    auto& table = next.addDot(2, "Table", {2, 0, 5});
    auto& gateTwin = next.addDot(3, "Gate", {3, 0, 5});
    next.start();
    // Three dots look found below, but the count is 2 because the save holds two names, Gate and
    // Altar.
    EXPECT_EQ(next.counter->text, "02/04");
    EXPECT_TRUE(gate.showsSelected());
    EXPECT_TRUE(gateTwin.showsSelected());
    EXPECT_TRUE(altar.showsSelected());
    EXPECT_FALSE(table.showsSelected());

    // The reset takes effect without a frame being stepped: looks, counter and save file are
    // checked right after the call.
    next.panel->resetDots();
    for (auto* c : {&gate, &altar, &table, &gateTwin}) {
        EXPECT_FALSE(c->showsSelected());
        EXPECT_EQ(c->entity().getComponent<MeshRenderer>()->material.color, InfoWorld::notFoundColor);
    }
    EXPECT_EQ(next.counter->text, "00/04");
    EXPECT_EQ(saveText(data.path), R"({"dotList":[]})");
}

TEST(rightPanelManager, OnlyTheFourZoneParentsAreCountedAndUnknownSavedNamesStay) {
    SharedDataDir data;
    std::filesystem::create_directories(data.path / "game_save");
    // Written before the world is created so that it starts from this save. The temporary stream
    // closes at the end of the statement, which puts the text on disk in time.
    std::ofstream(data.path / "game_save" / "playerData.json") << R"({"dotList":["Gone","Gate"]})";
    InfoWorld iw(data.path);
    iw.addDot(0, "Gate", {0, 0, 5});
    iw.addDot(1, "Altar", {0, 0, 6});
    iw.world.entity("NotAZone", iw.dotsParent);
    // Index 4 is the fifth child, NotAZone, which follows the four zone parents; a dot below it
    // stays out of the total.
    iw.world.entity("Stray", &iw.dotsParent->child(4));
    iw.start();
    EXPECT_EQ(iw.panel->dotTotal, 2);
    // Gone matches no dot here but still counts as found, so with Gate the count is 2 although
    // Altar was not opened.
    EXPECT_EQ(iw.counter->text, "02/02");
}
