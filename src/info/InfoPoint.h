#pragma once

#include <string>

namespace sanctuary {

class Fields;

// A data asset describing one info dot: its title, its text, the narration's
// URL (may be empty; a name without a scheme is taken under the setting
// "narrationBaseUrl", see NarrationUrl) and an image (unused by the logic).
struct InfoPoint {
    std::string title;
    std::string information;
    std::string audio;
    std::string image;
    // Our addition: what the dot's story rests on (its passages, its measure,
    // and what is certain, a reading or the model's guess), shown under the text.
    std::string evidence;

    void describe(Fields& f);
};

}  // namespace sanctuary
