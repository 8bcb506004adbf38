#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace sanctuary {

// A UI text label.
class Text : public Graphic {
    SANCTUARY_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;

    void describe(Fields& f) override;
};

}  // namespace sanctuary
