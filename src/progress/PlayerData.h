#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace sanctuary {

// The award record: per zone the names found, the dot count and the six award
// flags; the collected artifacts; the zone level and the dots of the open zones.
// A component on the UI object; its fields are the save file's keys, in order.
class PlayerData : public Behaviour {
    SANCTUARY_COMPONENT(PlayerData)
public:
    int32_t zoneLevel = 0;
    int32_t totalScore = 0;

    int32_t currentZone1Score = 0;
    int32_t zone1DotsNum = 0;
    bool fiftyPercZone1 = false;
    bool oneHundredPercZone1 = false;
    bool oneStarZone1 = false;
    bool twoStarZone1 = false;
    bool threeStarZone1 = false;
    bool silverZone1 = false;

    int32_t currentZone2Score = 0;
    int32_t zone2DotsNum = 0;
    bool fiftyPercZone2 = false;
    bool oneHundredPercZone2 = false;
    bool oneStarZone2 = false;
    bool twoStarZone2 = false;
    bool threeStarZone2 = false;
    bool silverZone2 = false;

    int32_t currentZone3Score = 0;
    int32_t zone3DotsNum = 0;
    bool fiftyPercZone3 = false;
    bool oneHundredPercZone3 = false;
    bool oneStarZone3 = false;
    bool twoStarZone3 = false;
    bool threeStarZone3 = false;
    bool silverZone3 = false;

    int32_t currentZone4Score = 0;
    int32_t zone4DotsNum = 0;
    bool fiftyPercZone4 = false;
    bool oneHundredPercZone4 = false;
    bool oneStarZone4 = false;
    bool twoStarZone4 = false;
    bool threeStarZone4 = false;
    bool silverZone4 = false;

    std::vector<std::string> artifactList;
    std::vector<std::string> zone1List;
    std::vector<std::string> zone2List;
    std::vector<std::string> zone3List;
    std::vector<std::string> zone4List;

    // The 39 keys in declaration order.
    void describe(Fields& f) override;
};

}  // namespace sanctuary
