/*
 * Walks a component tree depth first, visiting each component before its children. Labels and
 * section frames are recoloured from their stored properties, and PaletteFollower components are
 * told to refresh.
 */
#include "ui/editor/Retheme.h"

#include "kit/SectionFrame.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"

namespace velmora::ui
{

namespace
{
void rethemeLabel (juce::Label& label)
{
    // A stored token wins; the label's current text colour is passed to themeColourForToken along
    // with it.
    const auto token = label.getProperties()[properties::themeLabel].toString();
    if (token.isNotEmpty())
    {
        label.setColour (juce::Label::textColourId,
                         themeColourForToken (token, label.findColour (juce::Label::textColourId)));
        return;
    }

    // Captions set in capitals read as headings: they get the stronger text colour.
    const auto text = label.getText().trim();
    // "FILTER" equals its upper case and gets secondary, while "Cutoff" gets tertiary; empty or
    // digit-only text also equals its upper case, so it gets secondary.
    label.setColour (juce::Label::textColourId, Palette::colour (text == text.toUpperCase()
                                                                     ? PaletteToken::textSecondary
                                                                     : PaletteToken::textTertiary));
}

void rethemeFrame (skelda::widgets::SectionFrame& frame)
{
    const auto& stored = frame.getProperties()[properties::velmoraHierarchyTier];
    // A frame with no stored tier gets the raised surface fill and the subtle border.
    if (stored.isVoid())
    {
        frame.setFillRole (skelda::widgets::ColourRole::surfaceRaised);
        frame.setBorderRole (skelda::widgets::ColourRole::borderSubtle);
        return;
    }

    applyHierarchyTier (frame, hierarchyTierForName (stored.toString()));
}
} // namespace

void retheme (juce::Component& component)
{
    // Label and frame are exclusive branches, but the follower check is separate, so a label or
    // frame that is also a PaletteFollower gets both treatments.
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        rethemeLabel (*label);
    else if (auto* frame = dynamic_cast<skelda::widgets::SectionFrame*> (&component))
        rethemeFrame (*frame);

    if (auto* follower = dynamic_cast<PaletteFollower*> (&component))
        follower->paletteChanged();

    for (auto* child : component.getChildren())
        retheme (*child);
}

} // namespace velmora::ui
