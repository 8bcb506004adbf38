/*
 * Edits, masks and reports the text of an input field, treating it as UTF-8. setText and
 * processText both modify `text` and pass the earlier copy to changed(), which updates the visible
 * components before it calls the listeners. Focus normally follows the event system's selection:
 * activating and deactivating go through setSelected, while onSelect and onDeselect flip
 * `focused_`, the latter also running onEndEdit.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Runtime.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace sanctuary {

namespace {

// Bytes after the first in a UTF-8 character have the form 10xxxxxx: 0xC3 starts a character, 0xA9
// continues one.
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `s[i]` and its code point; 0 when malformed.
size_t decode(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t length;
    char32_t minimum;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the input counts as malformed, which also keeps the loop
    // below within bounds.
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!continuation(b)) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not text.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// Characters in `s`, counting each lead byte (lenient with text that came from elsewhere).
size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!continuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

// Strips the trailing continuation bytes and then the lead byte, so a multi-byte character goes as
// a whole; an empty string stays empty.
void eraseLastCharacter(std::string& s) {
    while (!s.empty() && continuation(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (!s.empty()) s.pop_back();
}

// `s` cut after `limit` characters (no cut for a limit of 0 or less).
std::string_view cut(std::string_view s, int limit) {
    if (limit <= 0) return s;
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (continuation(static_cast<unsigned char>(s[i]))) continue;
        // Stops at the lead byte of the first character over the limit, so no character is split:
        // with limit 2, the bytes 61 C3 B1 62 are cut at index 3.
        if (count == static_cast<size_t>(limit)) return s.substr(0, i);
        ++count;
    }
    return s;
}

}  // namespace

void InputField::describe(Fields& f) {
    f.field("interactable", interactable);
    // A password never leaves the field through a dump or a saved copy of the scene.
    if (f.reading() || contentType != ContentType::Password) {
        f.field("text", text);
    } else {
        std::string hidden;
        f.field("text", hidden);
    }
    f.field("textComponent", textComponent);
    f.field("placeholder", placeholder);
    f.field("contentType", contentType);
    f.field("characterLimit", characterLimit);
    f.field("onValueChanged", onValueChanged.persistent);
    f.field("onEndEdit", onEndEdit.persistent);
    describeStateColors(f);
}

void InputField::operations(Operations& o) {
    o.addText("setText", [this](const std::string& v) { setText(v); });
    o.add("activateInputField", [this] { activateInputField(); });
    o.add("deactivateInputField", [this] { deactivateInputField(); });
}

void InputField::onCreate() { refresh(); }
void InputField::onEnable() { refresh(); }

void InputField::onDisable() {
    if (focused_) deactivateInputField();
}

void InputField::setText(std::string_view value) {
    std::string before = text;
    // The new string is built before the assignment, so `value` may be a view into `text` itself.
    text = std::string(cut(value, characterLimit));
    changed(before);
}

std::string InputField::displayText() const {
    if (contentType == ContentType::Password) return std::string(characterCount(text), '*');
    return text;
}

void InputField::activateInputField() {
    if (isInteractable()) runtime().service<EventSystem>().setSelected(this);
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    EventSystem& events = runtime().service<EventSystem>();
    // While the field is selected, clearing the selection brings about the onDeselect call;
    // otherwise it is called here, so onEndEdit runs either way.
    if (events.selected() == this)
        events.setSelected(nullptr);
    else
        onDeselect();
}

void InputField::processText(std::string_view typed) {
    const std::string before = text;
    bool submitted = false;
    for (size_t i = 0; i < typed.size() && !submitted;) {
        char32_t cp = 0;
        const size_t length = decode(typed, i, cp);
        if (length == 0) {
            // Skips a single byte, so decoding picks up again at the next well-formed character.
            ++i;
            continue;
        }
        const std::string_view bytes = typed.substr(i, length);
        i += length;
        if (cp == '\b') {
            eraseLastCharacter(text);
        } else if (cp == '\n' || cp == '\r') {
            submitted = true;
        } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            continue;
        } else if (characterLimit <= 0 || characterCount(text) < static_cast<size_t>(characterLimit)) {
            text += bytes;
        }
    }
    // Compares only the end result, so a character typed and erased in one call reports nothing.
    // It comes before the deactivation so that onValueChanged runs ahead of onEndEdit.
    changed(before);
    if (submitted) deactivateInputField();
}

void InputField::onSelect() { focused_ = true; }

void InputField::onDeselect() {
    if (!focused_) return;
    // Cleared before the listeners run, so one that deactivates the field again returns early
    // instead of ending the edit twice.
    focused_ = false;
    onEndEdit.invoke(runtime().log(), text);
}

void InputField::refresh() {
    if (Text* shown = textComponent.get()) shown->text = displayText();
    if (Graphic* hint = placeholder.get()) hint->setEnabled(text.empty());
}

void InputField::changed(const std::string& before) {
    if (text == before) return;
    // Refreshed first, so listeners find the shown text and placeholder already up to date.
    refresh();
    onValueChanged.invoke(runtime().log(), text);
}

}  // namespace sanctuary
