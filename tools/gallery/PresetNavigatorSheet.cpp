// The preset navigator: idle, with the name hovered, with its buttons
// hovered, pressed and disabled, with long names and positions, and renaming.
#include "tools/gallery/Gallery.h"

#include "kit/PresetNavigator.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using Navigator = sw::PresetNavigator;

Navigator& add (Sheet& sheet, const juce::String& caption, const juce::String& name, int position, int count)
{
    auto& navigator = sheet.widget (caption, std::make_unique<Navigator>());
    navigator.setPresetName (name);
    navigator.setPosition (position, count);
    return navigator;
}

juce::MouseEvent at (juce::Component& target, juce::Point<float> position)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, juce::Time(), position, juce::Time(), 1, false };
}

void build (Sheet& sheet)
{
    sheet.section ("Preset navigator", 470, 56);
    add (sheet, "idle", "Rubber Floor", 3, 12);

    auto& hovered = add (sheet, "name hovered", "Rubber Floor", 3, 12);
    hovered.mouseMove (at (hovered, { 150.0f, 24.0f }));

    auto& buttons = add (sheet, "previous hovered, next pressed", "Glass Wobble", 1, 1);
    buttons.getPreviousButton().setState (juce::Button::buttonOver);
    buttons.getNextButton().setState (juce::Button::buttonDown);

    auto& browse = add (sheet, "BROWSE hovered", "Glass Wobble", 7, 3);
    browse.getBrowseButton().setState (juce::Button::buttonOver);

    auto& disabled = add (sheet, "buttons disabled", "Init", 1, 1);
    disabled.getPreviousButton().setEnabled (false);
    disabled.getNextButton().setEnabled (false);
    disabled.getBrowseButton().setEnabled (false);

    add (sheet, "long name, three-digit position", "A Very Long Preset Name That Cannot Fit", 123, 200);

    auto& renaming = add (sheet, "renaming (name selected)", "Rubber Floor", 3, 12);
    renaming.beginPresetNameEdit();

    auto& typed = add (sheet, "renaming (typed)", "Rubber Floor", 3, 12);
    typed.beginPresetNameEdit();
    if (auto* editor = typed.getNameEditor())
    {
        editor->setText ("Rubber Floor 2", false);
        editor->moveCaretToEnd();
    }
}

const SheetRegistration presetNavigatorSheet { "preset-navigator", "Preset navigator", build };
} // namespace
} // namespace velmora::gallery
