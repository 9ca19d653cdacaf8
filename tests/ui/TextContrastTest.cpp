// Every text the editor draws, on every page and in every built-in theme
// variant, against what it is drawn on, read from the rendered pixels: a new
// text, page state or theme cannot slip under the readable minimum.
//
// Left out: texts of disabled controls (the control or a parent disabled).
// No decorative mark needs leaving out: every text the pages draw is read.

#include "support/EditorFixture.h"
#include "support/TextContrast.h"
#include "support/ThemeVariants.h"

#include "kit/DepthSliderItem.h"
#include "kit/ReadableColour.h"
#include "kit/SurfaceState.h"
#include "kit/support/ComponentSearch.h"
#include "kit/support/PixelProbes.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/Typography.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MacrosSlideOut.h"

#include <algorithm>
#include <functional>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

namespace velmora::test
{
namespace
{
struct EditorPageState
{
    const char* name;
    ui::MainPage page;
    bool editingTargets;
};

constexpr EditorPageState kEditorPageStates[] = {
    { "Sound", ui::MainPage::sound, false },
    { "Perform", ui::MainPage::perform, false },
    { "Perform editing targets", ui::MainPage::perform, true },
    { "Pattern", ui::MainPage::pattern, false },
    { "Effects", ui::MainPage::effects, false },
    { "Matrix", ui::MainPage::matrix, false },
};

// "'02' 1.4:1 on phaseMatrix dark (RoutingRow in 'Modulation route 2', #3A424B
// at 1.00 = #3A424B on #1A2230 at 33 245 10 7)": enough to find the text and
// the colour it was given.
std::string describeRun (const TextRun& run, const juce::String& variant)
{
    std::ostringstream line;
    line << "'" << run.text << "' " << std::fixed << std::setprecision (1) << run.contrast << ":1 on " << variant
         << " (" << describeOwner (run.owner) << ", #" << run.ink.toDisplayString (false) << " at "
         << std::setprecision (2) << run.opacity << " = #" << run.foreground.toDisplayString (false) << " on #"
         << run.background.toDisplayString (false) << " at " << run.box.toNearestInt().toString() << ")";
    return line.str();
}

std::string reportOf (const std::map<std::string, juce::StringArray>& failures)
{
    std::ostringstream report;
    for (const auto& [failure, where] : failures)
        report << "\n  " << failure << " [" << where.joinIntoString (", ") << "]";
    return report.str();
}

// The state a person's hand puts a button in: the pointer over it, or the
// button held down under it.
struct HandState
{
    const char* name;
    juce::Button::ButtonState state;
};

constexpr HandState kHandStates[] = {
    { "hovered", juce::Button::buttonOver },
    { "pressed", juce::Button::buttonDown },
};

// The button a text belongs to, when it lies on one.
const juce::Button* buttonOf (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* button = dynamic_cast<const juce::Button*> (c))
            return button;
    return nullptr;
}

// Every visible, enabled button under the root (the editor is not on the
// screen, so "showing" means visible up to the root).
void collectShownButtons (juce::Component& root, std::vector<juce::Button*>& buttons)
{
    for (auto* child : root.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isEnabled())
            buttons.push_back (button);
        collectShownButtons (*child, buttons);
    }
}

// A popup menu's rows as the editor's look-and-feel draws them (a menu
// cannot be shown without a display): a section header, an item, the item
// under the pointer, a ticked one, and the depth row of a modulated
// control's menu.
class MenuRows : public juce::Component
{
public:
    explicit MenuRows (juce::LookAndFeel& lookAndFeel)
    {
        setLookAndFeel (&lookAndFeel);
        depthRow.setBounds (0, 4 * kRowHeight, 200, 24);
        addAndMakeVisible (depthRow);
        setSize (200, 4 * kRowHeight + 24);
    }
    ~MenuRows() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        auto& lf = getLookAndFeel();
        const juce::PopupMenu::Options options;
        lf.drawPopupMenuBackgroundWithOptions (g, getWidth(), getHeight(), options);
        lf.drawPopupMenuSectionHeaderWithOptions (g, row (0), "Assign LFO 1", options);
        juce::PopupMenu::Item item ("Browse presets");
        lf.drawPopupMenuItemWithOptions (g, row (1), false, item, options);
        item.text = "Capture A";
        lf.drawPopupMenuItemWithOptions (g, row (2), true, item, options);
        item.text = "Unassigned";
        item.isTicked = true;
        lf.drawPopupMenuItemWithOptions (g, row (3), false, item, options);
    }

private:
    static constexpr int kRowHeight = 28;
    juce::Rectangle<int> row (int index) const { return { 0, index * kRowHeight, getWidth(), kRowHeight }; }

    skelda::widgets::DepthSliderItem depthRow { juce::Colour (0xff55b9ff), 0.4f, nullptr, nullptr, nullptr };
};

class TextContrastTest : public ThemedEditorTest
{
protected:
    void setUnits (const juce::String& id, float value) { ui::setParameterFromUnits (processor.parameters, id, value); }

    void routeSlot (int slot, int source, std::initializer_list<std::pair<const char*, float>> targets)
    {
        setUnits (ui::matrix::slotSourceParamId (slot), (float) source);
        int target = 1;
        for (const auto& [parameterId, depth] : targets)
        {
            setUnits (ui::matrix::targetDestParamId (slot, target), (float) modDestinationForParamId (parameterId));
            setUnits (ui::matrix::targetDepthParamId (slot, target), depth);
            ++target;
        }
    }

    // Every kind of route the pages show: active matrix routes on a knob,
    // the envelopes and the drift; an incomplete slot; an empty slot that
    // keeps a mode; a macro route with its macro up. Matrix slots 5 to 8 stay
    // empty, as most of them are in a preset.
    void routeEveryKind()
    {
        for (int slot = 1; slot <= ui::matrix::kNumRouteSlots; ++slot)
        {
            setUnits (ui::matrix::slotSourceParamId (slot), 0.0f);
            for (int target = 1; target <= ui::matrix::kNumRouteTargets; ++target)
            {
                setUnits (ui::matrix::targetDestParamId (slot, target), 0.0f);
                setUnits (ui::matrix::targetDepthParamId (slot, target), 0.0f);
            }
        }
        routeSlot (1, 5, { { "filterCutoff", 0.5f }, { "oscDrift", 0.4f } });      // LFO 1
        routeSlot (2, 1, { { "ampDecay", -0.3f }, { "osc1DcwSustain", 0.25f } }); // velocity
        routeSlot (3, 2, {});                                                     // key, nowhere yet
        setUnits ("matrix4Mode", 1.0f);
        setUnits ("macro1Target1Dest", (float) modDestinationForParamId ("filterReso"));
        setUnits ("macro1Target1Depth", 0.6f);
        setUnits ("macro1Value", 0.4f);
    }

    // Cards in both of their looks: the LFO on (its tier's own alphas) next
    // to oscillator B, sub and noise off, as the first preset has them; the
    // sequencer on, so that the Perform page's RETRIG is in use.
    void setCardStates()
    {
        setUnits ("lfo1Depth", 0.5f);
        setUnits ("performMode", 1.0f);
    }

    // A wave with a pulse width, chosen while oscillator B is off: the
    // field then takes its look from the wave, not from the power state.
    void choosePulseWaveOnTheOffOscillator()
    {
        ASSERT_LE (processor.parameters.getRawParameterValue ("osc2Level")->load(), -90.0f);
        setUnits ("osc2Wave", 1.0f); // square
        settle();
    }

    // The editor at its design size on the Main page, with every kind of
    // route and both looks of the cards.
    void openOnEveryKindOfRoute()
    {
        routeEveryKind();
        setCardStates();
        home.writeSettings ({ { "activePage", 0 } });
        openEditor().setSize (ui::Editor::designWidth, ui::Editor::designHeight);
        settle();
    }

    void chooseTheme (const juce::String& id, bool dark)
    {
        editor->getSettingsPanel().onThemeChosen (id);
        editor->getSettingsPanel().onAppearanceModeChosen (dark ? "dark" : "light");
    }

    void showState (const EditorPageState& state)
    {
        editor->setActivePage (state.page);
        auto& perform = *editor->getWorkspaceHost()->getPageComponent (ui::MainPage::perform);
        if (dynamic_cast<ui::widgets::MacrosSlideOut&> (perform).isEditingTargets() != state.editingTargets)
        {
            auto* toggle = skelda::widgets::test::findByTitle (perform, "Show macro target editing");
            dynamic_cast<juce::Button&> (*toggle).onClick();
        }
        settle();
    }
};

TEST_F (TextContrastTest, EveryTextReadsOnEveryPageInEveryBuiltInTheme)
{
    openOnEveryKindOfRoute();
    choosePulseWaveOnTheOffOscillator();

    // A text that fails on several pages (the header's, the footer's) is
    // reported once, with the pages it fails on.
    std::map<std::string, juce::StringArray> failures;
    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto dark : { true, false })
        {
            const auto variant = juce::String (theme.id) + (dark ? " dark" : " light");
            chooseTheme (theme.id, dark);

            for (const auto& state : kEditorPageStates)
            {
                showState (state);
                int read = 0;
                for (const auto& run : measureTextRuns (*editor))
                {
                    if (run.owner == nullptr || ! run.owner->isEnabled())
                        continue;
                    ++read;
                    if (run.contrast < skelda::widgets::readableTextContrast)
                        failures[describeRun (run, variant)].add (state.name);
                }
                // The header, the footer and the page's own texts at least.
                EXPECT_GT (read, 40) << state.name << " on " << variant;
            }
        }

    EXPECT_TRUE (failures.empty()) << failures.size() << " texts below " << skelda::widgets::readableTextContrast
                                   << ":1:" << reportOf (failures);
}

// A hovered or pressed button of every page and panel (the header's ☰, A/B
// and MANAGE, Copy from A/B, the oscillator chips, EDIT TARGETS, RESET, ±OCT,
// the settings panel's buttons, the browser's LOAD SELECTED): its label on
// the fill that state paints, in every built-in theme.
TEST_F (TextContrastTest, HoveredAndPressedButtonsReadInEveryBuiltInTheme)
{
    openOnEveryKindOfRoute();

    struct View
    {
        juce::String name;
        std::function<void()> show;
    };
    std::vector<View> views;
    for (const auto& state : kEditorPageStates)
        views.push_back ({ state.name, [this, &state] { showState (state); } });
    for (const auto& [name, overlay] : { std::pair { "Settings", ui::OverlayPanel::settings },
                                         std::pair { "Browser", ui::OverlayPanel::browser } })
        views.push_back ({ name, [this, overlay = overlay]
                           {
                               showState (kEditorPageStates[0]);
                               editor->showOverlayPanel (overlay);
                               settle();
                           } });

    std::map<std::string, juce::StringArray> failures;
    std::set<juce::String> labelsRead;
    for (const auto& variant : everyThemeVariant())
    {
        chooseTheme (variant.id, variant.dark);
        for (const auto& view : views)
        {
            view.show();
            std::vector<juce::Button*> buttons;
            collectShownButtons (*editor, buttons);
            for (const auto& hand : kHandStates)
            {
                for (auto* button : buttons)
                    button->setState (hand.state);
                for (const auto& run : measureTextRuns (*editor))
                {
                    const auto* button = buttonOf (run.owner);
                    if (button == nullptr || std::find (buttons.begin(), buttons.end(), button) == buttons.end())
                        continue;
                    labelsRead.insert (run.text);
                    if (run.contrast < skelda::widgets::readableTextContrast)
                        failures[describeRun (run, variant.name() + " " + hand.name)].add (view.name);
                }
                for (auto* button : buttons)
                    button->setState (juce::Button::buttonNormal);
            }
            editor->closeOverlayPanel();
        }
    }

    for (const auto* label : { "A/B", "MANAGE", "EDIT TARGETS", "RESET", "Import JSON", "Reset" })
        EXPECT_TRUE (labelsRead.count (label) > 0) << "never read a button labelled " << label;
    EXPECT_TRUE (failures.empty()) << failures.size() << " button labels below "
                                   << skelda::widgets::readableTextContrast << ":1:" << reportOf (failures);
}

// Each kind of kit control, hovered and pressed (also while on), in every
// built-in theme: the colour the kit gives its text and icons for that state
// on the surface the state paints. The hover of the command kinds fills the
// kit's lifted surface, which has to suit a light theme as well as a dark one.
TEST_F (TextContrastTest, EveryKindOfControlReadsHoveredAndPressedInEveryBuiltInTheme)
{
    namespace sw = skelda::widgets;
    const struct
    {
        const char* name;
        bool down, toggled;
    } states[] {
        { "hovered", false, false },
        { "pressed", true, false },
        { "hovered while on", false, true },
        { "pressed while on", true, true },
    };

    std::map<std::string, juce::StringArray> failures;
    for (const auto& variant : everyThemeVariant())
    {
        ui::applyBuiltInTheme (variant.id, variant.dark);
        ui::rebuildKitThemeFromPalette();
        for (int kind = 0; kind < sw::surface_kinds::count; ++kind)
            for (const auto& s : states)
            {
                sw::SurfaceState state;
                state.kind = kind;
                state.highlighted = true;
                state.down = s.down;
                state.toggled = s.toggled;
                const auto image = sw::test::paintToImage (96, 32, [&] (juce::Graphics& g)
                                                           { sw::paintSurfaceState (g, { 0, 0, 96, 32 }, state); });
                const auto surface = sw::test::meanColour (image, { 16, 10, 64, 14 });
                const auto text = sw::textRoleForSurfaceState (state, 0);
                const auto ratio = ui::contrastRatio (text, surface);
                if (ratio < sw::readableTextContrast)
                {
                    std::ostringstream line;
                    line << sw::surfaceKindName (kind) << " " << s.name << ": #" << text.toDisplayString (false)
                         << " on #" << surface.toDisplayString (false) << " " << std::fixed
                         << std::setprecision (2) << ratio << ":1";
                    failures[line.str()].add (variant.name());
                }
            }
    }
    EXPECT_TRUE (failures.empty()) << failures.size() << " control states below " << sw::readableTextContrast
                                   << ":1:" << reportOf (failures);
}

// An open menu's texts on its background, as the editor's look-and-feel
// draws them, in every built-in theme: the menus take the theme in force.
TEST_F (TextContrastTest, MenuTextsReadOnTheMenusBackgroundInEveryBuiltInTheme)
{
    openEditor();
    std::map<std::string, juce::StringArray> failures;
    for (const auto& variant : everyThemeVariant())
    {
        chooseTheme (variant.id, variant.dark);
        MenuRows rows (editor->getLookAndFeel());
        const auto runs = measureTextRuns (rows);
        std::set<juce::String> texts;
        for (const auto& run : runs)
        {
            texts.insert (run.text);
            if (run.contrast < skelda::widgets::readableTextContrast)
                failures[describeRun (run, "")].add (variant.name());
        }
        for (const auto* text : { "Assign LFO 1", "Browse presets", "Capture A", "Unassigned", "+40%" })
            EXPECT_TRUE (texts.count (text) > 0) << text << " not read on " << variant.name();

        const auto image = skelda::widgets::test::snapshot (rows);
        EXPECT_EQ (skelda::widgets::test::pixelAt (image, 198, 2), ui::Palette::colour (ui::PaletteToken::bgSurface2))
            << variant.name();
    }
    EXPECT_TRUE (failures.empty()) << failures.size() << " menu texts below " << skelda::widgets::readableTextContrast
                                   << ":1:" << reportOf (failures);
}

// The measurement itself, on texts whose contrast is known: hairline glyphs,
// a text dimmed through its component's opacity, a text under a veil, and a
// text covered by an opaque panel (not seen, so not measured).
class TextContrastProbeTest : public skelda::widgets::test::KitTest
{
protected:
    static constexpr juce::uint32 kBackground = 0xff202428;
    static constexpr juce::uint32 kInk = 0xffc0c8d0;

    struct Caption : juce::Component
    {
        explicit Caption (juce::String t) : text (std::move (t)) {}
        void paint (juce::Graphics& g) override
        {
            ui::drawRoleText (g, 4, text, getLocalBounds().toFloat(), juce::Colour (kInk),
                              juce::Justification::centredLeft);
        }
        juce::String text;
    };

    struct Stage : juce::Component
    {
        Stage()
        {
            for (auto* c : { &plain, &dimmed, &veiled, &covered })
                addAndMakeVisible (*c);
            addAndMakeVisible (cover);
            dimmed.setAlpha (0.5f);
            plain.setBounds (8, 8, 120, 24);
            dimmed.setBounds (8, 40, 120, 24);
            veiled.setBounds (8, 72, 120, 24);
            covered.setBounds (8, 104, 120, 24);
            cover.setBounds (covered.getBounds());
            setSize (160, 136);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (kBackground)); }
        void paintOverChildren (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRect (veiled.getBounds());
        }
        struct Cover : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
        };
        Caption plain { "Il1 lit" }, dimmed { "Dimmed" }, veiled { "Veiled" }, covered { "Covered" };
        Cover cover;
    };
};

TEST_F (TextContrastProbeTest, ReadsTheTextAsItReachesTheScreen)
{
    Stage stage;
    const auto runs = measureTextRuns (stage);
    const auto find = [&runs] (const juce::String& text) -> const TextRun*
    {
        for (const auto& run : runs)
            if (run.text == text)
                return &run;
        return nullptr;
    };
    const juce::Colour ink (kInk), background (kBackground);
    const auto expected = [&] (juce::Colour text, juce::Colour behind)
    { return (double) skelda::widgets::contrastRatio (text, behind); };

    const struct
    {
        const char* text;
        double contrast;
        juce::Component* owner;
    } cases[] {
        { "Il1 lit", expected (ink, background), &stage.plain },
        { "Dimmed", expected (background.interpolatedWith (ink, 0.5f), background), &stage.dimmed },
        { "Veiled", expected (ink.interpolatedWith (juce::Colours::black, 0.5f),
                              background.interpolatedWith (juce::Colours::black, 0.5f)),
          &stage.veiled },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto* run = find (c.text);
        ASSERT_NE (run, nullptr);
        EXPECT_NEAR (run->contrast, c.contrast, 0.05);
        EXPECT_EQ (run->owner, c.owner);
    }
    EXPECT_EQ (find ("Covered"), nullptr);
    EXPECT_EQ (runs.size(), std::size (cases));
}

} // namespace
} // namespace velmora::test
