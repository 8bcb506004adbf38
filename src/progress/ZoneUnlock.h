#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class Button;
class Entity;
class Image;
class Text;

// Fills a zone-unlocked panel's title, text and button; what shows the panel is
// the scene's business.
class ZoneUnlock : public Behaviour {
    SANCTUARY_COMPONENT(ZoneUnlock)
public:
    Ref<Text> artifaceTitle;
    Ref<Text> artifaceDescription;
    Ref<Button> collectButton;
    Asset<Sprite> ButtonSprite;
    // The label: the button's first child, taken before the first frame.
    Ref<Text> collectButtonText;
    Ref<Image> img;
    Ref<Image> BackgroundImg;
    Ref<Entity> videoPlayer;
    bool playMoiveMode = false;

    // "Zone <level> Unlocked" (the number as passed), the zone text and a white "GO EXPLORE".
    void openZoneUnlockPanel(int level);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;
};

}  // namespace sanctuary
