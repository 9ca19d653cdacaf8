#pragma once

#include "kit/SurfaceState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{

// The kit's surface kind a control asks for in its "velmora.surfaceVariant"
// property; defaultKind when the property is absent or names no kind
// (matching is exact and case-sensitive).
int surfaceKindForComponent (const juce::Component& component, int defaultKind);

// Draws the framework components inside the editor that do not paint
// themselves: surfaces from the kit, colours from the palette, fonts from the
// editor's text roles, button and label text in capitals.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    // Takes the framework colour ids from the live palette again. Menus,
    // tooltips and scroll bars read these ids directly, so without this they
    // would keep the colours of the theme in force at construction. Windows
    // drawn with this look (an open menu) are repainted.
    void applyPaletteColours();

    //==============================================================================
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    juce::Font getPopupMenuFont() override;

    juce::Font getSliderPopupFont (juce::Slider& slider) override;
};

} // namespace velmora::ui
