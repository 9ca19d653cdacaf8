/*
 * A placeholder page that can take keyboard focus, carries its title for accessibility and paints
 * that title on a plate.
 */
#include "ui/pages/StandInPage.h"

#include "ui/editor/StubPainting.h"

namespace velmora::ui
{

StandInPage::StandInPage (juce::String title) : pageTitle (std::move (title))
{
    setTitle (pageTitle);
    setWantsKeyboardFocus (true);
}

void StandInPage::paint (juce::Graphics& g) { paintStandInPlate (g, getLocalBounds(), pageTitle); }

} // namespace velmora::ui
