#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::ui::widgets
{

// The settings panel. Stub with its final callbacks and setters: it keeps what
// the editor tells it and offers a close button.
class SettingsPanel : public juce::Component
{
public:
    SettingsPanel();

    std::function<void()> onClose;
    std::function<void (float)> onScaleChosen;
    std::function<void (bool)> onTooltipsChanged;
    std::function<void()> onOpenPresetFolder;
    std::function<void (juce::String)> onThemeChosen;
    std::function<void (juce::String)> onAppearanceModeChosen;
    std::function<void (float)> onBrightnessChanged;
    std::function<void (float)> onContrastChanged;
    std::function<void()> onResetAdjust;
    std::function<void()> onImportThemeJson;
    std::function<void()> onOpenThemesFolder;
    std::function<void()> onResetDialogWarnings;
    std::function<void (juce::File)> onThemeFileDropped;

    void setScale (float scale);
    void setTooltipsShown (bool shown) { tooltipsShown = shown; }
    void setThemeId (const juce::String& id) { themeId = id; }
    void setAppearanceMode (const juce::String& mode) { appearanceMode = mode; }
    void setAdjust (float newBrightness, float newContrast);

    float getScale() const noexcept { return scale; }
    bool getTooltipsShown() const noexcept { return tooltipsShown; }
    juce::String getThemeId() const { return themeId; }
    juce::String getAppearanceMode() const { return appearanceMode; }
    float getBrightness() const noexcept { return brightness; }
    float getContrast() const noexcept { return contrast; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TextButton closeButton { "Close" };
    float scale = 1.0f, brightness = 0.0f, contrast = 1.0f;
    bool tooltipsShown = true;
    juce::String themeId { "dark" }, appearanceMode { "dark" };
};

} // namespace velmora::ui::widgets
