// The preset navigator: idle, modified, with the name hovered, with its
// buttons hovered, pressed and disabled, with long names and positions, and
// renaming.
#include "tools/gallery/Gallery.h"

#include "kit/PresetNavigator.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using Navigator = sw::PresetNavigator;

// Sets the name, the modified flag and the position out of count, in that order, on a fresh
// navigator.
Navigator& addNavigator (Sheet& sheet, const juce::String& caption, const juce::String& name, int position, int count,
                        bool modified = false)
{
    auto& navigator = sheet.widget (caption, std::make_unique<Navigator>());
    navigator.setPresetName (name);
    navigator.setModified (modified);
    navigator.setPosition (position, count);
    return navigator;
}

// Builds a mouse event for target with position used as both the current point and the mouse-down
// point. Pressure, orientation, rotation and tilt are all zero, the click count is 1, and target
// is both the event component and the originator.
juce::MouseEvent at (juce::Component& target, juce::Point<float> position)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, juce::Time(), position, juce::Time(), 1, false };
}

void buildPresetNavigatorSheet (Sheet& sheet)
{
    sheet.section ("Preset navigator", 470, 56);
    addNavigator (sheet, "idle", "Rubber Floor", 3, 12);
    addNavigator (sheet, "modified", "Rubber Floor", 3, 12, true);

    auto& hovered = addNavigator (sheet, "name hovered", "Rubber Floor", 3, 12);
    // Moves over the name area at (150, 24) with the synthetic event, without a display.
    hovered.mouseMove (at (hovered, { 150.0f, 24.0f }));

    auto& buttons = addNavigator (sheet, "previous hovered, next pressed", "Glass Wobble", 1, 1);
    // Sets the button states directly instead of sending mouse events, so each button paints
    // hovered or pressed.
    buttons.getPreviousButton().setState (juce::Button::buttonOver);
    buttons.getNextButton().setState (juce::Button::buttonDown);

    auto& browse = addNavigator (sheet, "BROWSE hovered", "Glass Wobble", 7, 3);
    browse.getBrowseButton().setState (juce::Button::buttonOver);

    auto& disabled = addNavigator (sheet, "buttons disabled", "Init", 1, 1);
    // All three buttons are disabled.
    disabled.getPreviousButton().setEnabled (false);
    disabled.getNextButton().setEnabled (false);
    disabled.getBrowseButton().setEnabled (false);

    // The same over-long name is shown unmodified and modified, both with a three-digit position.
    addNavigator (sheet, "long name, three-digit position", "A Very Long Preset Name That Cannot Fit", 123, 200);
    addNavigator (sheet, "long name, modified", "A Very Long Preset Name That Cannot Fit", 123, 200, true);

    auto& renaming = addNavigator (sheet, "renaming modified (plain name selected)", "Rubber Floor", 3, 12, true);
    // Starts renaming on a modified preset, per the caption with the plain name selected.
    renaming.beginPresetNameEdit();

    auto& typed = addNavigator (sheet, "renaming (typed)", "Rubber Floor", 3, 12);
    typed.beginPresetNameEdit();
    // The editor may be absent, so text is written only when there is one. Passing false to
    // setText skips the text-change message.
    if (auto* editor = typed.getNameEditor())
    {
        editor->setText ("Rubber Floor 2", false);
        editor->moveCaretToEnd();
    }
}

// "preset-navigator" names the PNG file. The second string is the title.
const SheetRegistration presetNavigatorSheet { "preset-navigator", "Preset navigator", buildPresetNavigatorSheet };
} // namespace
} // namespace velmora::gallery
