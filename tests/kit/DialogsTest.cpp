/*
 * Checks the confirmation and name-prompt dialogs, each shown over a parent and listed in a
 * registry of open dialogs. Helpers walk the parent's tree. The parent's last child is an owner
 * whose first child is the floating panel, and the panel's first child is the dialog card. The
 * card holds buttons, found by accessible title, and in a prompt a text field. Tests answer by
 * calling onClick, sending key presses or pressing outside, and record each callback as a string.
 * They check layout numbers, painting through a recording context, and that callbacks and
 * registries stay right when a dialog is answered, replaced, or loses its parent.
 */
#include "kit/Buttons.h"
#include "kit/Dialogs.h"
#include "kit/FloatingPanel.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Depth-first search returning the first button whose accessible title matches; other components
// with that title are searched through but never returned.
juce::Component* findTitled (juce::Component& root, const juce::String& title)
{
    for (auto* child : root.getChildren())
    {
        if (child->getTitle() == title && dynamic_cast<juce::Button*> (child) != nullptr)
            return child;
        if (auto* found = findTitled (*child, title))
            return found;
    }
    return nullptr;
}

// Throws rather than returning null, so a missing button fails the test with its title named.
juce::Button& button (juce::Component& root, const juce::String& title)
{
    auto* found = dynamic_cast<juce::Button*> (findTitled (root, title));
    if (found == nullptr)
        throw std::runtime_error ("no button " + title.toStdString());
    return *found;
}

FloatingPanel& panelOf (juce::Component& parent)
{
    // Takes the parent's last child, the newest owner, so after a callback opens a second dialog
    // this reaches the new one.
    auto* owner = parent.getChildComponent (parent.getNumChildComponents() - 1);
    return *dynamic_cast<FloatingPanel*> (owner->getChildComponent (0));
}

juce::Component& contentOf (juce::Component& parent) { return *panelOf (parent).getChildComponent (0); }

juce::TextEditor& fieldOf (juce::Component& parent)
{
    for (auto* child : contentOf (parent).getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return *editor;
    // Reached when the card holds no text editor, as in a confirmation.
    throw std::runtime_error ("no field");
}

// Calls onClick directly, so the answer runs at once with no mouse events.
void click (juce::Button& b) { b.onClick(); }
} // namespace

class DialogTest : public KitTest
{
protected:
    juce::Component parent;
    std::vector<juce::String> calls;

    // Centred cards land at offsets derived from this size, for example (1368 - 420) / 2 = 474.
    DialogTest() { parent.setBounds (0, 0, 1368, 904); }

    ~DialogTest() override
    {
        // Dismisses leftovers one by one, so no dialog outlives the fixture's parent.
        while (! openConfirmDialogs().isEmpty())
            panelOf (parent).dismiss();
        while (! openNamePrompts().isEmpty())
            panelOf (parent).dismiss();
    }

    std::function<void()> record (const char* what)
    {
        return [this, what] { calls.push_back (what); };
    }

    void showConfirm (ConfirmDialog::Config config)
    {
        // Each answer records its own name, so tests compare the exact sequence of answers.
        ConfirmDialog::show (parent, std::move (config), record ("confirm"), record ("cancel"), record ("alternative"));
    }

    static ConfirmDialog::Config fullConfig()
    {
        ConfirmDialog::Config config;
        config.title = "Unsaved changes";
        config.message = "Save the current preset first?";
        config.confirmLabel = "Discard";
        config.alternativeLabel = "Save As";
        config.tone = 1;
        config.checkboxLabel = "Don't show again";
        return config;
    }

    void showPrompt (const juce::String& initial, const juce::String& message = "Name your preset")
    {
        NamePromptDialog::Config config;
        config.title = "Save preset";
        config.message = message;
        config.initialText = initial;
        config.accessibleTitle = "Save preset dialog";
        // Accept records the name it was given, so any trimming shows in the string.
        NamePromptDialog::show (parent, config, [this] (juce::String name) { calls.push_back ("accept:" + name); },
                                record ("cancel"));
    }
};

TEST_F (DialogTest, ConfirmationLayoutAtThePreferredSize)
{
    showConfirm (fullConfig());
    ASSERT_EQ (openConfirmDialogs().size(), 1);
    EXPECT_EQ (panelOf (parent).getTitle(), "Confirmation dialog");
    auto& content = contentOf (parent);
    // A centred 420 × 252 card: (1368 - 420) / 2 = 474 and (904 - 252) / 2 = 326.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (474, 326, 420, 252));
    // Buttons sit 16 px from the right and bottom (420 - 16 - 104 = 300, 252 - 16 - 44 = 192),
    // each next one 8 px further left: 188, then 76.
    EXPECT_EQ (button (content, "Discard").getBounds(), juce::Rectangle<int> (300, 192, 104, 44));
    EXPECT_EQ (button (content, "Save As").getBounds(), juce::Rectangle<int> (188, 192, 104, 44));
    EXPECT_EQ (button (content, "Cancel").getBounds(), juce::Rectangle<int> (76, 192, 104, 44));
    // The checkbox spans the card less its 16 px margins: 420 - 32 = 388.
    EXPECT_EQ (button (content, "Don't show again").getBounds(), juce::Rectangle<int> (16, 140, 388, 44));
    EXPECT_TRUE (button (content, "Save As").isVisible());
    EXPECT_EQ (dynamic_cast<CommandButton&> (button (content, "Discard")).getVariant(), 2); // danger-styled
}

TEST_F (DialogTest, PlainConfirmationHidesTheOptionalParts)
{
    ConfirmDialog::Config config;
    config.title = "Clear pattern?";
    showConfirm (config);
    auto& content = contentOf (parent);
    EXPECT_EQ (button (content, "Confirm").getBounds(), juce::Rectangle<int> (300, 192, 104, 44));
    EXPECT_EQ (button (content, "Cancel").getBounds(), juce::Rectangle<int> (188, 192, 104, 44));
    EXPECT_EQ (dynamic_cast<CommandButton&> (button (content, "Confirm")).getVariant(), 0);
    int hidden = 0;
    for (auto* child : content.getChildren())
        hidden += child->isVisible() ? 0 : 1;
    // With no alternative or checkbox label, those two stay as hidden children.
    EXPECT_EQ (hidden, 2); // alternative and check box
}

TEST_F (DialogTest, WideLabelsWidenTheirButtons)
{
    ConfirmDialog::Config config;
    config.confirmLabel = "Load the initial preset now";
    showConfirm (config);
    const auto expected = static_cast<int> (std::ceil (fontFor (9).getStringWidthFloat (config.confirmLabel))) + 32;
    // A label wider than the 104 px minimum gets its ceiled text width plus 32 px.
    EXPECT_EQ (button (contentOf (parent), config.confirmLabel).getWidth(), std::max (104, expected));
}

TEST_F (DialogTest, OutsidePressCancelsOnceAndEmptiesTheRegistry)
{
    showConfirm (fullConfig());
    // (5, 5) lies outside the centred card, so the press counts as outside.
    SyntheticMouse (panelOf (parent)).down ({ 5.0f, 5.0f });
    EXPECT_EQ (calls, std::vector<juce::String> { "cancel" });
    EXPECT_TRUE (openConfirmDialogs().isEmpty());
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    // Cancelling also removes the owner from the parent and ends modality.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (DialogTest, CheckboxIsReportedBeforeConfirmAndNeverOnOtherAnswers)
{
    struct Case
    {
        const char* answer;
        bool checked;
        bool withLabel;
        std::vector<juce::String> expected;
    };
    // The checkbox is reported, before confirm, only when a labelled dialog is confirmed; other
    // answers and a missing label never report it.
    const Case cases[] = {
        { "Discard", true, true, { "checkbox:1", "confirm" } },
        { "Discard", false, true, { "checkbox:0", "confirm" } },
        { "Cancel", true, true, { "cancel" } },
        { "Save As", true, true, { "alternative" } },
        { "Discard", true, false, { "confirm" } }, // no label: never told
    };
    for (const auto& c : cases)
    {
        calls.clear();
        auto config = fullConfig();
        if (! c.withLabel)
            config.checkboxLabel = {};
        config.checkboxInitiallyOn = c.checked;
        config.onCheckboxConfirmed = [this] (bool on) { calls.push_back ("checkbox:" + juce::String (on ? 1 : 0)); };
        showConfirm (config);
        // Each case answers its own dialog, which must be gone before the next case opens another.
        click (button (contentOf (parent), c.answer));
        EXPECT_EQ (calls, c.expected) << c.answer;
        EXPECT_TRUE (openConfirmDialogs().isEmpty());
    }
}

TEST_F (DialogTest, ReturnConfirmsEscapeCancelsAndAnswersAreFinal)
{
    showConfirm (fullConfig());
    auto& content = contentOf (parent);
    // Return is consumed by the card and confirms.
    EXPECT_TRUE (content.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (calls, std::vector<juce::String> { "confirm" });

    calls.clear();
    showConfirm (fullConfig());
    // The card passes Escape up, and the panel handles it as cancel.
    EXPECT_FALSE (contentOf (parent).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (panelOf (parent).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (calls, std::vector<juce::String> { "cancel" });
    EXPECT_TRUE (openConfirmDialogs().isEmpty());
}

TEST_F (DialogTest, ACallbackMayOpenTheNextDialog)
{
    ConfirmDialog::Config first;
    first.title = "Load init preset?";
    ConfirmDialog::show (parent, first, [this]
    {
        // Runs inside the confirm callback: the first dialog has already left the registry, so the
        // second becomes the only one.
        EXPECT_TRUE (openConfirmDialogs().isEmpty()); // the first is already gone
        ConfirmDialog::Config second;
        second.title = "Really?";
        showConfirm (second);
    }, {}, {});
    click (button (contentOf (parent), "Confirm"));
    ASSERT_EQ (openConfirmDialogs().size(), 1);
    EXPECT_EQ (parent.getNumChildComponents(), 1);
    // The replacement is modal, with one owner under the parent.
    EXPECT_TRUE (panelOf (parent).isCurrentlyModal (false));
    click (button (contentOf (parent), "Cancel"));
    EXPECT_EQ (calls, std::vector<juce::String> { "cancel" });
}

TEST_F (DialogTest, DestructiveToneDrawsTheWarningAndMovesTheMessage)
{
    const auto messageStart = [this] (int tone)
    {
        auto config = fullConfig();
        config.tone = tone;
        showConfirm (config);
        auto& content = contentOf (parent);
        RecordingContext context;
        juce::Graphics g (context);
        content.paint (g);
        float left = 1.0e6f;
        // The leftmost primary-colour glyph between y 48 and 140, the message band, marks where
        // the message starts.
        for (const auto& glyph : context.glyphs())
            if (glyph.colour() == currentTheme().colour (ColourRole::textPrimary)
                && glyph.transform.getTranslationY() > 48.0f && glyph.transform.getTranslationY() < 140.0f)
                left = std::min (left, glyph.transform.getTranslationX());
        const auto fills = context.fills();
        // The warning colour appearing in any fill shows the warning was drawn.
        const auto warned = std::any_of (fills.begin(), fills.end(), [] (const RecordedOp& op)
                                         { return op.isColour() && op.colour() == currentTheme().colour (ColourRole::semanticWarn); });
        // Dismissed so the next call's panelOf finds its own dialog.
        panelOf (parent).dismiss();
        return std::make_pair (left, warned);
    };
    const auto [plainLeft, plainWarned] = messageStart (0);
    const auto [warnLeft, warnWarned] = messageStart (1);
    EXPECT_FALSE (plainWarned);
    EXPECT_TRUE (warnWarned);
    // The warning shifts the message right by 22 px.
    EXPECT_NEAR (warnLeft - plainLeft, 22.0f, 0.5f);
}

TEST_F (DialogTest, ParentDestroyedWhileOpenRunsNoCallbackAndFreesTheOwner)
{
    auto doomed = std::make_unique<juce::Component>();
    doomed->setBounds (0, 0, 800, 600);
    ConfirmDialog::show (*doomed, fullConfig(), record ("confirm"), record ("cancel"), record ("alternative"));
    NamePromptDialog::show (*doomed, {}, [this] (juce::String) { calls.push_back ("accept"); }, record ("cancel"));
    juce::Component::SafePointer<juce::Component> confirmOwner (openConfirmDialogs().getFirst());
    juce::Component::SafePointer<juce::Component> promptOwner (openNamePrompts().getFirst());

    // Destroying the parent empties both registries at once, while the owners are deleted later,
    // hence the pump below.
    doomed.reset();
    EXPECT_TRUE (openConfirmDialogs().isEmpty());
    EXPECT_TRUE (openNamePrompts().isEmpty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return confirmOwner == nullptr && promptOwner == nullptr; }))
        << "the dialogs' windows were never deleted";
    // No answer may come from the dialogs that went: a fixed time on purpose.
    pump (50);
    EXPECT_TRUE (calls.empty());
}

TEST_F (DialogTest, NamePromptLayoutWithAndWithoutAMessage)
{
    showPrompt ("Bass");
    EXPECT_EQ (panelOf (parent).getTitle(), "Save preset dialog");
    auto& content = contentOf (parent);
    // A message line makes the card taller, so the buttons keep their height
    // and stand clear of the field.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (474, 352, 420, 200));
    // With a message the field starts at y 84 against 60 without it; buttons stay 16 px above the
    // bottom (200 - 16 - 44 = 140), leaving 140 - 132 = 8 px under the field.
    EXPECT_EQ (fieldOf (parent).getBounds(), juce::Rectangle<int> (16, 84, 388, 48));
    EXPECT_EQ (button (content, "Save").getBounds(), juce::Rectangle<int> (300, 140, 104, 44));
    EXPECT_EQ (button (content, "Cancel").getBounds(), juce::Rectangle<int> (188, 140, 104, 44));
    click (button (content, "Cancel"));

    showPrompt ("Bass", {});
    // (904 - 180) / 2 = 362; the buttons sit at 180 - 16 - 44 = 120, which is 12 px below the
    // field's bottom at 108.
    EXPECT_EQ (contentOf (parent).getBounds(), juce::Rectangle<int> (474, 362, 420, 180));
    EXPECT_EQ (fieldOf (parent).getBounds(), juce::Rectangle<int> (16, 60, 388, 48));
    EXPECT_EQ (button (contentOf (parent), "Save").getBounds(), juce::Rectangle<int> (300, 120, 104, 44));
}

TEST_F (DialogTest, ButtonsNeverTouchTheNameFieldAndSayTheirTextOnce)
{
    // A card squeezed below its preferred height still keeps the gap.
    showPrompt ("Bass");
    auto& content = contentOf (parent);
    // Down to 160 px tall, the Save button stays at least 8 px below the field.
    for (const auto height : { 200, 180, 160 })
    {
        content.setSize (420, height);
        EXPECT_GE (button (content, "Save").getY() - fieldOf (parent).getBottom(), 8) << height;
    }
    click (button (content, "Cancel"));

    // Each confirmation button draws its text once, in its own colour.
    showConfirm (fullConfig());
    for (const auto* title : { "Discard", "Save As", "Cancel" })
    {
        auto& b = button (contentOf (parent), title);
        RecordingContext context;
        juce::Graphics g (context);
        b.paintEntireComponent (g, true);
        // Spaces draw no glyph, so one glyph per non-space character means the text is drawn once.
        EXPECT_EQ (context.glyphs().size(), (size_t) juce::String (title).removeCharacters (" ").length()) << title;
    }
}

TEST_F (DialogTest, NamePromptTrimsAndRefusesBlankNames)
{
    showPrompt ("   ");
    auto& content = contentOf (parent);
    auto& accept = button (content, "Save");
    // A name of only spaces leaves Save disabled.
    EXPECT_FALSE (accept.isEnabled());
    // Return is consumed, yet it accepts nothing while the name is blank.
    EXPECT_TRUE (content.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (openNamePrompts().size(), 1);

    fieldOf (parent).setText ("  Night Bass  ", true);
    EXPECT_TRUE (pumpUntil ([&] { return accept.isEnabled(); })); // change messages arrive asynchronously
    fieldOf (parent).setText ("\t ", true);
    EXPECT_TRUE (pumpUntil ([&] { return ! accept.isEnabled(); }));
    fieldOf (parent).setText ("  Night Bass  ", true);
    EXPECT_TRUE (content.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The accepted name arrives trimmed.
    EXPECT_EQ (calls, std::vector<juce::String> { "accept:Night Bass" });
    EXPECT_TRUE (openNamePrompts().isEmpty());

    calls.clear();
    showPrompt ("Keep");
    // Escape on the card cancels the prompt, unlike the confirmation, where the panel takes it.
    EXPECT_TRUE (contentOf (parent).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (calls, std::vector<juce::String> { "cancel" });
    EXPECT_TRUE (openNamePrompts().isEmpty());
}

} // namespace skelda::widgets::test
