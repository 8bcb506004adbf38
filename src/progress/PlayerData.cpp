/*
 * Maps the award record onto named fields through one describe function, which SaveFile uses for
 * reading, for writing and, with a scratch record, for the key layout. The order of the calls
 * therefore sets the order of the award keys in the file. Each string is the key itself, so a
 * renamed one would no longer match a value stored under the old name.
 */
#include "progress/PlayerData.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void PlayerData::describe(Fields& f) {
    f.field("zoneLevel", zoneLevel);
    f.field("totalScore", totalScore);

    // The four zone blocks repeat the same eight keys in the same order: 2 shared keys + 4 * 8 + 5
    // lists make 39.
    f.field("currentZone1Score", currentZone1Score);
    f.field("zone1DotsNum", zone1DotsNum);
    f.field("fiftyPercZone1", fiftyPercZone1);
    f.field("oneHundredPercZone1", oneHundredPercZone1);
    f.field("oneStarZone1", oneStarZone1);
    f.field("twoStarZone1", twoStarZone1);
    f.field("threeStarZone1", threeStarZone1);
    f.field("silverZone1", silverZone1);

    f.field("currentZone2Score", currentZone2Score);
    f.field("zone2DotsNum", zone2DotsNum);
    f.field("fiftyPercZone2", fiftyPercZone2);
    f.field("oneHundredPercZone2", oneHundredPercZone2);
    f.field("oneStarZone2", oneStarZone2);
    f.field("twoStarZone2", twoStarZone2);
    f.field("threeStarZone2", threeStarZone2);
    f.field("silverZone2", silverZone2);

    f.field("currentZone3Score", currentZone3Score);
    f.field("zone3DotsNum", zone3DotsNum);
    f.field("fiftyPercZone3", fiftyPercZone3);
    f.field("oneHundredPercZone3", oneHundredPercZone3);
    f.field("oneStarZone3", oneStarZone3);
    f.field("twoStarZone3", twoStarZone3);
    f.field("threeStarZone3", threeStarZone3);
    f.field("silverZone3", silverZone3);

    f.field("currentZone4Score", currentZone4Score);
    f.field("zone4DotsNum", zone4DotsNum);
    f.field("fiftyPercZone4", fiftyPercZone4);
    f.field("oneHundredPercZone4", oneHundredPercZone4);
    f.field("oneStarZone4", oneStarZone4);
    f.field("twoStarZone4", twoStarZone4);
    f.field("threeStarZone4", threeStarZone4);
    f.field("silverZone4", silverZone4);

    f.field("artifactList", artifactList);
    f.field("zone1List", zone1List);
    f.field("zone2List", zone2List);
    f.field("zone3List", zone3List);
    f.field("zone4List", zone4List);
}

}  // namespace sanctuary
