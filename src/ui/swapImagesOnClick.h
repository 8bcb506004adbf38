#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class Button;
class Entity;

// On each click of the button on its own entity, shows `Image` in the UI image of
// `Background`'s first child and activates `Background`.
class swapImagesOnClick : public Behaviour {
    SANCTUARY_COMPONENT(swapImagesOnClick)
public:
    Ref<Entity> Background;
    Asset<Sprite> Image;

    // The click handler: the swap and the activation.
    void TaskOnClick();

    void onStart() override;
    void onDestroy() override;
    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Ref<Button> button_;
    EventToken listener_;
};

}  // namespace sanctuary
