/*
 * Builds and paints a summary of the selected matrix slot straight from the parameter tree each
 * time it paints, so no route text is cached between frames. describe reads the slot's source,
 * target 1's destination and depth, and its mode and curve words through two lookups that fall
 * back instead of failing. It then picks one of three layouts by the slot's route state. paint
 * stacks a label line, a title line with a coloured dot and a row of three caption/value blocks
 * inside a 16 px inset, shrinking each band to whatever height is left.
 */
#include "ui/pages/MatrixSlotDetail.h"

#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/Typography.h"
#include "ui/pages/RoutingRow.h"

#include <array>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
// An item's index paired with its text; a fallback pairs index 0 with the given text, so the index
// alone can't tell a real first item from a fallback.
struct ChoiceText
{
    int index = 0;
    juce::String text;
};

// The choice's current item text, or the fallback when the parameter is
// missing, not a choice or out of its range.
ChoiceText currentChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const char* fallback)
{
    // getParameter gives null for an unknown id and the cast gives null for any other parameter
    // type; both end at the fallback below.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
    {
        const int index = choice->getIndex();
        if (juce::isPositiveAndBelow (index, choice->choices.size()))
            return { index, choice->choices[index] };
    }
    return { 0, fallback };
}

// The word the slot's row shows for a choice; the first word when the
// parameter is missing, not a choice or out of the words' range.
juce::String rowWord (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::StringArray& words)
{
    // Checked against the words' size, not the parameter's choices, so an index past the end of
    // the words falls back to the first word.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        if (juce::isPositiveAndBelow (choice->getIndex(), words.size()))
            return words[choice->getIndex()];
    return words[0];
}
} // namespace

MatrixSlotDetail::MatrixSlotDetail (juce::AudioProcessorValueTreeState& treeToUse) : tree (treeToUse)
{
    // Clicks and drags pass through to whatever lies below; the panel only displays.
    setInterceptsMouseClicks (false, false);
}

void MatrixSlotDetail::setSlot (int newSlot)
{
    // Clamped before the comparison, so a request that clamps onto the current slot (0 while
    // showing slot 1) returns early and skips the repaint.
    newSlot = juce::jlimit (1, matrix::kNumRouteSlots, newSlot);
    if (newSlot == slot)
        return;
    slot = newSlot;
    repaint();
}

MatrixSlotDetail::Texts MatrixSlotDetail::describe() const
{
    const auto s = juce::String (slot);
    const auto source = currentChoice (tree, matrix::slotSourceParamId (slot), "OFF");
    const auto destination = currentChoice (tree, matrix::targetDestParamId (slot, 1), "OFF");
    const auto mode = rowWord (tree, "matrix" + s + "Mode", routingModeLabels());
    const auto curve = rowWord (tree, "matrix" + s + "Curve", routingCurveLabels());
    // Raw value of target 1's depth; null for an unknown id, which the active branch shows as 0%.
    const auto* depth = tree.getRawParameterValue (matrix::targetDepthParamId (slot, 1));

    Texts texts;
    texts.source = source.index;
    texts.routeState = slotRouteState (tree, slot);
    // Two digits with a leading zero: slot 3 reads SELECTED ROUTE 03.
    texts.label = "SELECTED ROUTE " + s.paddedLeft ('0', 2);

    if (texts.routeState == route_states::active)
    {
        // The row's words: its chip's label and its dropdown's capitals.
        const auto sourceLabel = juce::isPositiveAndBelow (source.index, (int) matrix::kModSources.size())
                                     ? juce::String (matrix::kModSources[(size_t) source.index].shortLabel)
                                     : source.text;
        texts.title = sourceLabel + juce::String::fromUTF8 (" \xe2\x80\xba ") + matrix::destinationName (destination.index);
        // Magnitude only, as a whole percent: a depth of -0.374 gives 37.4, which rounds to 37%.
        texts.depth = juce::String (depth != nullptr ? juce::roundToInt (std::abs (depth->load()) * 100.0f) : 0) + "%";
        texts.mode = mode;
        texts.curve = curve;
    }
    else
    {
        // Any state other than active or incomplete is treated as having no route.
        texts.title = texts.routeState == route_states::incomplete ? "INCOMPLETE ROUTE" : "NO ROUTE SELECTED";
        texts.depth = texts.mode = texts.curve = "--";
    }
    return texts;
}

void MatrixSlotDetail::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour (Palette::colour (PaletteToken::bgSurface).withAlpha (0.72f));
    g.fillRoundedRectangle (bounds.toFloat(), 2.0f);
    g.setColour (Palette::colour (PaletteToken::borderHair).withAlpha (0.72f));
    g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f), 2.0f, 1.0f);

    // A panel 32 px or less in either direction gets only its background and border.
    auto area = bounds.reduced (16);
    if (area.isEmpty())
        return;

    const auto texts = describe();
    const bool active = texts.routeState == route_states::active;

    // Each band takes its nominal height or whatever remains, so a short panel empties the lower
    // bands instead of overflowing: an inner height of 60 gives label 24, gap 8, title 28, blocks
    // 0.
    const auto labelLine = area.removeFromTop (juce::jmin (24, area.getHeight()));
    if (area.getHeight() > 8)
        area.removeFromTop (8);
    auto titleLine = area.removeFromTop (juce::jmin (48, area.getHeight()));
    auto blockLine = area.removeFromTop (juce::jmin (24, area.getHeight()));

    const auto tertiary = Palette::colour (PaletteToken::textTertiary);
    drawRoleText (g, 14, texts.label, labelLine.toFloat(), tertiary, juce::Justification::centredLeft);

    // An 8 px square at the left of the title line, centred vertically; it takes the source's
    // colour only when the route is active.
    const auto dot = titleLine.removeFromLeft (juce::jmin (8, titleLine.getWidth()))
                         .withSizeKeepingCentre (juce::jmin (8, titleLine.getWidth()), juce::jmin (8, titleLine.getHeight()));
    g.setColour (active ? matrix::sourceColour (texts.source) : Palette::colour (PaletteToken::textDisabled));
    g.fillEllipse (dot.toFloat());

    titleLine.removeFromLeft (juce::jmin (8, titleLine.getWidth()));
    const auto titleColour = active ? PaletteToken::textPrimary
                             : texts.routeState == route_states::incomplete ? PaletteToken::textSecondary
                                                                            : PaletteToken::textDisabled;
    drawRoleText (g, 2, texts.title, titleLine.toFloat(), Palette::colour (titleColour), juce::Justification::centredLeft);

    const std::array<std::pair<const char*, juce::String>, 3> blocks { { { "DEPTH", texts.depth },
                                                                         { "MODE", texts.mode },
                                                                         { "CURVE", texts.curve } } };
    // Each block is up to 104 px wide with an 8 px gap after it and a 48 px caption inside; on a
    // narrow panel the later blocks get zero width.
    for (const auto& [label, value] : blocks)
    {
        auto block = blockLine.removeFromLeft (juce::jmin (104, blockLine.getWidth()));
        blockLine.removeFromLeft (juce::jmin (8, blockLine.getWidth()));
        const auto labelArea = block.removeFromLeft (juce::jmin (48, block.getWidth()));
        drawRoleText (g, 14, label, labelArea.toFloat(), tertiary, juce::Justification::centredLeft);
        drawRoleText (g, 6, value, block.toFloat(), Palette::colour (PaletteToken::textSecondary),
                      juce::Justification::centredLeft);
    }
}

} // namespace velmora::ui::widgets
