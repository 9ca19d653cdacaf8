// A bare floating panel (preferred size, none), confirmation dialogs (plain, destructive with an alternative and a check
// box, a long message) and the name prompt (with and without its message,
// blank), each over a small stand-in for the editor, after the fade-in.
#include "tools/gallery/Gallery.h"

#include "kit/Dialogs.h"
#include "kit/FloatingPanel.h"
#include "kit/SectionFrame.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// Something for the backdrop to dim: a canvas with two cards and text.
class FakeEditor final : public juce::Component
{
public:
    // Two 296-wide cards with 16 margins fill the width exactly: 16 + 296 + 16 + 296 + 16 = 640.
    // Their height plus margins fills 400: 16 + 368 + 16.
    FakeEditor() { setSize (640, 400); }

    void paint (juce::Graphics& g) override
    {
        const auto& theme = sw::currentTheme();
        g.fillAll (theme.colour (sw::ColourRole::surfaceBase));
        sw::paintSurface (g, { 16.0f, 16.0f, 296.0f, 368.0f }, sw::SurfaceRole::surfaceCard, -1.0f, -1.0f);
        sw::paintSurface (g, { 328.0f, 16.0f, 296.0f, 368.0f }, sw::SurfaceRole::surfaceCard, -1.0f, -1.0f);
        sw::drawText (g, 1, "Oscillator", { 32.0f, 28.0f, 260.0f, 24.0f }, theme.colour (sw::ColourRole::textPrimary),
                      juce::Justification::centredLeft);
        sw::drawText (g, 1, "Filter", { 344.0f, 28.0f, 260.0f, 24.0f }, theme.colour (sw::ColourRole::textPrimary),
                      juce::Justification::centredLeft);
    }
};

// Where the animator would be after the fade-in.
void finishAnimations() { juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true); }

// The sheet keeps the editor and returns it, and each dialog is then shown over it.
FakeEditor& stage (Sheet& sheet, const juce::String& caption)
{
    return sheet.widget (caption, std::make_unique<FakeEditor>());
}

// A stand-in for a panel's content: its bounds, outlined.
class Outline final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        // The focus border at half alpha, so the content's bounds stand out from the panel's own
        // edges.
        g.setColour (sw::currentTheme().colour (sw::ColourRole::borderFocus).withAlpha (0.5f));
        g.drawRect (getLocalBounds(), 1);
        sw::drawText (g, 4, "content", getLocalBounds().toFloat(), sw::currentTheme().colour (sw::ColourRole::textMuted),
                      juce::Justification::centred);
    }
};

// The stand-in editor with a panel of its own, open over it.
class PanelHost final : public juce::Component
{
public:
    PanelHost (int preferredWidth, int preferredHeight)
    {
        setSize (640, 400);
        // The backdrop fills the host and sits below the panel, which is added after it.
        addAndMakeVisible (backdrop);
        backdrop.setBounds (getLocalBounds());
        // The panel is added hidden. present() is called last, after its content and preferred
        // size are set.
        addChildComponent (panel);
        panel.setContent (&content);
        panel.setPreferredSize (preferredWidth, preferredHeight);
        panel.present();
    }

private:
    FakeEditor backdrop;
    Outline content;
    // Members are destroyed in reverse order, so the panel goes before the content it points to.
    sw::FloatingPanel panel;
};

void buildDialogSheet (Sheet& sheet)
{
    sheet.section ("Floating panel", 656, 400);
    sheet.widget ("preferred size 300 x 160", std::make_unique<PanelHost> (300, 160));
    // A preferred size of 0 x 0 falls back to the inset area, as the caption says.
    sheet.widget ("no preferred size: the inset area", std::make_unique<PanelHost> (0, 0));

    sheet.section ("Confirmation dialog", 656, 400);

    sw::ConfirmDialog::Config plain;
    plain.title = "Clear pattern?";
    plain.message = "All 16 steps of the pattern are cleared.";
    plain.confirmLabel = "Clear";
    // The three empty callbacks mean a button press does nothing here.
    sw::ConfirmDialog::show (stage (sheet, "plain"), plain, {}, {}, {});

    sw::ConfirmDialog::Config unsaved;
    unsaved.title = "Unsaved changes";
    unsaved.message = "The current preset has changes that are not saved. Loading another preset discards them.";
    unsaved.confirmLabel = "Discard";
    unsaved.alternativeLabel = "Save As";
    unsaved.tone = 1;
    unsaved.checkboxLabel = "Don't show again";
    unsaved.checkboxInitiallyOn = true;
    sw::ConfirmDialog::show (stage (sheet, "destructive, alternative, check box on"), unsaved, {}, {}, {});

    sw::ConfirmDialog::Config wordy;
    wordy.title = "Load init preset?";
    // 46 characters repeated 8 times gives 368 characters, enough to reach the five-line limit the
    // caption names.
    wordy.message = juce::String::repeatedString ("Every parameter returns to its initial value. ", 8);
    wordy.confirmLabel = "Load Init";
    wordy.checkboxLabel = "Don't show again";
    sw::ConfirmDialog::show (stage (sheet, "long message (five lines at most), check box off"), wordy, {}, {}, {});

    sheet.section ("Name prompt", 656, 400);
    sw::NamePromptDialog::Config save;
    save.title = "Save preset";
    save.message = "Name your preset";
    save.initialText = "Rubber Floor";
    save.accessibleTitle = "Save preset dialog";
    sw::NamePromptDialog::show (stage (sheet, "with message"), save, {}, {});

    auto bare = save;
    bare.message = {};
    sw::NamePromptDialog::show (stage (sheet, "without message"), bare, {}, {});

    auto blank = save;
    // A whitespace-only name, so the dialog shows with Save disabled.
    blank.initialText = "   ";
    sw::NamePromptDialog::show (stage (sheet, "blank name: Save disabled"), blank, {}, {});

    // Runs after every dialog is shown. The `true` argument moves each animated component to its
    // final position, so the sheet shows the state after the fade-in.
    finishAnimations();
}

const SheetRegistration dialogSheet { "dialogs", "Dialogs", buildDialogSheet };
} // namespace
} // namespace velmora::gallery
