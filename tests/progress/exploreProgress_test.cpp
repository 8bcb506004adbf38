#include <gtest/gtest.h>

#include "info/infoController.h"
#include "progress/exploreProgress.h"
#include "progress/AwardFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

// Opening dots records their names in their zones, once each, and feeds the
// award rules as the desktop keys would.
TEST(exploreProgress, OpenedDotsAreRecordedOncePerNameInTheirZone) {
    AwardScene s;
    s.manager.addComponent<exploreProgress>();
    s.start();
    auto dot = [&](int zone, int index) -> infoController& {
        Entity& marker = s.world.entity("Marker", &s.dotParents[static_cast<size_t>(zone)]->child(index));
        auto& controller = marker.addComponent<infoController>();
        controller.zone = zone;
        return controller;
    };
    infoController& gate = dot(0, 0);
    infoController::Selection.raise(&gate);
    infoController::Selection.raise(&gate);  // opened again: nothing more
    EXPECT_EQ(s.record.currentZone1Score, 1);
    EXPECT_EQ(s.record.zone1List, (std::vector<std::string>{"dot0"}));

    for (int i = 1; i < 5; ++i) infoController::Selection.raise(&dot(0, i));
    EXPECT_EQ(s.record.currentZone1Score, 5);
    EXPECT_NE(s.description->text.find("5 info dots"), std::string::npos) << s.description->text;  // zone ONE's first badge

    infoController::Selection.raise(&dot(1, 0));
    EXPECT_EQ(s.record.currentZone2Score, 1);
}
