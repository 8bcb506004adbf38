#pragma once

#include <string>
#include <vector>

namespace sanctuary {

class Fields;

// The found-dot list record: the names of every info dot the user has opened.
// Made fresh for each save and each load of the list.
struct NewPlayerData {
    std::vector<std::string> dotList;

    void describe(Fields& f);
};

}  // namespace sanctuary
