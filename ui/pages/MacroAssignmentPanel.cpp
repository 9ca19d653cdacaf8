/*
 * Builds the macro assignment table: four MacroRow components under one heading strip. Each row
 * shows one macro's name, its first four targets' destinations and depths, and a clear button.
 * Rows find parameters by IDs built from the macro and target numbers, and refresh reads them all
 * again. Depth drags are written inside change gestures; destination picks and clearing are
 * written inside an undo recorder action, followed by a refresh. macroRowColumns is the one layout
 * rule used by row layout, row painting and the panel's headings, which is what keeps the headings
 * over their columns.
 */
#include "ui/pages/MacroAssignmentPanel.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/Typography.h"
#include "ui/pages/MacroColour.h"

namespace velmora::ui::widgets
{

namespace
{
// This text is also the menu's first item and the test refresh uses to decide whether a slot
// counts as assigned.
constexpr const char* kUnassigned = "(unassigned)";
constexpr float kUnassignedAlpha = 0.62f;
// A new destination on a slot with no depth gets this much, so it is heard.
constexpr float kFreshDepth = 0.5f;
// A depth smaller than this in magnitude, in the parameter's units, counts as silent.
constexpr float kSilentDepth = 0.001f;

// Row columns: inset, label, dot, the gap after it, name, the gap after it,
// clear, the narrowest target slot and the gap between slots.
constexpr int kColumnSideInset = 16;
constexpr int kColumnTopInset = 8;
constexpr int kLabelWidth = 48;
constexpr int kDotWidth = 24;
constexpr int kDotGap = 16;
constexpr int kNameWidth = 112;
constexpr int kNameGap = 8;
constexpr int kClearWidth = 48;
constexpr int kClearGap = 8;
constexpr int kMinSlotWidth = 104;
constexpr int kSlotGap = 4;

// The row's parts inside a column.
constexpr int kControlHeight = 48;
constexpr int kButtonHeight = 24;
constexpr int kBarGap = 4;
constexpr int kBarHeight = 18;

// The panel: heading strip, the gap under it, the rows' share and their gaps.
constexpr int kHeadingHeight = 24;
constexpr int kHeadingGap = 8;
constexpr int kRowsHeight = 268;
constexpr int kRowGap = 4;
constexpr int kRowHeight = 64;

// Empty rectangles are ignored, so an empty column at the origin cannot stretch the union back to
// (0, 0).
juce::Rectangle<int> unionOf (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.getUnion (b);
}

// Macro 0, target 3, "Depth" gives "macro1Target3Depth".
juce::String targetId (int macro, int target, const char* suffix)
{
    return "macro" + juce::String (macro + 1) + "Target" + juce::String (target) + suffix;
}
} // namespace

MacroRowColumns macroRowColumns (juce::Rectangle<int>& rect)
{
    // Each take is clipped to the width left, so the columns never run past the inset area; the
    // clear column is pinned to its right edge. At the row's 704 width the area is 672: 208 go to
    // label, dot, name and gaps, and 56 to the clear column and its gap, leaving 408. The slot
    // width is max((408 - 12) / 4, 104) = 104, so the first three slots get 104 and the last gets
    // the 84 left, ending 8 pixels before the clear column.
    const juce::Rectangle<int> area (rect.getX() + kColumnSideInset, rect.getY() + kColumnTopInset,
                                     juce::jmax (0, rect.getWidth() - 2 * kColumnSideInset),
                                     juce::jmax (0, rect.getHeight() - 2 * kColumnTopInset));
    int remaining = area.getWidth();
    int x = area.getX();
    const auto take = [&] (int width) {
        const int w = juce::jmin (remaining, width);
        juce::Rectangle<int> column (x, area.getY(), w, area.getHeight());
        x += w;
        remaining -= w;
        return column;
    };

    MacroRowColumns columns;
    columns.label = take (kLabelWidth);
    columns.dot = take (kDotWidth);
    take (kDotGap);
    columns.name = take (kNameWidth);
    take (kNameGap);

    const int clearWidth = juce::jmin (remaining, kClearWidth);
    columns.clear = { x + remaining - clearWidth, area.getY(), clearWidth, area.getHeight() };
    remaining -= clearWidth + juce::jmin (remaining - clearWidth, kClearGap);

    const int slotWidth = juce::jmax ((remaining - 3 * kSlotGap) / 4, kMinSlotWidth);
    for (size_t i = 0; i < columns.targets.size(); ++i)
    {
        if (i > 0)
            take (kSlotGap);
        columns.targets[i] = take (slotWidth);
    }

    rect.setX (columns.targets[0].getX());
    return columns;
}

void drawColumnHeading (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    g.setFont (fontForTextRoleInFace (5, 0));
    g.setColour (Palette::colour (PaletteToken::textTertiary, 1.0f));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}

//==============================================================================

MacroRow::MacroRow (VelmoraAudioProcessor& p, int macroIndex)
    : processor (p),
      macro (macroIndex),
      clearButton ("Clear macro routing", makeIconPainter (IconKind::close, 16))
{
    const auto number = juce::String (macro + 1);
    setTitle ("Macro " + number + " assignment row");

    nameEditor.setEditable (true, true, false);
    nameEditor.setJustificationType (juce::Justification::centredLeft);
    nameEditor.setColour (juce::Label::textColourId, Palette::colour (PaletteToken::textPrimary, 1.0f));
    // The row paints the field's plate: colours set here would keep the
    // theme in force when the page was built.
    nameEditor.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameEditor.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    nameEditor.setFont (fontForTextRoleInFace (13, 0));
    // Every change of the text is written to the processor, trimmed.
    nameEditor.onTextChange = [this] { processor.setMacroName (macro, nameEditor.getText().trim()); };
    nameEditor.setTooltip ("Macro name");
    addAndMakeVisible (nameEditor);

    // Only targets 1 to 4 get controls; parameter IDs use slot + 1.
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto target = juce::String (slot + 1);
        auto button = std::make_unique<skelda::widgets::CommandButton> (juce::String(), 0);
        button->setIcon (makeIconPainter (IconKind::chevronDown, 14), 14);
        button->onClick = [this, slot] { showDestinationMenu (slot); };
        button->setTooltip ("Macro target " + target);
        addAndMakeVisible (*button);
        targetButtons[(size_t) slot] = std::move (button);

        auto& bar = depthBars[(size_t) slot];
        bar.setTooltip ("Macro target " + target + " depth");
        bar.setInteractive (true);
        bar.setShowValueChip (false);
        // The depth parameter is written only between the bar's drag start and end, so the host
        // sees each drag as one gesture; bar values are in the parameter's units and are
        // normalised before writing.
        bar.onDragStart = [this, slot] {
            if (auto* depth = parameter (slot + 1, "Depth"))
                depth->beginChangeGesture();
        };
        bar.onValueChange = [this, slot] (float v) {
            if (auto* depth = parameter (slot + 1, "Depth"))
                depth->setValueNotifyingHost (depth->convertTo0to1 (v));
        };
        bar.onDragEnd = [this, slot] {
            if (auto* depth = parameter (slot + 1, "Depth"))
                depth->endChangeGesture();
        };
        addAndMakeVisible (bar);
    }

    clearButton.setTitle ("Clear macro routing");
    clearButton.setTooltip ("Clear macro routing");
    clearButton.setHelpText ("Remove this macro's destination assignment.");
    clearButton.onClick = [this] { clearRouting(); };
    addAndMakeVisible (clearButton);

    setSize (704, kRowHeight);
    // Fills the name, buttons and bars before the row is first shown.
    refresh();
}

MacroRow::~MacroRow() = default;

juce::RangedAudioParameter* MacroRow::parameter (int target, const char* suffix) const
{
    // Returns null when the tree has no parameter with that ID.
    return processor.parameters.getParameter (targetId (macro, target, suffix));
}

void MacroRow::refresh()
{
    // Setting a label's text closes its editor: a name being typed would be
    // thrown away on the next tick.
    if (! nameEditor.isBeingEdited())
        nameEditor.setText (processor.getMacroName (macro), juce::dontSendNotification);

    // A slot reads as unassigned when its destination is not a choice, or when its index is 0 or
    // outside the choice list.
    for (int slot = 0; slot < 4; ++slot)
    {
        juce::String text (kUnassigned);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (slot + 1, "Dest")))
        {
            const int index = choice->getIndex();
            if (index > 0 && index < choice->choices.size())
                text = choice->choices[index];
        }
        const bool assigned = text != kUnassigned;
        auto& button = *targetButtons[(size_t) slot];
        button.setButtonText (text);
        button.setAlpha (assigned ? 1.0f : kUnassignedAlpha);

        auto& bar = depthBars[(size_t) slot];
        // The raw value is already in the parameter's units, which is what the bar shows.
        if (auto* depth = processor.parameters.getRawParameterValue (targetId (macro, slot + 1, "Depth")))
            bar.setValue (depth->load());
        // A depth bar shows only under an assigned destination.
        bar.setVisible (assigned);
    }
}

juce::PopupMenu MacroRow::buildDestinationMenu (int slot) const
{
    juce::PopupMenu menu;
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (slot + 1, "Dest"));
    if (choice == nullptr)
        return menu;

    const int current = choice->getIndex();
    // Item IDs are the choice index plus one, because a PopupMenu result of 0 means nothing was
    // picked.
    menu.addItem (1, kUnassigned, true, current == 0);
    menu.addSeparator();
    // Macros are destinations of the matrix, but a macro cannot drive a macro.
    for (int i = 1; i < choice->choices.size(); ++i)
        if (! choice->choices[i].startsWith ("macro "))
            menu.addItem (i + 1, choice->choices[i], true, current == i);
    return menu;
}

void MacroRow::handleDestinationMenuResult (int slot, int result)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter (slot + 1, "Dest"));
    // Menu result 0 (dismissed) becomes index -1 and changes nothing.
    const int index = result - 1;
    if (choice == nullptr || index < 0 || index >= choice->choices.size())
        return;
    // Macro destinations are refused here as well as left out of the menu.
    if (index > 0 && choice->choices[index].startsWith ("macro "))
        return;

    {
        // The braces end step's lifetime before refresh runs, and both writes happen while it
        // exists.
        const auto step = processor.getUndoRecorder().beginAction ("Macro " + juce::String (macro + 1) + " target");
        auto& tree = processor.parameters;
        setChoiceParameterIndex (tree, targetId (macro, slot + 1, "Dest"), index);
        // A real destination on a slot whose depth is below 0.001 in magnitude gets 0.5: a depth
        // of 0 becomes 0.5, while -0.3 is kept.
        if (index > 0)
            if (auto* depth = parameter (slot + 1, "Depth"))
                if (std::abs (depth->convertFrom0to1 (depth->getValue())) < kSilentDepth)
                    setParameterFromUnits (tree, targetId (macro, slot + 1, "Depth"), kFreshDepth);
    }
    refresh();
}

void MacroRow::showDestinationMenu (int slot)
{
    if (dynamic_cast<juce::AudioParameterChoice*> (parameter (slot + 1, "Dest")) == nullptr)
        return;
    auto* button = targetButtons[(size_t) slot].get();
    if (button == nullptr)
        return;

    auto menu = buildDestinationMenu (slot);
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                        [safe = juce::Component::SafePointer<MacroRow> (this), slot] (int result) {
                            if (safe != nullptr)
                                safe->handleDestinationMenuResult (slot, result);
                        });
}

void MacroRow::clearRouting()
{
    {
        // All eight targets are cleared in one undo step, including the four this row does not
        // show: destination index 0 and depth 0.
        const auto step = processor.getUndoRecorder().beginAction ("Clear macro " + juce::String (macro + 1));
        auto& tree = processor.parameters;
        for (int target = 1; target <= 8; ++target)
        {
            setChoiceParameterIndex (tree, targetId (macro, target, "Dest"), 0);
            setParameterFromUnits (tree, targetId (macro, target, "Depth"), 0.0f);
        }
    }
    refresh();
}

void MacroRow::resized()
{
    // Called for its columns; the change it makes to bounds is not used again.
    auto bounds = getLocalBounds();
    const auto columns = macroRowColumns (bounds);

    nameEditor.setBounds (columns.name.withHeight (kControlHeight));
    clearButton.setBounds (columns.clear.withSizeKeepingCentre (juce::jmin (kControlHeight, columns.clear.getWidth()),
                                                                juce::jmin (kControlHeight, columns.clear.getHeight())));

    for (size_t slot = 0; slot < 4; ++slot)
    {
        const auto column = columns.targets[slot];
        auto band = column;
        // The button and bar sit in a band at most 48 tall, centred in the column. In a 48-tall
        // column that is a 24-pixel button, a 4-pixel gap and an 18-pixel bar.
        if (! column.isEmpty())
        {
            const int height = juce::jmin (column.getHeight(), kControlHeight);
            band = column.withHeight (height).withY (column.getY() + (column.getHeight() - height) / 2);
        }
        targetButtons[slot]->setBounds (band.removeFromTop (juce::jmin (band.getHeight(), kButtonHeight)));
        if (band.getHeight() > kBarGap)
            band.removeFromTop (kBarGap);

        auto& bar = depthBars[slot];
        // The bar spans the column's full width, under whatever the button left of the band.
        bar.setBounds (column.getX(), band.getY(), column.getWidth(), juce::jmin (band.getHeight(), kBarHeight));
        bar.setShowValueChip (false);
        bar.setTrackWidth (column.getWidth());
    }
}

void MacroRow::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour (Palette::colour (PaletteToken::bgSurface, 0.56f));
    g.fillRoundedRectangle (b, 2.0f);
    g.setColour (Palette::colour (PaletteToken::borderHair, 0.64f));
    g.drawRoundedRectangle (b.reduced (0.5f), 2.0f, 1.0f);

    auto area = getLocalBounds();
    const auto columns = macroRowColumns (area);
    // The index is clamped to 0..3 so the label and macroColour always get a macro in range.
    const int index = juce::jlimit (0, 3, macro);
    g.setFont (fontForTextRoleInFace (13, 0));
    g.setColour (Palette::colour (PaletteToken::textSecondary, 1.0f));
    g.drawText ("M" + juce::String (index + 1), columns.label, juce::Justification::centredLeft, true);

    const auto& dot = columns.dot;
    g.setColour (macroColour (index));
    g.fillEllipse ((float) (dot.getX() + dot.getWidth() / 2 - 4), (float) (dot.getY() + dot.getHeight() / 2 - 4),
                   8.0f, 8.0f);

    // The name field's plate is painted here, behind the label, whose own background and outline
    // are transparent.
    const auto field = nameEditor.getBounds().toFloat();
    g.setColour (Palette::colour (PaletteToken::bgSurface2, 0.72f));
    g.fillRect (field);
    g.setColour (Palette::colour (PaletteToken::borderHair, 0.72f));
    g.drawRect (field, 1.0f);
}

//==============================================================================

MacroAssignmentPanel::MacroAssignmentPanel (VelmoraAudioProcessor& processor)
{
    for (int m = 0; m < 4; ++m)
    {
        rows[(size_t) m] = std::make_unique<MacroRow> (processor, m);
        addAndMakeVisible (*rows[(size_t) m]);
    }
}

MacroAssignmentPanel::~MacroAssignmentPanel()
{
    // Rows are destroyed from last to first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        it->reset();
}

void MacroAssignmentPanel::refreshRows()
{
    for (auto& row : rows)
        row->refresh();
}

void MacroAssignmentPanel::resized()
{
    auto area = getLocalBounds();
    if (area.isEmpty())
        return;

    // Layout under a heading of up to 24 pixels and an 8-pixel gap; the gap is dropped when no
    // more height is left.
    area.removeFromTop (juce::jmin (area.getHeight(), kHeadingHeight));
    if (area.getHeight() > kHeadingGap)
        area.removeFromTop (kHeadingGap);

    auto block = area.removeFromTop (juce::jmin (area.getHeight(), kRowsHeight));
    // With the full 268 pixels each row gets (268 - 12) / 4 = 64; the last row takes whatever is
    // left, so any rounding remainder goes to it.
    const int rowHeight = (block.getHeight() - 3 * kRowGap) / 4;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const bool last = i + 1 == rows.size();
        rows[i]->setBounds (last ? block : block.removeFromTop (juce::jlimit (0, block.getHeight(), rowHeight)));
        if (! last)
            block.removeFromTop (juce::jmin (block.getHeight(), kRowGap));
    }
}

void MacroAssignmentPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // Rows are laid out at the panel's own x and width, so columns computed for one row-height
    // rectangle here match every row's columns.
    auto rowRect = bounds.withHeight (kRowHeight);
    const auto columns = macroRowColumns (rowRect);
    // The columns say where each heading starts; the strip above the rows
    // holds them, so no row paints over them.
    const auto strip = [&] (juce::Rectangle<int> column) {
        // Each heading keeps its column's x and width but sits in the top strip of up to 24
        // pixels.
        return column.withY (bounds.getY()).withHeight (juce::jmin (bounds.getHeight(), kHeadingHeight));
    };
    drawColumnHeading (g, strip (unionOf (columns.label, columns.dot)), "MACRO");
    drawColumnHeading (g, strip (columns.name), "NAME");
    // "TARGETS" spans from the first slot column to the last.
    auto targets = columns.targets[0];
    for (const auto& t : columns.targets)
        targets = unionOf (targets, t);
    drawColumnHeading (g, strip (targets), "TARGETS");
}

} // namespace velmora::ui::widgets
