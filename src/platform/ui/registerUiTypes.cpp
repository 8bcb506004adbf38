/*
 * Adds the UI component classes to the registry it is given, one `add` call per class, and keeps
 * no state of its own.
 */
#include "platform/ui/registerUiTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/TouchPad.h"

namespace sanctuary {

// A component class joins the set by having its header included above and an `add` call here. No
// name is passed, so the registry has only the type to go by.
void registerUiTypes(ComponentRegistry& registry) {
    registry.add<Canvas>();
    registry.add<InputField>();
    registry.add<OnScreenJoystick>();
    registry.add<PanelTween>();
    registry.add<RectTransform>();
    registry.add<ScrollView>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<TouchPad>();
    registry.add<Image>();
    registry.add<RawImage>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<RectMask>();
}

}  // namespace sanctuary
