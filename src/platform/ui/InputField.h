#pragma once

#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ValueCallList.h"

namespace sanctuary {

class Graphic;
class Text;

// A one-line text entry. A press on it (or activateInputField) makes it the
// selection; while selected it takes the text typed on the keyboard. The real
// text is kept in `text`; `textComponent` shows it, masked with one '*' per
// character for a password field. `placeholder` shows while the text is empty.
// `onValueChanged` runs after each change with the new text, `onEndEdit` when
// the field loses the selection (or "\n" is typed) with the final text.
class InputField : public Selectable, public PointerClickHandler {
    SANCTUARY_COMPONENT(InputField)
public:
    enum class ContentType { Standard = 0, Password = 1 };

    std::string text;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    // Most characters (Unicode code points) the text may hold; 0 for no limit.
    int characterLimit = 0;
    ValueCallList<std::string> onValueChanged;
    ValueCallList<std::string> onEndEdit;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    // Keeps the shown text in step when code assigns `text` directly.
    void onLateUpdate() override { refresh(); }

    // Replaces the text (cut to the limit) and runs onValueChanged when it changed.
    void setText(std::string_view value);
    // The text as shown: masked for a password field.
    std::string displayText() const;
    // True while the field is the event system's selection and takes typing.
    bool isFocused() const { return focused_; }
    // Makes the field the selection (when interactable).
    void activateInputField();
    // Ends the edit: the selection is cleared and onEndEdit runs.
    void deactivateInputField();
    // Applies typed text as the keyboard gives it (UTF-8): characters are added up
    // to the limit, "\b" erases the last character, "\n" or "\r" ends the edit;
    // other control characters and malformed UTF-8 are dropped. onValueChanged
    // runs once when the text changed.
    void processText(std::string_view typed);

    void onSelect() override;
    void onDeselect() override;
    void onPointerClick(const PointerEventData& event) override {}

private:
    void refresh();
    void changed(const std::string& before);

    bool focused_ = false;
};

}  // namespace sanctuary
