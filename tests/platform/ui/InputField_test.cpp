/*
 * Exercises a text input field through taps, typed text, calls by path and a runner script,
 * checking its focus, stored text, displayed text and events. Each test builds a World and then a
 * Form in it, whose listeners log each reported change and each ended edit in order. Text given to
 * typeText is checked after a step, while typeIntoPath and clickPath are checked straight after
 * the call. Focus decides the outcome throughout: it must be gained before text is accepted, and
 * losing it ends the edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/runner/ScriptPlayer.h"
#include "platform/runner/SceneDump.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A canvas with an input field (its text shown by a child Text) and a button beside it.
struct Form {
    explicit Form(World& w) {
        setScreen(w);
        Canvas& canvas = makeCanvas(w);
        Entity& e = box(w, "Password", canvas.entity(), {0, 0, 300, 50});
        field = &e.addComponent<InputField>();
        shown = &box(w, "Text", e, {0, 0, 300, 50}, false).addComponent<Text>();
        hint = &box(w, "Placeholder", e, {0, 0, 300, 50}, false).addComponent<Text>();
        field->textComponent = shown;
        field->placeholder = hint;
        // Both listeners capture this, so a Form has to stay where it was built; the tokens are
        // kept for the destructor.
        changeToken = field->onValueChanged.addListener([this](const std::string& t) { changes.push_back(t); });
        endToken = field->onEndEdit.addListener([this](const std::string& t) { ends.push_back(t); });
        countingButton(w, "Submit", canvas.entity(), {400, 0, 100, 50}, submits);
    }
    // The world outlives the form and still ends a running edit when it shuts down.
    ~Form() {
        // A listener left in place would push into vectors that no longer exist once the form is
        // gone.
        field->onValueChanged.removeListener(changeToken);
        field->onEndEdit.removeListener(endToken);
    }
    EventToken changeToken, endToken;
    InputField* field;
    Text* shown;
    Text* hint;
    std::vector<std::string> changes, ends;
    int submits = 0;
};

}  // namespace

TEST(InputField, TapFocusesTypingArrivesAndPasswordsShowMasked) {
    World w;
    Form form(w);
    form.field->contentType = InputField::ContentType::Password;
    EventSystem& events = w.engine().eventSystem();

    // Typing before the field has focus goes nowhere.
    events.typeText("lost");
    // Without this step the empty text could merely mean that the input had not been processed
    // yet.
    w.step();
    EXPECT_EQ(form.field->text, "");
    EXPECT_TRUE(form.hint->enabled());

    tap(w, 0, {10, 10});
    EXPECT_TRUE(form.field->isFocused());
    events.typeText("h\xC3\xA9llo");  // five characters, one of them two bytes
    w.step();
    EXPECT_EQ(form.field->text, "h\xC3\xA9llo");
    // Six bytes give five stars, because masking counts characters.
    EXPECT_EQ(form.shown->text, "*****");
    EXPECT_FALSE(form.hint->enabled());
    // One typeText call is reported as one change, not one per character.
    EXPECT_EQ(form.changes, (std::vector<std::string>{"h\xC3\xA9llo"}));

    // The password never reaches a dump: the field's own text is written empty.
    const std::string dump = SceneDump::write(w.engine());
    // Searching for the plain ASCII tail would find a leak even if the dump wrote the accented
    // letter in an escaped form.
    EXPECT_EQ(dump.find("llo"), std::string::npos);
    EXPECT_NE(dump.find("*****"), std::string::npos);

    // Pressing the button ends the edit (with the real text) before the click runs.
    tap(w, 0, {450, 10});
    EXPECT_FALSE(form.field->isFocused());
    EXPECT_EQ(form.ends, (std::vector<std::string>{"h\xC3\xA9llo"}));
    EXPECT_EQ(form.submits, 1);
    events.typeText("more");
    w.step();
    EXPECT_EQ(form.field->text, "h\xC3\xA9llo");
}

TEST(InputField, TypedTextIsCleanedAndLimited) {
    // In the malformed row, C3 has no continuation byte, so it goes but the bracket after it
    // stays; FF is never valid, E2 82 is cut short by the b, and ED A0 80 encodes a surrogate.
    // What remains is "a(b".
    struct Case {
        const char* what;
        int limit;
        std::string start, typed, expected;
        bool stillFocused;
    } cases[] = {
        {"plain", 0, "", "abc", "abc", true},
        {"limit counts characters, not bytes", 3, "", "\xC3\xA9\xC3\xA9xyz", "\xC3\xA9\xC3\xA9x", true},
        {"backspace erases a whole character", 0, "a\xC3\xA9", "\b\bb", "b", true},
        {"backspace on empty text", 0, "", "\b\b", "", true},
        {"control characters dropped", 0, "", "a\tb\x1b\x7f" "c", "abc", true},
        {"malformed UTF-8 dropped", 0, "", "a\xC3(\xFF\xE2\x82" "b\xED\xA0\x80", "a(b", true},
        {"overlong form dropped", 0, "", "\xC0\xAF" "x", "x", true},
        {"return ends the edit, the rest is dropped", 0, "", "ok\nnext", "ok", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Form form(w);
        form.field->characterLimit = c.limit;
        form.field->setText(c.start);
        // Drops whatever setText reported, so that the count below covers the typing alone.
        form.changes.clear();
        form.field->activateInputField();
        ASSERT_TRUE(form.field->isFocused());
        w.engine().eventSystem().typeText(c.typed);
        w.step();
        EXPECT_EQ(form.field->text, c.expected);
        EXPECT_EQ(form.shown->text, c.expected);
        EXPECT_EQ(form.field->isFocused(), c.stillFocused);
        // However many edits one call makes, they count as one change: two backspaces and a letter
        // turn the second row's start into "b" with a single report. If the text ends as it began,
        // as with backspaces on an empty field, there is none.
        EXPECT_EQ(form.changes.size(), c.start == c.expected ? 0u : 1u);
        EXPECT_EQ(form.ends.size(), c.stillFocused ? 0u : 1u);
    }
}

TEST(InputField, TypeIntoPathForTheRunner) {
    World w;
    Form form(w);
    EventSystem& events = w.engine().eventSystem();
    std::string why;
    // No step follows: the call focuses the field and enters the text before it returns.
    ASSERT_TRUE(events.typeIntoPath("Canvas/Password", "a@b.c", &why)) << why;
    EXPECT_EQ(form.field->text, "a@b.c");
    EXPECT_TRUE(form.field->isFocused());
    // Clicking the button by path moves the selection, as a tap would.
    ASSERT_TRUE(events.clickPath("Canvas/Submit", &why)) << why;
    EXPECT_EQ(form.ends, (std::vector<std::string>{"a@b.c"}));
    EXPECT_EQ(form.submits, 1);

    // A refused call returns false and puts the reason, with the path in quotes, into why.
    EXPECT_FALSE(events.typeIntoPath("Canvas/Submit", "x", &why));
    EXPECT_EQ(why, "\"Canvas/Submit\" has no InputField");
    form.field->interactable = false;
    EXPECT_FALSE(events.typeIntoPath("Canvas/Password", "x", &why));
    EXPECT_EQ(why, "the InputField of \"Canvas/Password\" is not interactable");
    // A field that cannot be used is not focused by a tap either.
    tap(w, 0, {10, 10});
    EXPECT_FALSE(form.field->isFocused());
    EXPECT_EQ(form.field->text, "a@b.c");

    // The runner's script types through the same path.
    form.field->interactable = true;
    ScriptPlayer script(w.engine(), R"({"at": 0, "type": {"field": "Canvas/Password", "text": "!"}})", "typing.jsonl");
    script.attach();
    w.step();
    EXPECT_EQ(form.field->text, "a@b.c!");
    EXPECT_EQ(script.failures(), 0);
}

TEST(InputField, LosingTheObjectEndsTheEdit) {
    World w;
    Form form(w);
    form.field->activateInputField();
    // Setting the text during an edit does not end it; the end event below carries this newer
    // value.
    form.field->setText("abc");
    // Deactivation takes effect within the call: the edit ends and the selection is cleared
    // without a step, so the event system no longer points at the inactive object.
    form.field->entity().setActive(false);
    EXPECT_FALSE(form.field->isFocused());
    EXPECT_EQ(form.ends, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(w.engine().eventSystem().selected(), nullptr);
}
