/*
 * Holds the single definitions of the property identifiers the UI components share.
 */
#include "ui/editor/ComponentProperties.h"

namespace velmora::ui::properties
{

const juce::Identifier velmoraHierarchyTier { "velmoraHierarchyTier" };
const juce::Identifier velmoraIgnoresParentAlpha { "velmoraIgnoresParentAlpha" };
const juce::Identifier themeLabel { "velmora.theme.label" };

} // namespace velmora::ui::properties
