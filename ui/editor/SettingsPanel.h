/*
 * A preferences side panel that also accepts dropped files. Each control reports a user action
 * through one of the public std::function members, and the editor pushes its own values back
 * through the setters, which fire no callback. The getters return what the setters last showed.
 * The panel's content lives in Body, which sits inside the viewport and hands its painting and
 * layout back to the panel's private paintBody and resizedBody. The two adjust chips share the
 * panel's single WheelGesture, so both judge a wheel scroll against the same gesture.
 */
#pragma once

#include "kit/Buttons.h"
#include "kit/ComboBox.h"
#include "kit/InlineChips.h"
#include "kit/SectionFrame.h"
#include "ui/editor/WheelGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace velmora::ui::widgets
{

// The editor's preferences side panel. It decides nothing: each control
// reports through a callback, and the editor pushes the values it keeps back
// through the setters (which fire no callback).
class SettingsPanel : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    SettingsPanel();
    ~SettingsPanel() override;

    std::function<void()> onClose;
    // Each of these callbacks is empty until the editor assigns it.
    std::function<void (float)> onScaleChosen;
    std::function<void (bool)> onTooltipsChanged;
    std::function<void (const juce::String&)> onAppearanceModeChosen;
    std::function<void (const juce::String&)> onThemeChosen;
    std::function<void (float)> onBrightnessChanged;
    std::function<void (float)> onContrastChanged;
    std::function<void()> onResetAdjust;
    std::function<void()> onImportThemeJson;
    std::function<void()> onOpenThemesFolder;
    std::function<void()> onOpenPresetFolder;
    std::function<void()> onResetDialogWarnings;
    std::function<void (const juce::File&)> onThemeFileDropped;

    // getScale returns 1.0 until this is first called.
    void setScale (float scale);
    // Scale tabs whose scale would not fit the display are not offered
    // (75, 100, 125 and 150 %, in that order).
    void setOfferedScales (const std::array<bool, 4>& offered);
    void setTooltipsShown (bool shown);
    void setAppearanceMode (const juce::String& mode);
    void setThemeId (const juce::String& id);
    void setAdjust (float brightness, float contrast);

    // What the setters last showed.
    float getScale() const noexcept { return shownScale; }
    // This reads the On tab's toggle state directly instead of a stored copy, so it reports
    // whatever that tab currently shows.
    bool getTooltipsShown() const noexcept { return tooltipsOn.getToggleState(); }
    const juce::String& getThemeId() const noexcept { return shownThemeId; }
    const juce::String& getAppearanceMode() const noexcept { return shownMode; }
    // Brightness and contrast live only in the chips: the slider values are read back and narrowed
    // from double to float.
    float getBrightness() const noexcept { return (float) brightnessChip.getValue(); }
    float getContrast() const noexcept { return (float) contrastChip.getValue(); }

    // Together with filesDropped, this comes from the JUCE drag-and-drop target interface;
    // filesDropped is the place where onThemeFileDropped can be reached.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // A chip that turns with the wheel only while it has the keyboard focus
    // or when the wheel gesture began over it: a scroll of the panel that
    // passes it by keeps scrolling.
    class AdjustChip final : public skelda::widgets::InlineChipSlider
    {
    public:
        AdjustChip (const juce::String& label, const WheelGesture& gesture);
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    private:
        // This refers to the panel's own wheelGesture member. That member is declared before both
        // chips, so it is built before them and destroyed after them.
        const WheelGesture& wheelGesture;
    };

    // The parts tests and the snapshot tool look at.
    class Body : public juce::Component
    {
    public:
        // Body keeps a reference to its owner. As a member of that owner, it can never outlive it.
        explicit Body (SettingsPanel& owner) : panel (owner) {}
        void paint (juce::Graphics& g) override { panel.paintBody (g); }
        void resized() override { panel.resizedBody(); }

    private:
        SettingsPanel& panel;
    };

    juce::Viewport& getViewport() noexcept { return viewport; }
    Body& getBody() noexcept { return body; }
    // The index is not checked, so it must be 0 to 3; any other value indexes past the array.
    skelda::widgets::Tab& getScaleTab (int index) { return *scaleTabs[(size_t) index]; }
    skelda::widgets::Tab& getTooltipTab (bool on) { return on ? tooltipsOn : tooltipsOff; }
    // The index must be 0 to 2, because modeTabs holds three entries and the index is not checked.
    skelda::widgets::Tab& getModeTab (int index) { return *modeTabs[(size_t) index]; }
    skelda::widgets::ComboBox& getThemeList() noexcept { return themeList; }
    skelda::widgets::InlineChipSlider& getBrightnessChip() noexcept { return brightnessChip; }
    skelda::widgets::InlineChipSlider& getContrastChip() noexcept { return contrastChip; }
    skelda::widgets::IconButton& getCloseButton() noexcept { return closeButton; }
    juce::Button& getImportButton() noexcept { return importButton; }
    juce::Button& getThemesFolderButton() noexcept { return themesFolderButton; }
    juce::Button& getResetAdjustButton() noexcept { return resetAdjustButton; }
    juce::Button& getPresetFolderButton() noexcept { return presetFolderButton; }
    juce::Button& getResetWarningsButton() noexcept { return resetWarningsButton; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getFrameworkLabel() noexcept { return frameworkLabel; }

private:
    void paintBody (juce::Graphics& g);
    void resizedBody();

    skelda::widgets::SectionHeader header;
    juce::Label subtitle;
    skelda::widgets::IconButton closeButton;
    juce::Viewport viewport;
    // Body is given *this while the panel is still being constructed. It only stores the
    // reference, so nothing of the panel is used yet.
    Body body { *this };

    skelda::widgets::SectionHeader displayHeader, appearanceHeader, presetsHeader, aboutHeader;
    juce::Label scaleLabel, tooltipsLabel, modeLabel, themeLabel, adjustLabel, userPresetsLabel, dialogsLabel;
    std::array<std::unique_ptr<skelda::widgets::Tab>, 4> scaleTabs;
    skelda::widgets::Tab tooltipsOn { "On" }, tooltipsOff { "Off" };
    std::array<std::unique_ptr<skelda::widgets::Tab>, 3> modeTabs;
    skelda::widgets::ComboBox themeList;
    skelda::widgets::CommandButton importButton { "Import JSON", 0 }, themesFolderButton { "Themes folder", 0 };
    // This must stay declared above brightnessChip and contrastChip. Both chips bind a reference
    // to it in their initialisers, and C++ builds members in declaration order.
    WheelGesture wheelGesture { *this };
    AdjustChip brightnessChip { "BRIGHTNESS", wheelGesture }, contrastChip { "CONTRAST", wheelGesture };
    skelda::widgets::CommandButton resetAdjustButton { "Reset", 0 };
    skelda::widgets::CommandButton presetFolderButton { "Open preset folder", 0 };
    skelda::widgets::CommandButton resetWarningsButton { "Reset dialog warnings", 0 };
    juce::Label versionLabel, frameworkLabel;

    // These hold the values the setters last received, which is what getScale, getThemeId and
    // getAppearanceMode report.
    float shownScale = 1.0f;
    juce::String shownThemeId { "dark" }, shownMode { "dark" };

    std::array<int, 5> separators {};
    int separatorCount = 0;
};

} // namespace velmora::ui::widgets
