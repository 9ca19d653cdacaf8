#pragma once

#include "kit/AsyncListeners.h"
#include "kit/QueuedXEvents.h"
#include "ui/editor/BrowseView.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/Header.h"
#include "ui/editor/HelpPanel.h"
#include "ui/editor/LearningCatalogue.h"
#include "ui/editor/LookAndFeel.h"
#include "ui/editor/MainPage.h"
#include "ui/editor/PresetPosition.h"
#include "ui/editor/RoutingContext.h"
#include "ui/editor/SettingsFailureToast.h"
#include "ui/editor/SettingsFile.h"
#include "ui/editor/SettingsPanel.h"
#include "ui/editor/StatusFooter.h"
#include "ui/editor/ThemeImporter.h"
#include "ui/editor/WorkspaceHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <optional>

class VelmoraAudioProcessor;

namespace velmora::ui
{

class GuidedTutorial;

// The plug-in window. The whole interface is laid out once at the design size
// inside `content` and drawn through one scale transform; the window's own
// size only picks the scale.
class Editor : public juce::AudioProcessorEditor,
               public juce::DragAndDropContainer,
               public juce::DarkModeSettingListener,
               public matrix::RoutingContextOwner,
               private juce::Timer
{
public:
    static constexpr int designWidth = 1368;
    static constexpr int designHeight = 904;
    static constexpr float minScale = 0.75f;
    static constexpr float maxScale = 1.5f;

    // Keeps every proposed window size on the design's aspect ratio at a scale
    // of 0.75..1.5, grown no further than the editor's display takes, with the
    // dragged edge's opposite edge left in place.
    class SnapScaleConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit SnapScaleConstrainer (const Editor& editor) : editor (editor) {}

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                          bool stretchingBottom, bool stretchingRight) override;

    private:
        const Editor& editor;
    };

    // Tooltips over the whole editor, kept above every overlay.
    class TooltipLayer : public juce::TooltipWindow
    {
    public:
        explicit TooltipLayer (juce::Component& editor);
        void visibilityChanged() override;
    };

    class CoachOverlay;

    // OpenGL only speeds painting up, and is attached only where it does
    // (openGLSpeedsUpPainting). Tests and the snapshot tool build editors
    // off-screen and switch it off before creating them.
    static void setOpenGLEnabled (bool enabled) noexcept;

    explicit Editor (VelmoraAudioProcessor& processor);
    ~Editor() override;

    void setActivePage (MainPage page);
    void showOverlayPanel (OverlayPanel type);
    void closeOverlayPanel();
    void setDisplayScale (float scale);
    // Whether the scale buttons and shortcuts offer a scale: only when the
    // window it makes fits the usable area of the display the editor is on
    // (every scale when no display is known; the smallest always).
    bool isScaleOffered (float scale) const;
    void setTooltipsEnabled (bool on);
    // Each returns whether it found a place; when not, the position stays.
    bool syncPresetIndexFromFileName (const juce::String& fileName);
    // The same for a preset source; a user preset's source leaves the position.
    bool syncPresetIndexFromSource (const juce::String& source);
    void saveDisplayScale();
    void saveAppearanceAdjust();
    void setThemeSelection (const juce::String& name, const juce::String& json);
    // Paints with the stored theme, appearance mode, brightness and contrast.
    void applyThemeFromSettings();

    // Theme import (ThemeImporter) from a file or from text, as the settings
    // panel's "Import JSON" and its file drop do it.
    void importThemeFile (const juce::File& file) { themeImporter.importThemeFile (file); }
    void importThemeJson (const juce::String& jsonText, const juce::String& name)
    {
        themeImporter.importThemeJson (jsonText, name);
    }

    //==============================================================================
    // Preset actions. Everything that replaces the current preset goes
    // through requestPresetReplacement, which asks first when the preset is
    // modified; every change the editor makes to the preset ends in
    // refreshPresetDisplay.
    void requestPresetReplacement (std::function<void()> action);
    // 1-based catalogue position, clamped to the catalogue.
    void loadPresetByIndex (int position);
    void loadInitPreset();
    // Asks first when the preset is unmodified (a modified one is asked about anyway).
    void confirmLoadInitPreset();
    // Opens the file chooser; its result goes to openPresetFile.
    void loadPresetFromFile();
    void openPresetFile (const juce::File& file);
    // "Save preset" (false) and "Save preset as..." (true).
    void saveCurrentPreset (bool askForName);
    // Asks for a name, saves, then runs `then`; nothing runs when cancelled or failed.
    void savePresetAsThen (std::function<void()> then);
    void showSavePresetPrompt (const juce::String& initialName, std::function<void (const juce::String&)> onAccept);
    // The user preset folder exists and the name to offer; the write with its
    // failure toast and the refresh after it.
    juce::String prepareUserPresetSave();
    bool writeUserPreset (const juce::String& name, const juce::File& file);
    // Writes at once, unless that would replace a user preset the user did
    // not name: then only once the user agrees. `nameTyped`: the name comes
    // from the name prompt, not from the current preset; an untyped name is
    // written back into the user-folder file the preset came from while that
    // file holds it, else, as a typed one, into the file named after it.
    // onSaved runs after a successful write.
    void saveUserPresetAskingFirst (const juce::String& name, bool nameTyped, std::function<void()> onSaved);
    // The file exists and is not the one the current preset was loaded from,
    // or it is, and a typed name differs from the name that file holds.
    bool replacesAnotherUserPreset (const juce::File& file, const juce::String& name, bool nameTyped) const;
    // A factory file name or a user preset's full path.
    juce::String presetDisplayNameFor (const juce::String& presetId) const;
    void setSuppressUnsavedChangesWarning (bool suppress);
    // The preset browser's report that it loaded a preset.
    void onBrowserPresetLoaded (const juce::String& presetId);
    void refreshPresetDisplay();

    EditorActions& getActions() noexcept { return actions; }

    // The header's menus, built afresh for each opening; the handlers run
    // the chosen item (zero: nothing chosen).
    juce::PopupMenu createGlobalMenu() const;
    juce::PopupMenu createCompareMenu() const;
    juce::PopupMenu createPresetActionsMenu() const;
    // Where and at what scale the global menu opens.
    juce::PopupMenu::Options globalMenuOptions();
    void handleGlobalMenuResult (int itemId);
    void handleCompareMenuResult (int itemId);
    void handlePresetActionsMenuResult (int itemId);

    // The guided tutorial (GuidedTutorial): only "modulate-filter-cutoff" runs.
    void startTutorial (const juce::String& id);
    void cancelTutorial (bool restoreFocus);
    // The coach's "Assign for me".
    void assignTutorialRoute();

    // Takes the drag tint off every live registered knob and scrub field of
    // this editor's routing context; run whenever a source drag ends.
    void clearDragHighlights();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    void darkModeSettingChanged() override;

    //==============================================================================
    // What the editor shows, for the snapshot tool and tests.
    MainPage getActivePage() const noexcept { return activePage; }
    OverlayPanel getActiveOverlay() const noexcept { return activeOverlay; }
    float getDisplayScale() const noexcept { return displayScale; }
    bool areTooltipsShown() const noexcept { return showTooltips; }
    bool isDebugGridVisible() const noexcept { return debugGridVisible; }
    const juce::String& getTutorialId() const noexcept;
    int getPresetIndex() const noexcept { return presetIndex; }
    const juce::String& getThemeName() const noexcept { return themeName; }
    const juce::String& getAppearanceMode() const noexcept { return appearanceMode; }
    float getAppearanceBrightness() const noexcept { return appearanceBrightness; }
    float getAppearanceContrast() const noexcept { return appearanceContrast; }

    TooltipLayer* getTooltipLayer() const noexcept { return tooltipLayer.get(); }
    juce::Component& getContent() noexcept { return content; }
    Header& getHeader() noexcept { return header; }
    widgets::StatusFooter& getFooter() noexcept { return footer; }
    widgets::SettingsPanel& getSettingsPanel() noexcept { return settingsPanel; }
    widgets::HelpPanel& getHelpPanel() noexcept { return helpPanel; }
    views::WorkspaceHost* getWorkspaceHost() const noexcept { return workspaceHost.get(); }
    views::BrowseView* getBrowseView() const noexcept { return browseView.get(); }
    CoachOverlay* getCoachOverlay() const noexcept { return coachOverlay.get(); }
    matrix::RoutingContext& getRoutingContext() noexcept override { return routingContext; }
    presets::Catalogue& getPresetCatalogue() noexcept { return presetCatalogue; }

private:
    // Keys that reach the editor's window while no component inside the
    // editor has the focus (a focused control that hid, disabled or deleted
    // itself leaves none, and the window gets the keys): the editor's own
    // keys still work there.
    class WindowKeys final : public juce::KeyListener
    {
    public:
        explicit WindowKeys (Editor& owner) : editor (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* window) override;

    private:
        Editor& editor;
    };

    void timerCallback() override;
    // What a key does as one of the editor's shortcuts; empty when it is not
    // one here and now.
    std::function<void()> shortcutFor (const juce::KeyPress& key);
    // A confirmation or name prompt is open over this editor.
    bool hasDialogOpen() const;
    // Listens to the window the editor is in now (none while the editor is
    // its own window), and to no other.
    void followWindowForKeys();

    void installPanelCallbacks();
    void installNavigationCallbacks();
    void readSettings();
    void chooseTheme (const juce::String& themeId);
    void chooseAppearanceMode (const juce::String& mode);
    void setAppearanceAdjust (float brightness, float contrast);
    void placeOverlayPanels();
    void refreshOfferedScales();
    // Size, transform and the settings panel for `displayScale`, which is not stored.
    void applyDisplayScale();
    // A window that opens on a display too small for the scale in force
    // takes the largest offered scale that fits (with no display known,
    // nothing changes).
    void fitScaleToDisplay();
    // The largest editor size whose window fits the usable area of the
    // display the editor is on; nothing when no display is known.
    std::optional<juce::Point<int>> largestSizeOnDisplay() const;
    // The largest scale whose window fits there, as far as the resize corner
    // and a host's resizing may grow it: 0.75..1.5, 1.5 with no display known.
    float largestScaleOnDisplay() const;
    void restoreFocusAfterOverlay();
    void bringTooltipsToFront();
    void paintDebugGrid (juce::Graphics&) const;

    // A preset auditioned in the browser plays in place of the user's sound:
    // what saves, captures or replaces the sound ends the audition first, so
    // that it works on the user's sound and the audition's end undoes nothing.
    void endPresetPreview();
    // The position for the processor's current preset, whoever set it.
    void syncPresetIndexFromProcessor();
    // Undo or redo of one step, on the user's sound.
    void stepHistory (bool redo);

    juce::PopupMenu themedMenu (juce::PopupMenu menu);
    void showGlobalMenu();
    void showCompareMenu (juce::Component& anchor);
    void showPresetActionsMenu (juce::Component& anchor);
    bool wantsDarkVariant() const;
    bool applyStoredCustomTheme();
    void showImportedTheme (const juce::String& jsonText, bool tokenTheme);
    void finishThemeChange();

    //==============================================================================
    VelmoraAudioProcessor& processor;
    matrix::RoutingContext routingContext;
    EditorActions actions;
    LookAndFeel lookAndFeel;
    presets::Catalogue presetCatalogue;
    learning::Catalogue learningCatalogue;
    std::unique_ptr<TooltipLayer> tooltipLayer;
    juce::Component content;
    Header header;
    widgets::StatusFooter footer;
    widgets::SettingsPanel settingsPanel;
    widgets::HelpPanel helpPanel;
    std::unique_ptr<views::WorkspaceHost> workspaceHost;
    std::unique_ptr<views::BrowseView> browseView;
    std::unique_ptr<CoachOverlay> coachOverlay;
    // Declared after the parts it points at, so that it goes first.
    std::unique_ptr<GuidedTutorial> tutorial;
    MainPage activePage = MainPage::sound;
    OverlayPanel activeOverlay = OverlayPanel::none;
    juce::WeakReference<juce::Component> focusBeforeOverlay;
    int presetIndex = 1;
    bool lastPresetDirty = false;
    // Whoever sets the current preset (this editor, another one, the host's
    // program list or a loaded project, on any thread), the header follows.
    std::unique_ptr<skelda::widgets::AsyncChangeListener> presetChanges;
    float displayScale = 1.0f;
    bool showTooltips = true;
    bool debugGridVisible = false;
    juce::String themeName { "dark" };
    juce::String appearanceMode { "dark" };
    float appearanceBrightness = 0.0f;
    float appearanceContrast = 1.0f;
    // Shared by every editor and preset browser of the process.
    juce::SharedResourcePointer<SettingsStore> settings;
    // Present while the editor is open to show it, not while it closes.
    std::optional<SettingsFailureToast> settingsFailureToast;
    ThemeImporter themeImporter { *this };
    SnapScaleConstrainer constrainer { *this };
    juce::OpenGLContext openGLContext;
    bool openGLAttached = false;
    WindowKeys windowKeys { *this };
    juce::Component::SafePointer<juce::Component> keysWindow;
    // Off until the constructor sets the design size: size changes before
    // that come from the framework's set-up, not from a chosen scale.
    bool followWindowScale = false;
    // The check of the scale against the first display the window opens on.
    enum class DisplayFit
    {
        waiting,
        pending,
        done
    };
    DisplayFit displayFit = DisplayFit::waiting;
    // A click or a menu choice must not wait in Xlib's queue for the next
    // mouse motion while this editor is open.
    skelda::widgets::QueuedXEventsWatcher queuedXEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

} // namespace velmora::ui
