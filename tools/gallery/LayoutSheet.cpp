// Layout controls: field boxes (normal and compact), knob rows, toggles and
// segment cells in every state, segmented controls with and without gaps,
// choice dropdowns (the framework's own look here: the editor's
// look-and-feel draws them in the product), empty states and bypassable
// panels with their power chip on and off.
#include "tools/gallery/Gallery.h"

#include "kit/BypassablePanel.h"
#include "kit/ChoiceDropdown.h"
#include "kit/EmptyState.h"
#include "kit/LayoutControls.h"
#include "kit/SegmentedControl.h"
#include "kit/Theme.h"
#include "tests/support/InertProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// Just enough processor to hold the parameters the bound widgets need.
class SheetProcessor final : public velmora::test::InertProcessor
{
public:
    // Builds the shared parameter tree from four parameters: "power" starts on, "off" starts off,
    // "mode" starts at index 1 ("Multiply") and "sync" at index 2 ("1/16"). The segmented-control
    // captions in buildLayout depend on these defaults. The chip rows and cards in buildPanels
    // depend on "power" and "off".
    SheetProcessor()
        : tree (*this, nullptr, "SHEET",
                { std::make_unique<juce::AudioParameterBool> ("power", "Power", true),
                  std::make_unique<juce::AudioParameterBool> ("off", "Off", false),
                  std::make_unique<juce::AudioParameterChoice> ("mode", "Mode",
                                                                juce::StringArray { "Add", "Multiply", "Gate" }, 1),
                  std::make_unique<juce::AudioParameterChoice> ("sync", "Sync",
                                                                juce::StringArray { "1/4", "1/8", "1/16", "1/32" }, 2) })
    {
    }

    const juce::String getName() const override { return "Sheet"; }

    // Looks the parameter up by id and casts it to a choice parameter. The callers in this file
    // pass only "mode" and "sync", which are the two choice parameters in the tree.
    juce::AudioParameterChoice& choice (const char* id)
    {
        return *dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id));
    }

    // One tree serves every bound widget that a build function creates, because each build
    // function makes one processor and hands it to all of its Bound hosts.
    juce::AudioProcessorValueTreeState tree;
};

// A placeholder control: a labelled outline.
class Placeholder final : public juce::Component
{
public:
    explicit Placeholder (juce::String t) : text (std::move (t)) {}
    // Reads the current theme on every paint. A theme installed before rendering therefore reaches
    // the outline (accent at half alpha) and the muted centred label.
    void paint (juce::Graphics& g) override
    {
        g.setColour (sw::currentTheme().colour (sw::ColourRole::accentDisplay).withAlpha (0.5f));
        g.drawRect (getLocalBounds(), 1);
        g.setColour (sw::currentTheme().colour (sw::ColourRole::textMuted));
        g.drawText (text, getLocalBounds(), juce::Justification::centred);
    }

private:
    juce::String text;
};

// Owns the children a field box or knob row only points at.
template <typename Host>
class Holder final : public juce::Component
{
public:
    // Forwards every argument to Host's constructor, so the host is built in place. For example,
    // Holder<sw::FieldBox> ("Rate") builds FieldBox ("Rate"), and Holder<sw::KnobRow> (1) builds
    // KnobRow (1).
    template <typename... Args>
    explicit Holder (Args&&... args) : host (std::forward<Args> (args)...)
    {
        addAndMakeVisible (host);
    }
    // The host always covers the whole holder, so the size the sheet gives the holder is the size
    // of the field box or knob row.
    void resized() override { host.setBounds (getLocalBounds()); }

    // Kept public so that buildLayout can configure the host through the reference that
    // sheet.widget returns.
    Host host;
    // Keeps alive the placeholders whose raw pointers go to the host through setContent or
    // setComponents. This includes placeholders that are created but never handed over.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// Owns the processor whose parameters its widgets are bound to.
class Bound final : public juce::Component
{
public:
    explicit Bound (std::shared_ptr<SheetProcessor> p) : processor (std::move (p)) {}
    // Stretches only the children whose width is still 0. A child that already has a size keeps
    // it. After a first stretch, later calls leave every child alone, because each child now has a
    // width.
    void resized() override
    {
        for (auto* child : getChildren())
            if (child->getWidth() == 0)
                child->setBounds (getLocalBounds());
    }

    // Shared, so that several Bound hosts can keep one processor alive together. The tree that
    // their widgets attach to lives until the last of them goes.
    std::shared_ptr<SheetProcessor> processor;
    // Declared after processor, so it is destroyed first. The widgets bound to the tree go before
    // this host releases its hold on the processor.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// A bypassable panel with a power chip bound to a bool parameter and two placeholders that are
// registered to dim with the section.
class Card final : public sw::BypassablePanel
{
public:
    Card (const juce::String& title, juce::AudioProcessorValueTreeState& tree, const char* id)
        : sw::BypassablePanel (title), knob ("Time"), mix ("Mix")
    {
        // The chip is kept in the card, so it lives as long as the card. The Power chip table
        // later centres its chips by (12, 12), which is half of this 24.
        chip = installEnableControl (tree, id, "Power", "Switches the delay on or off.", 24);
        addAndMakeVisible (knob);
        addAndMakeVisible (mix);
        // Only these two registered children are handed to the panel's dimming. The chip is not
        // among them.
        addDimmedComponent (&knob);
        addDimmedComponent (&mix);
    }

    // The base layout runs first. The two placeholders then sit at fixed spots, x 20 to 100 and x
    // 112 to 192, both at y 44 to 104, inside a 300-wide cell.
    void resized() override
    {
        sw::BypassablePanel::resized();
        knob.setBounds (20, 44, 80, 60);
        mix.setBounds (112, 44, 80, 60);
    }

    std::unique_ptr<sw::BypassToggleChip> chip;
    Placeholder knob;
    Placeholder mix;
};

// The six painted states. Their order matches the six column captions of both tables.
enum class ToggleColumn
{
    idle,
    hover,
    down,
    on,
    onHover,
    disabled
};
// Iteration order. Each cell pushed from this array lands under the caption at the same index.
constexpr ToggleColumn toggleColumns[] = { ToggleColumn::idle, ToggleColumn::hover,   ToggleColumn::down,
                                           ToggleColumn::on,   ToggleColumn::onHover, ToggleColumn::disabled };

// Returns one painter per column. Each painter makes a fresh button at paint time, sizes it, sets
// its enabled and toggle state, and calls paintButton with forced hover and down flags instead of
// real mouse state.
template <typename B>
std::vector<Sheet::Painter> buttonRow (std::function<std::unique_ptr<Shown<B>>()> make)
{
    std::vector<Sheet::Painter> cells;
    for (auto column : toggleColumns)
        cells.push_back ([make, column] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
        {
            // A new button for every cell, so one cell's toggle or enabled state cannot leak into
            // the next.
            auto button = make();
            // Keeps the width and height the button gave itself. A button with no width takes the
            // body width and 28 px of height. For example, a 120 x 20 body and an unsized button
            // give 120 x 28, which the next line cuts to 120 x 20.
            const auto size = button->getWidth() > 0 ? button->getBounds().withPosition (0, 0)
                                                     : juce::Rectangle<int> (juce::roundToInt (body.getWidth()), 28);
            button->setBounds (size.withHeight (std::min (size.getHeight(), juce::roundToInt (body.getHeight()))));
            button->setEnabled (column != ToggleColumn::disabled);
            // Only the two "on" columns paint the button toggled. dontSendNotification keeps the
            // change silent.
            button->setToggleState (column == ToggleColumn::on || column == ToggleColumn::onHover,
                                    juce::dontSendNotification);
            // Restores the origin after this cell, so the shift below does not carry into other
            // cells.
            juce::Graphics::ScopedSaveState save (g);
            // Puts the button's centre on the body's centre. For example, a body centred at (60,
            // 22) and a 120 x 28 button give the origin (0, 8).
            g.setOrigin (body.getCentre().toInt() - button->getLocalBounds().getCentre());
            // The highlight flag is set for hover, pressed and on-hover. The down flag is set only
            // for pressed, so a pressed cell also paints highlighted.
            button->paintButton (g,
                                 column == ToggleColumn::hover || column == ToggleColumn::down
                                     || column == ToggleColumn::onHover,
                                 column == ToggleColumn::down);
        });
    return cells;
}

void buildLayout (Sheet& sheet)
{
    // One processor backs both segmented controls below.
    auto processor = std::make_shared<SheetProcessor>();

    sheet.section ("Field boxes", 160, 110);
    for (const bool compact : { false, true })
    {
        // The normal box and the compact box differ only in setCompact.
        auto& holder = sheet.widget (compact ? "compact" : "normal", std::make_unique<Holder<sw::FieldBox>> ("Rate"));
        holder.host.setCompact (compact);
        holder.owned.push_back (std::make_unique<Placeholder> ("content"));
        // The placeholder is pushed first, so the raw pointer handed to the box comes from an
        // owner that outlives it.
        holder.host.setContent (holder.owned.back().get());
    }

    sheet.section ("Knob rows", 460, 110);
    for (const int gap : { 3, 1 })
    {
        auto& holder = sheet.widget (juce::String ("4 children, size class 1, gap token ") + juce::String (gap),
                                     std::make_unique<Holder<sw::KnobRow>> (1));
        std::vector<juce::Component*> pointers;
        for (int i = 0; i < 4; ++i)
        {
            holder.owned.push_back (std::make_unique<Placeholder> ("knob " + juce::String (i + 1)));
            // In the gap-1 row the third slot is nullptr. That row shows how the knob row treats
            // an empty slot. The placeholder is still made and owned, but it is never handed over.
            pointers.push_back (i == 2 && gap == 1 ? nullptr : holder.owned.back().get());
        }
        holder.host.setGap (gap);
        holder.host.setComponents (pointers);
    }

    // Same order as toggleColumns, so the captions line up with the painters.
    const juce::StringArray captions { "idle", "hover", "pressed", "on", "on, hover", "disabled" };
    sheet.table ("Toggles and segment cells", captions, 120, 110, 44);
    sheet.row ("toggle", buttonRow<sw::Toggle> ([] { return std::make_unique<Shown<sw::Toggle>> ("Sync"); }));
    sheet.row ("segment cell", buttonRow<sw::SegmentCell> ([] { return std::make_unique<Shown<sw::SegmentCell>> ("Gate"); }));

    sheet.section ("Segmented controls", 300, 44);
    {
        // Shows "Multiply" because "mode" defaults to index 1.
        auto& bound = sheet.widget ("3 cells, Multiply selected", std::make_unique<Bound> (processor));
        bound.owned.push_back (std::make_unique<sw::SegmentedControl> (processor->choice ("mode"),
                                                                      juce::StringArray { "Add", "Multiply", "Gate" }));
        bound.addAndMakeVisible (*bound.owned.back());
        // Positioned after it is added. If the control has no width of its own yet, Bound::resized
        // stretches it later.
        bound.owned.back()->setTopLeftPosition (0, 0);
    }
    {
        auto& bound = sheet.widget ("4 cells, gap token 1", std::make_unique<Bound> (processor));
        auto control = std::make_unique<sw::SegmentedControl> (processor->choice ("sync"),
                                                               juce::StringArray { "1/4", "1/8", "1/16", "1/32" });
        control->setGap (1);
        // The reference is taken before the move. Moving the unique_ptr does not move the control,
        // so the child pointer stays valid.
        bound.addAndMakeVisible (*control);
        bound.owned.push_back (std::move (control));
    }

    sheet.section ("Choice dropdowns", 160, 32);
    // Each item's id is the current item count plus 1. The four items get ids 1 to 4, since a
    // combo box id 0 means no selection. The selected argument therefore picks 1 LADDER, 2 DIODE,
    // 3 STATE and 4 PHASE.
    const auto dropdown = [&sheet] (const char* caption, int style, bool compact, int selected) -> sw::ChoiceDropdown&
    {
        auto& d = sheet.widget (caption, std::make_unique<sw::ChoiceDropdown> ("Filter model"));
        for (const auto* item : { "LADDER", "DIODE", "STATE", "PHASE" })
            d.addItem (item, d.getComboBox().getNumItems() + 1);
        d.setStyle (style);
        d.setCompact (compact);
        d.setSelectedId (selected, juce::dontSendNotification);
        return d;
    };
    dropdown ("normal", 0, false, 1);
    dropdown ("compact", 0, true, 2);
    dropdown ("header style", 1, false, 3);
    // Disabled with PHASE showing. It is disabled after selection, so setSelectedId still runs on
    // an enabled dropdown.
    dropdown ("disabled", 0, false, 4).setEnabled (false);
    // Has no items and no selection.
    sheet.widget ("empty", std::make_unique<sw::ChoiceDropdown> ("Routes"));
}

void buildPanels (Sheet& sheet)
{
    // A processor of its own, separate from buildLayout's.
    auto processor = std::make_shared<SheetProcessor>();

    sheet.section ("Empty states", 380, 240);
    auto& titleOnly = sheet.widget ("title only", std::make_unique<sw::EmptyState>());
    titleOnly.setTitleText ("No modulation routes");
    auto& full = sheet.widget ("icon, message and action", std::make_unique<sw::EmptyState>());
    // Draws a circle inset 3 px and a plus sign whose arms stop 9 px inside the box. Everything is
    // drawn in the colour the empty state passes in.
    full.setIconPainter ([] (juce::Graphics& g, const juce::Rectangle<float>& box, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawEllipse (box.reduced (3.0f), 2.0f);
        g.drawLine (box.getCentreX(), box.getY() + 9.0f, box.getCentreX(), box.getBottom() - 9.0f, 2.0f);
        g.drawLine (box.getX() + 9.0f, box.getCentreY(), box.getRight() - 9.0f, box.getCentreY(), 2.0f);
    });
    full.setTitleText ("No presets found");
    full.setMessage ("Nothing matches the search. Clear the filter or look in another bank.");
    full.setActionLabel ("Show me");
    auto& longMessage = sheet.widget ("message cut to three lines", std::make_unique<sw::EmptyState>());
    longMessage.setTitleText ("Pattern is empty");
    // The message is long enough to run past three lines, which is what the caption shows.
    longMessage.setMessage ("Draw steps on the grid, record them from the keyboard while the transport runs, or load a "
                            "pattern from a preset. Steps can be tied and accented, and every step keeps its own "
                            "velocity, so a pattern can breathe. This sentence runs on past the third line.");

    sheet.section ("Bypassable panels", 300, 140);
    {
        // Bound to "power", which starts on.
        auto& bound = sheet.widget ("on", std::make_unique<Bound> (processor));
        bound.owned.push_back (std::make_unique<Card> ("Delay", processor->tree, "power"));
        bound.addAndMakeVisible (*bound.owned.back());
        // Called by hand because adding a child does not resize its parent. The card still has
        // width 0, so this stretches it over Bound's current bounds.
        bound.resized();
    }
    {
        // Bound to "off", which starts off, so this card shows bypassed.
        auto& bound = sheet.widget ("bypassed: badge and 70 % opacity", std::make_unique<Bound> (processor));
        bound.owned.push_back (std::make_unique<Card> ("Reverb", processor->tree, "off"));
        bound.addAndMakeVisible (*bound.owned.back());
        bound.resized();
    }
    {
        // Bound to "power" like the first card. What differs is the OFF text and setSectionEnabled
        // (false).
        auto& bound = sheet.widget ("custom bypass text", std::make_unique<Bound> (processor));
        auto card = std::make_unique<Card> ("Chorus", processor->tree, "power");
        card->setBypassText ("OFF");
        card->setSectionEnabled (false);
        bound.addAndMakeVisible (*card);
        // The card is added before it is moved into owned. The object does not move, so the child
        // pointer stays valid.
        bound.owned.push_back (std::move (card));
        bound.resized();
    }

    sheet.table ("Power chip", { "idle", "hover", "pressed", "on", "on, hover", "disabled" }, 120, 60, 32);
    // The "on" row forces every column on, including idle, hover and pressed. The "off" row turns
    // on only the "on" and "on, hover" columns.
    const auto chipRow = [processor] (bool on)
    {
        std::vector<Sheet::Painter> cells;
        for (auto column : toggleColumns)
            cells.push_back ([processor, on, column] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
            {
                // A fresh chip per cell, bound to "power" each time. The toggle state below is set
                // without notification.
                Shown<sw::BypassToggleChip> chip (processor->tree, "power", "Power", {});
                chip.setEnabled (column != ToggleColumn::disabled);
                const auto isOn = on || column == ToggleColumn::on || column == ToggleColumn::onHover;
                chip.setToggleState (isOn, juce::dontSendNotification);
                juce::Graphics::ScopedSaveState save (g);
                // Centres a 24 x 24 chip, the same size Card installs, by shifting it half its
                // side, (12, 12), from the body centre.
                g.setOrigin (body.getCentre().toInt() - juce::Point<int> (12, 12));
                chip.paintButton (g,
                                  column == ToggleColumn::hover || column == ToggleColumn::down
                                      || column == ToggleColumn::onHover,
                                  column == ToggleColumn::down);
            });
        return cells;
    };
    sheet.row ("off", chipRow (false));
    sheet.row ("on", chipRow (true));
}
} // namespace

// The first string is the stem of the PNG file name that main writes. The second is the sheet
// title.
const SheetRegistration layoutControlsSheet { "layout-controls", "Layout controls, segmented controls and dropdowns", buildLayout };
const SheetRegistration panelsSheet { "empty-state-and-panels", "Empty states and bypassable panels", buildPanels };

} // namespace velmora::gallery
