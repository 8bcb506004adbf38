#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace sanctuary {

// A UI text label. `fontSize` is in canvas units; the text is drawn in its
// colour with the app's font, placed by `alignment` (upper left by default),
// wrapped at the rectangle's width while `wrap` is set (true), lines
// `lineSpacing` (1) times the font's line height apart. "\n" starts a line.
// With `bestFit` the size is the largest of `minSize`..`maxSize` at which the
// text fits its rectangle (canvas units, like `fontSize`).
class Text : public Graphic {
    SANCTUARY_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
