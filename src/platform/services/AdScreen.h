#pragma once

#include <algorithm>
#include <vector>

namespace sanctuary {

class AdHolder;

// The components whose ads are on the screen: an ad-keeping component adds
// itself while it is enabled and active, and the interface's drawing shows the
// banners and interstitials of those listed. One per runtime, provided by the
// engine. Main thread only.
class AdScreen {
public:
    static constexpr char serviceKey[] = "adScreen";

    // Lists `holder` once (a second add does nothing).
    void add(AdHolder& holder) {
        if (std::find(holders_.begin(), holders_.end(), &holder) == holders_.end()) holders_.push_back(&holder);
    }
    void remove(AdHolder& holder) { std::erase(holders_, &holder); }
    // In the order they were added.
    const std::vector<AdHolder*>& holders() const { return holders_; }

private:
    std::vector<AdHolder*> holders_;
};

}  // namespace sanctuary
