/*
 * Hosts the whole interface: a design-sized content component with header, footer, workspace,
 * browser and overlay panels, drawn through a scale transform between 0.75 and 1.5, with four
 * steps offered and the size bounded by what the display holds. Scale, page, tooltips, theme and
 * appearance are read from the settings file at construction and written back as they change.
 * Shortcuts come from shortcutFor, reached through the editor's own key handling and through a
 * listener on the host window. A 20 Hz timer pulls meters, macros, the modified flag and OpenGL
 * failure from the processor.
 */
#include "ui/editor/Editor.h"

#include "kit/Dialogs.h"
#include "kit/Knob.h"
#include "kit/Numeric.h"
#include "kit/ScrubField.h"
#include "kit/SurfacePainter.h"
#include "kit/Toast.h"
#include "processor/PaletteDefaults.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/CoachOverlay.h"
#include "ui/editor/GuidedTutorial.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/OpenGLSupport.h"
#include "ui/editor/Palette.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/editor/Retheme.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/ThemeImport.h"
#include "ui/editor/Typography.h"
#include "ui/pages/MatrixPage.h"

#include <array>
#include <atomic>
#include <cmath>

namespace velmora::ui
{

namespace
{
// Width over height of the window; the size limits 1026 by 678 and 2052 by 1356 set below both
// have this ratio.
constexpr double kAspectRatio = 1.5132743362831858;
// The scales offered to the user; clampScale keeps any scale between the first and the last.
constexpr std::array<float, 4> kScaleSteps { 0.75f, 1.0f, 1.25f, 1.5f };

const juce::Rectangle<int> kHeaderBounds { 16, 16, 1336, 32 };
const juce::Rectangle<int> kFooterBounds { 16, 856, 1336, 32 };
const juce::Rectangle<int> kWorkspaceBounds { 16, 64, 1336, 776 };
const juce::Rectangle<int> kSettingsBounds { 912, 64, 440, 776 };
const juce::Rectangle<int> kHelpBounds { 932, 64, 420, 776 };

// Shared by every editor in the process and read only in the constructor, so a change applies only
// to editors opened afterwards.
std::atomic<bool> openGLEnabled { true };

float clampScale (double scale) { return (float) juce::jlimit (0.75, 1.5, scale); }

// The scale a window size stands for: the mean of the two axis ratios.
float scaleForSize (int width, int height)
{
    // A window 10% wider and 20% taller than the design gives (1.1 + 1.2) / 2 = 1.15, which is
    // inside the clamp.
    return clampScale (((double) width / Editor::designWidth + (double) height / Editor::designHeight) / 2.0);
}

int scaled (int length, float scale) { return juce::roundToInt ((double) length * (double) scale); }

// X11 reports Ctrl combinations with other key codes than other systems:
// a key counts when either its code or its character is one of `characters`.
bool keyIs (const juce::KeyPress& key, std::initializer_list<juce::juce_wchar> characters)
{
    for (auto c : characters)
        if (key.getKeyCode() == (int) c || key.getTextCharacter() == c)
            return true;
    return false;
}

bool isShowingOnScreen (juce::Component* component) { return component != nullptr && component->isShowing(); }
} // namespace

//==============================================================================
void Editor::SnapScaleConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                const juce::Rectangle<int>& limits, bool stretchingTop,
                                                bool stretchingLeft, bool stretchingBottom, bool stretchingRight)
{
    // The base class applies the size limits and aspect ratio first. The size is then replaced by
    // the exact design size at the scale it stands for, capped at what the display holds.
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                   stretchingBottom, stretchingRight);

    // Grown no larger than the display takes: a corner dragged past it would
    // leave the footer and the corner itself out of reach. A window that is
    // larger already (opened at a kept scale on a smaller display) is left to
    // fitScaleToDisplay, which does not store its fit.
    const auto largest = juce::jmax (editor.largestScaleOnDisplay(), editor.displayScale);
    const auto scale = juce::jmin (scaleForSize (bounds.getWidth(), bounds.getHeight()), largest);
    bounds.setSize (scaled (designWidth, scale), scaled (designHeight, scale));

    // Dragging only the left or top edge keeps the opposite edge in place, so the snapped size
    // moves toward the dragged edge.
    if (stretchingLeft && ! stretchingRight)
        bounds.setX (previous.getRight() - bounds.getWidth());
    if (stretchingTop && ! stretchingBottom)
        bounds.setY (previous.getBottom() - bounds.getHeight());
}

// Tooltips appear after hovering over the editor for 500 ms.
Editor::TooltipLayer::TooltipLayer (juce::Component& editor) : juce::TooltipWindow (&editor, 500) {}

// Each time a tooltip shows, it is raised above any panel brought forward since.
void Editor::TooltipLayer::visibilityChanged()
{
    juce::TooltipWindow::visibilityChanged();
    if (isVisible())
        toFront (false);
}

void Editor::setOpenGLEnabled (bool enabled) noexcept { openGLEnabled.store (enabled); }

//==============================================================================
Editor::Editor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      actions (p),
      learningCatalogue (learning::Catalogue::loadEmbedded()),
      header (p),
      footer (p.parameters),
      helpPanel (learningCatalogue)
{
    // This editor's routing context becomes the active one; the destructor closes it again.
    matrix::RoutingContext::setActive (&routingContext);
    routingContext.bindProcessor (processor);
    setLookAndFeel (&lookAndFeel);

    // OpenGL is used only when allowed and when it speeds up painting. openGLAttached records this
    // for the timer and the destructor.
    if (openGLEnabled.load() && openGLSpeedsUpPainting())
    {
        openGLContext.setComponentPaintingEnabled (true);
        openGLContext.attachTo (*this);
        openGLAttached = true;
    }

    addAndMakeVisible (content);
    content.addAndMakeVisible (header);
    content.addAndMakeVisible (footer);

    // The tutorial takes the content, coach overlay, footer and workspace host, so all of them are
    // built before it.
    workspaceHost = std::make_unique<views::WorkspaceHost> (processor);
    browseView = std::make_unique<views::BrowseView> (processor, presetCatalogue);
    coachOverlay = std::make_unique<CoachOverlay>();
    tutorial = std::make_unique<GuidedTutorial> (processor, content, *coachOverlay, footer, workspaceHost.get());

    content.addAndMakeVisible (*workspaceHost);
    // The browser, panels and coach start hidden; showOverlayPanel and the tutorial reveal them.
    content.addChildComponent (*browseView);
    content.addChildComponent (settingsPanel);
    content.addChildComponent (helpPanel);
    content.addChildComponent (*coachOverlay);

    installPanelCallbacks();

    // The failure toast is set up before the file is opened, so failures while opening or reading
    // have somewhere to be shown.
    settingsFailureToast.emplace (*settings, content);
    settings->open();
    // Scale, tooltips, theme and appearance come from the file before anything below uses them.
    readSettings();

    juce::Desktop::getInstance().addDarkModeSettingListener (this);
    applyThemeFromSettings();
    setTooltipsEnabled (showTooltips);
    // The debug grid starts visible when the environment flag is set; the command modifier with
    // Shift+G toggles it later.
    debugGridVisible = envFlagEnabled ("VELMORA_DEBUG_GRID");

    constrainer.setSizeLimits (1026, 678, 2052, 1356);
    constrainer.setFixedAspectRatio (kAspectRatio);
    setConstrainer (&constrainer);
    setResizable (true, true);

    // From here on, resized derives the scale from the window size; applyDisplayScale first sizes
    // the window from the stored scale.
    followWindowScale = true;
    applyDisplayScale();

    installNavigationCallbacks();

    // The index and header text are synced now, and again after every preset change the processor
    // broadcasts.
    syncPresetIndexFromProcessor();

    // Seeds the value the timer compares against to notice a change of the modified flag.
    lastPresetDirty = processor.presetDirty.load (std::memory_order_relaxed);
    refreshPresetDisplay();
    presetChanges = std::make_unique<skelda::widgets::AsyncChangeListener> (processor.getPresetChangeBroadcaster(), [this]
    {
        syncPresetIndexFromProcessor();
        refreshPresetDisplay();
    });

    settingsPanel.setTooltipsShown (showTooltips);
    settingsPanel.setThemeId (themeName);
    settingsPanel.setAppearanceMode (appearanceMode);
    settingsPanel.setAdjust (appearanceBrightness, appearanceContrast);

    // The page stored in the settings file wins and the processor's last view is the fallback.
    // Anything outside 1 to 4 opens the sound page.
    const auto storedView = processor.activeView.load (std::memory_order_relaxed);
    const auto page = settings->file().getIntValue ("activePage", storedView);
    activePage = (page >= 1 && page <= 4) ? static_cast<MainPage> (page) : MainPage::sound;
    setActivePage (activePage);

    // With no overlay open yet, this hides every panel and focuses the current page.
    showOverlayPanel (OverlayPanel::none);
    startTimerHz (20);
}

Editor::~Editor()
{
    // Stopped first, so no poll runs while the editor is being torn down.
    stopTimer();
    // The host window can outlive the editor, so its key listener is removed here.
    if (keysWindow != nullptr)
        keysWindow->removeKeyListener (&windowKeys);

    // The last size and page reach the file even when they have not settled;
    // a failure now has no editor left to be shown in.
    settingsFailureToast.reset();
    settings->flush();

    // Only a context that is still attached is detached; one dropped after a failure is skipped.
    if (openGLAttached)
        openGLContext.detach();

    juce::Desktop::getInstance().removeDarkModeSettingListener (this);
    // The look and feel is a member, so it is unset before it is destroyed.
    setLookAndFeel (nullptr);

    // Other editors may be open (a second instance, or a host that opens the
    // new window before closing the old): their contexts stay as they are.
    routingContext.openMatrix = nullptr;
    // Both callbacks capture this editor, so they are cleared before the context is left and
    // closed.
    routingContext.destinationHovered = nullptr;
    matrix::leaveRoutingMode (routingContext);
    matrix::RoutingContext::close (routingContext);
}

//==============================================================================
void Editor::installPanelCallbacks()
{
    settingsPanel.onClose = [this] { closeOverlayPanel(); };
    settingsPanel.onScaleChosen = [this] (float scale)
    {
        // Only scales the current display can hold are taken.
        if (isScaleOffered (scale))
            setDisplayScale (scale);
    };
    settingsPanel.onTooltipsChanged = [this] (bool on) { setTooltipsEnabled (on); };
    settingsPanel.onOpenPresetFolder = [this] { actions.revealUserPresetFolder(); };
    settingsPanel.onThemeChosen = [this] (juce::String id) { chooseTheme (id); };
    settingsPanel.onAppearanceModeChosen = [this] (juce::String mode) { chooseAppearanceMode (mode); };
    // Each slider passes the other value unchanged. Reset restores the same defaults that
    // readSettings uses.
    settingsPanel.onBrightnessChanged = [this] (float value) { setAppearanceAdjust (value, appearanceContrast); };
    settingsPanel.onContrastChanged = [this] (float value) { setAppearanceAdjust (appearanceBrightness, value); };
    settingsPanel.onResetAdjust = [this] { setAppearanceAdjust (0.0f, 1.0f); };
    settingsPanel.onImportThemeJson = [this] { themeImporter.chooseThemeJson(); };
    // Writes the template file, then reveals it to the user.
    settingsPanel.onOpenThemesFolder = [] { EditorActions::writeThemeTemplate (buildThemeTemplateJson()).revealToUser(); };
    settingsPanel.onResetDialogWarnings = [this]
    {
        setSuppressUnsavedChangesWarning (false);
        skelda::widgets::Toast::show (content, "Dialog warnings reset", skelda::widgets::Toast::neutral, 1600);
    };
    settingsPanel.onThemeFileDropped = [this] (const juce::File& file) { themeImporter.importThemeFile (file); };
    // tokenTheme tells showImportedTheme whether the kit theme must be rebuilt from the palette.
    themeImporter.onImported = [this] (const juce::String& json, bool tokenTheme) { showImportedTheme (json, tokenTheme); };

    helpPanel.onClose = [this] { closeOverlayPanel(); };
    helpPanel.onGuideMe = [this] (juce::String id) { tutorial->startTutorial (id); };

    coachOverlay->onCancel = [this] { tutorial->cancelTutorial (true); };
    coachOverlay->onAssign = [this] { tutorial->assignTutorialRoute(); };
    // setActivePage cancels a tutorial on any page but sound, so a starting tutorial closes
    // overlays and moves to the sound page first.
    tutorial->onStart = [this]
    {
        closeOverlayPanel();
        setActivePage (MainPage::sound);
    };
    tutorial->onEnd = [this] { clearDragHighlights(); };
}

void Editor::installNavigationCallbacks()
{
    header.onBrowse = [this]
    { showOverlayPanel (activeOverlay == OverlayPanel::browser ? OverlayPanel::none : OverlayPanel::browser); };
    header.onMenu = [this] { showGlobalMenu(); };
    header.onCompare = [this] (juce::Component& button) { showCompareMenu (button); };
    header.onManage = [this] (juce::Component& button) { showPresetActionsMenu (button); };
    header.onPrevious = [this] { loadPresetByIndex (presetIndex - 1); };
    header.onNext = [this] { loadPresetByIndex (presetIndex + 1); };

    auto& navigator = header.getPresetNavigator();
    navigator.onRename = [this] (juce::String name)
    {
        processor.setPresetName (name);
        refreshPresetDisplay();
    };
    navigator.setPresetActionsHandler ([this] (juce::Component& anchor) { showPresetActionsMenu (anchor); });

    browseView->onClose = [this] { closeOverlayPanel(); };
    browseView->onRequestReplacement = [this] (std::function<void()> load) { requestPresetReplacement (std::move (load)); };
    browseView->onPresetLoaded = [this] (juce::String id) { onBrowserPresetLoaded (id); };

    // The destination number is ignored; any request opens the matrix page with overlays closed.
    routingContext.openMatrix = [this] (int)
    {
        closeOverlayPanel();
        setActivePage (MainPage::matrix);
    };
    // A hover outside the matrix page repaints the editor; on the matrix page nothing is repainted
    // here.
    routingContext.destinationHovered = [this] (int)
    {
        if (activePage != MainPage::matrix)
            repaint();
    };

    workspaceHost->getMatrixPage().onShowMe = [this] { tutorial->startTutorial ("modulate-filter-cutoff"); };

    footer.onPageSelected = [this] (MainPage page)
    {
        closeOverlayPanel();
        setActivePage (page);
    };
    footer.onHelp = [this] { showOverlayPanel (OverlayPanel::help); };
    // Macro gestures send phase 0 at the start and phase 2 at the end, both with the current
    // value, and phase 1 with each new value.
    footer.onMacroGestureBegin = [this] (int macro) { processor.setMacroValue (macro, processor.getMacroValue (macro), 0); };
    footer.onMacroValueChanged = [this] (int macro, float value) { processor.setMacroValue (macro, value, 1); };
    footer.onMacroGestureEnd = [this] (int macro) { processor.setMacroValue (macro, processor.getMacroValue (macro), 2); };
}

void Editor::readSettings()
{
    auto& file = settings->file();
    // Out-of-range values are clamped to what the editor offers. A NaN passes jlimit unchanged,
    // and the checks below catch it.
    displayScale = clampScale (file.getDoubleValue ("displayScale", 1.0));
    showTooltips = file.getBoolValue ("showTooltips", true);
    // Theme name and mode are not checked here; applyThemeFromSettings and wantsDarkVariant deal
    // with unknown values.
    themeName = file.getValue ("themeName", "dark");
    appearanceMode = file.getValue ("appearanceMode", "dark");
    appearanceBrightness = (float) juce::jlimit (-0.1, 0.1, file.getDoubleValue ("appearanceBrightness", 0.0));
    appearanceContrast = (float) juce::jlimit (0.8, 1.2, file.getDoubleValue ("appearanceContrast", 1.0));

    // A hand-edited "nan" reads as a number: fall back to the defaults.
    if (! std::isfinite (displayScale))
        displayScale = 1.0f;
    if (! std::isfinite (appearanceBrightness))
        appearanceBrightness = 0.0f;
    if (! std::isfinite (appearanceContrast))
        appearanceContrast = 1.0f;
}

//==============================================================================
void Editor::setActivePage (MainPage page)
{
    // Leaving the sound page ends a running tutorial without restoring focus.
    if (tutorial->isRunning() && page != MainPage::sound)
        tutorial->cancelTutorial (false);

    activePage = page;
    if (workspaceHost != nullptr)
        workspaceHost->setPage (page);

    helpPanel.setPage (activePage);
    footer.setActivePage (activePage);
    footer.setPageHelpTooltip (activePage);

    // The page is kept both in the processor and, once settled, in the settings file; the
    // constructor reads both back.
    processor.activeView.store ((int) activePage, std::memory_order_relaxed);
    settings->writeWhenSettled ("activePage", (int) activePage);

    tutorial->refreshTutorialCoachBounds();
    bringTooltipsToFront();
    repaint();
}

void Editor::showOverlayPanel (OverlayPanel type)
{
    // Focus is remembered only when an overlay opens from none, so switching between overlays
    // still returns to the focus from before the first one.
    if (type != OverlayPanel::none && activeOverlay == OverlayPanel::none)
        focusBeforeOverlay = juce::Component::getCurrentlyFocusedComponent();

    activeOverlay = type;
    // The browser refreshes before it is shown.
    if (type == OverlayPanel::browser && browseView != nullptr)
        browseView->refresh();

    if (browseView != nullptr)
        browseView->setVisible (type == OverlayPanel::browser);
    settingsPanel.setVisible (type == OverlayPanel::settings);
    helpPanel.setVisible (type == OverlayPanel::help);
    helpPanel.setPage (activePage);

    switch (type)
    {
        case OverlayPanel::browser:
            if (browseView != nullptr)
            {
                browseView->toFront (false);
                browseView->grabKeyboardFocus();
            }
            break;
        case OverlayPanel::settings:
            settingsPanel.toFront (false);
            // The settings panel is refilled with current values each time it opens.
            settingsPanel.setScale (displayScale);
            refreshOfferedScales();
            settingsPanel.setTooltipsShown (showTooltips);
            settingsPanel.setThemeId (themeName);
            settingsPanel.setAppearanceMode (appearanceMode);
            settingsPanel.setAdjust (appearanceBrightness, appearanceContrast);
            settingsPanel.grabKeyboardFocus();
            break;
        case OverlayPanel::help:
            helpPanel.toFront (false);
            helpPanel.grabKeyboardFocus();
            break;
        case OverlayPanel::none:
            restoreFocusAfterOverlay();
            break;
    }

    placeOverlayPanels();
    bringTooltipsToFront();
    repaint();
}

void Editor::closeOverlayPanel()
{
    // With nothing open, focus goes to the current page, as when the footer selects a page,
    // instead of any remembered component.
    const auto wasOpen = activeOverlay != OverlayPanel::none;
    activeOverlay = OverlayPanel::none;

    if (browseView != nullptr)
        browseView->setVisible (false);
    settingsPanel.setVisible (false);
    helpPanel.setVisible (false);
    helpPanel.setPage (activePage);

    if (wasOpen)
        restoreFocusAfterOverlay();
    else if (workspaceHost != nullptr)
        workspaceHost->focusCurrentPage();

    placeOverlayPanels();
    bringTooltipsToFront();
    repaint();
}

void Editor::restoreFocusAfterOverlay()
{
    // The remembered component gets focus back only while it is still showing; either way it is
    // forgotten afterwards.
    if (isShowingOnScreen (focusBeforeOverlay.get()))
        focusBeforeOverlay->grabKeyboardFocus();
    else if (workspaceHost != nullptr)
        workspaceHost->focusCurrentPage();

    focusBeforeOverlay = nullptr;
}

void Editor::placeOverlayPanels()
{
    // Fixed in design coordinates, both ending at x 1352 like the workspace; the content transform
    // scales them.
    settingsPanel.setBounds (kSettingsBounds);
    helpPanel.setBounds (kHelpBounds);
}

void Editor::bringTooltipsToFront()
{
    if (tooltipLayer != nullptr)
        tooltipLayer->toFront (false);
}

//==============================================================================
void Editor::setDisplayScale (float scale)
{
    displayScale = clampScale (scale);
    saveDisplayScale();
    applyDisplayScale();
}

void Editor::applyDisplayScale()
{
    // The window takes the design size times the scale, while content stays at design size under a
    // scale transform. setSize leads to resized, which derives a scale equal within rounding and
    // so saves nothing more.
    setSize (scaled (designWidth, displayScale), scaled (designHeight, displayScale));
    content.setBounds (0, 0, designWidth, designHeight);
    content.setTransform (juce::AffineTransform::scale (displayScale));
    settingsPanel.setScale (displayScale);
    // Which steps fit depends on the new window size, so the offered set is recomputed.
    refreshOfferedScales();
}

void Editor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    followWindowForKeys();

    // Once the editor is on a display the window can be measured, but a
    // window that has just taken the editor in (the standalone's) sizes
    // itself to it afterwards: the check waits one turn of the message loop.
    if (displayFit != DisplayFit::waiting || getPeer() == nullptr)
        return;

    // Pending keeps later hierarchy changes from scheduling a second check. The safe pointer drops
    // the call if the editor is gone by then.
    displayFit = DisplayFit::pending;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Editor> (this)]
    {
        if (safe != nullptr)
            safe->fitScaleToDisplay();
    });
}

void Editor::fitScaleToDisplay()
{
    // Off the display again: the next time it is on one.
    if (getPeer() == nullptr)
    {
        displayFit = DisplayFit::waiting;
        return;
    }

    displayFit = DisplayFit::done;

    // A window placed off every display (as the snapshot tool places it)
    // opens on none.
    const auto windowBounds = getTopLevelComponent()->getScreenBounds();
    if (! juce::Desktop::getInstance().getDisplays().getRectangleList (false).intersectsRectangle (windowBounds))
        return;
    // A scale the display holds is kept as it is.
    if (isScaleOffered (displayScale))
        return;

    // Otherwise the largest offered step below the current scale is used, or the smallest step. At
    // 1.5, on a display that holds 1.0 but not 1.25, the loop takes 0.75 and then 1.0, so 1.0 is
    // used.
    auto fit = kScaleSteps.front();
    for (auto step : kScaleSteps)
        if (step < displayScale && isScaleOffered (step))
            fit = step;

    // Not stored: the chosen scale comes back on a display where it fits.
    displayScale = fit;
    applyDisplayScale();
}

bool Editor::isScaleOffered (float scale) const
{
    // The smallest scale is always there: with nothing offered the shortcuts
    // would have nowhere to go.
    if (scale <= kScaleSteps.front() + 0.001f)
        return true;

    // With no peer or display to measure, every scale is offered; otherwise both scaled design
    // sides must fit.
    const auto largest = largestSizeOnDisplay();
    return ! largest.has_value()
        || (scaled (designWidth, scale) <= largest->x && scaled (designHeight, scale) <= largest->y);
}

float Editor::largestScaleOnDisplay() const
{
    const auto largest = largestSizeOnDisplay();
    // With no display to measure, the maximum scale is allowed.
    if (! largest.has_value())
        return maxScale;
    // The smaller of the two axis ratios, so both sides fit.
    return clampScale (juce::jmin ((double) largest->x / designWidth, (double) largest->y / designHeight));
}

std::optional<juce::Point<int>> Editor::largestSizeOnDisplay() const
{
    auto* window = getTopLevelComponent();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return std::nullopt;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    if (display == nullptr || display->userArea.isEmpty())
        return std::nullopt;

    // What the window adds around the editor (a title bar, borders, a frame
    // drawn by the system) stays the same at any scale.
    const auto inWindow = window->getLocalArea (this, getLocalBounds().toFloat());
    // How many window pixels one editor pixel takes, or 1 when the editor has no size; a host that
    // scales the editor by 1.25 gives 1.25.
    const auto ratioX = getWidth() > 0 ? (double) inWindow.getWidth() / getWidth() : 1.0;
    const auto ratioY = getHeight() > 0 ? (double) inWindow.getHeight() / getHeight() : 1.0;
    auto extraWidth = (double) window->getWidth() - inWindow.getWidth();
    auto extraHeight = (double) window->getHeight() - inWindow.getHeight();
    if (const auto frame = peer->getFrameSizeIfPresent())
    {
        extraWidth += frame->getLeftAndRight();
        extraHeight += frame->getTopAndBottom();
    }

    // Half a pixel of slack for a window that the host scales.
    const auto fit = [] (int area, double extra, double ratio)
    { return (int) std::floor (((double) area - extra + 0.5) / ratio); };
    // A 1920 px wide user area with no extra and a ratio of 1.25 gives floor (1920.5 / 1.25) =
    // 1536 editor pixels.
    return juce::Point<int> (fit (display->userArea.getWidth(), extraWidth, ratioX),
                             fit (display->userArea.getHeight(), extraHeight, ratioY));
}

void Editor::refreshOfferedScales()
{
    std::array<bool, kScaleSteps.size()> offered {};
    for (size_t i = 0; i < kScaleSteps.size(); ++i)
        offered[i] = isScaleOffered (kScaleSteps[i]);
    settingsPanel.setOfferedScales (offered);
}

void Editor::saveDisplayScale() { settings->writeWhenSettled ("displayScale", (double) displayScale); }

void Editor::setTooltipsEnabled (bool on)
{
    showTooltips = on;
    // The tooltip window is rebuilt on each change and left absent when tooltips are off. The
    // setting is written at once, not when settled.
    tooltipLayer.reset();
    if (on)
    {
        tooltipLayer = std::make_unique<TooltipLayer> (*this);
        tooltipLayer->toFront (false);
    }

    settings->write ("showTooltips", on);
    settingsPanel.setTooltipsShown (showTooltips);
}

void Editor::setAppearanceAdjust (float brightness, float contrast)
{
    // The same bounds readSettings uses.
    appearanceBrightness = juce::jlimit (-0.1f, 0.1f, brightness);
    appearanceContrast = juce::jlimit (0.8f, 1.2f, contrast);
    saveAppearanceAdjust();
    applyThemeFromSettings();
}

void Editor::saveAppearanceAdjust()
{
    settings->writeWhenSettled ({ { "appearanceBrightness", (double) appearanceBrightness },
                                  { "appearanceContrast", (double) appearanceContrast } });
    settingsPanel.setAdjust (appearanceBrightness, appearanceContrast);
}

void Editor::chooseTheme (const juce::String& themeId)
{
    auto name = juce::String ("dark");
    // Only built-in ids and untitled are kept; any other id, custom included, becomes dark.
    if (themeId == "untitled" || findBuiltInTheme (themeId) != nullptr)
        name = themeId;

    // An empty JSON writes only the name, leaving any stored theme JSON in the file.
    setThemeSelection (name, {});
    applyThemeFromSettings();
}

void Editor::chooseAppearanceMode (const juce::String& mode)
{
    // Anything but light or dark is stored as auto, which follows the system's dark setting.
    appearanceMode = (mode == "light" || mode == "dark") ? mode : juce::String ("auto");
    settings->write ("appearanceMode", appearanceMode);
    settingsPanel.setAppearanceMode (appearanceMode);
    applyThemeFromSettings();
}

void Editor::setThemeSelection (const juce::String& name, const juce::String& json)
{
    themeName = name;
    if (json.isNotEmpty())
        settings->write ({ { "themeName", themeName }, { "themeJson", json } });
    else
        settings->write ("themeName", themeName);
    settingsPanel.setThemeId (themeName);
}

bool Editor::syncPresetIndexFromFileName (const juce::String& fileName)
{
    // A position above zero is taken; otherwise presetIndex keeps its value and false is returned.
    const auto position = positionOfFactoryFile (presetCatalogue, fileName);
    if (position > 0)
        presetIndex = position;
    return position > 0;
}

//==============================================================================
void Editor::resized()
{
    // A user resize changes the scale, which is saved only when it differs beyond rounding.
    if (followWindowScale)
    {
        const auto scale = scaleForSize (getWidth(), getHeight());
        if (! skelda::widgets::equalWithinRounding (scale, displayScale))
        {
            displayScale = scale;
            saveDisplayScale();
            settingsPanel.setScale (scale);
        }
    }

    content.setBounds (0, 0, designWidth, designHeight);
    content.setTransform (juce::AffineTransform::scale (displayScale));

    // The shared light sits centred horizontally, 4% of the height from the top, and reaches the
    // full window height.
    auto& light = skelda::widgets::ambientLight();
    light.enabled = true;
    light.x = (float) getWidth() / 2.0f;
    light.y = (float) getHeight() * 0.04f;
    light.range = (float) getHeight();
    light.strength = 1.0f;

    // Children use fixed design-space bounds, and the transform set above does the scaling.
    header.setBounds (kHeaderBounds);
    footer.setBounds (kFooterBounds);
    if (workspaceHost != nullptr)
        workspaceHost->setBounds (kWorkspaceBounds);
    if (browseView != nullptr)
        browseView->setBounds (kWorkspaceBounds);
    placeOverlayPanels();

    // Spreads the coach over the content too.
    tutorial->refreshTutorialCoachBounds();
}

void Editor::followWindowForKeys()
{
    // When the editor is itself the top-level component, there is no host window to listen to.
    auto* window = getTopLevelComponent();
    if (window == this)
        window = nullptr;
    // Nothing changes when the window is the same; otherwise the old window is unhooked before the
    // new one is hooked.
    if (window == keysWindow.getComponent())
        return;

    if (keysWindow != nullptr)
        keysWindow->removeKeyListener (&windowKeys);
    keysWindow = window;
    if (window != nullptr)
        window->addKeyListener (&windowKeys);
}

bool Editor::WindowKeys::keyPressed (const juce::KeyPress& key, juce::Component* window)
{
    // The window passes a key up from where it starts: the focused component,
    // or the modal one that blocks it, or the window itself when nothing has
    // the focus. Started inside the editor, the key has been offered to it
    // already; a text field elsewhere keeps what it does not use.
    auto* start = juce::Component::getCurrentlyFocusedComponent();
    if (start == nullptr)
        start = window;
    if (start == nullptr)
        return false;
    if (start->isCurrentlyBlockedByAnotherModalComponent())
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            start = modal;

    // Returning false leaves the key to the window's own handling.
    if (start == &editor || editor.isParentOf (start))
        return false;
    if (dynamic_cast<juce::TextEditor*> (start) != nullptr
        || start->findParentComponentOfClass<juce::TextEditor>() != nullptr)
        return false;
    return editor.keyPressed (key);
}

bool Editor::keyPressed (const juce::KeyPress& key)
{
    const auto shortcut = shortcutFor (key);
    if (! shortcut)
        return false;
    // A question over the editor is answered about the state it asked
    // about: nothing behind it changes, and the key goes no further either.
    if (! hasDialogOpen())
        shortcut();
    return true;
}

std::function<void()> Editor::shortcutFor (const juce::KeyPress& key)
{
    // Escape does the first of these that applies: end a tutorial, close an overlay, return to the
    // sound page (leaving routing mode), or leave routing mode. When none applies it falls
    // through, and without the command modifier nothing happens.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (tutorial->isRunning())
            return [this] { tutorial->cancelTutorial (true); };
        if (activeOverlay != OverlayPanel::none)
            return [this] { closeOverlayPanel(); };
        if (activePage != MainPage::sound)
            return [this]
            {
                if (routingContext.isRoutingModeOn())
                    matrix::leaveRoutingMode (routingContext);
                setActivePage (MainPage::sound);
            };
        if (routingContext.isRoutingModeOn())
            return [this] { matrix::leaveRoutingMode (routingContext); };
    }

    const auto modifiers = key.getModifiers();
    if (! modifiers.isCommandDown())
        return {};

    // Z undoes; Shift+Z or Y redoes.
    if (keyIs (key, { 'z', 'Z' }) || keyIs (key, { 'y', 'Y' }))
    {
        const auto redo = modifiers.isShiftDown() || keyIs (key, { 'y', 'Y' });
        return [this, redo] { stepHistory (redo); };
    }
    // Plus or equals moves to the next larger step only when that step is offered; otherwise the
    // scale stays.
    if (keyIs (key, { '+', '=' }))
        return [this]
        {
            // The next larger scale that fits; none: the scale stays.
            for (auto step : kScaleSteps)
                if (step > displayScale + 0.001f)
                {
                    if (isScaleOffered (step))
                        setDisplayScale (step);
                    break;
                }
        };
    // Minus moves to the nearest smaller offered step, or else the smallest: at 1.25 with 1.0
    // offered, it gives 1.0.
    if (keyIs (key, { '-', '_' }))
        return [this]
        {
            auto next = kScaleSteps.front();
            for (auto step = kScaleSteps.rbegin(); step != kScaleSteps.rend(); ++step)
                if (*step < displayScale - 0.001f && isScaleOffered (*step))
                {
                    next = *step;
                    break;
                }
            setDisplayScale (next);
        };
    if (keyIs (key, { '0' }))
        return [this]
        {
            // 100 %, or the largest smaller scale when 100 % does not fit.
            auto next = kScaleSteps.front();
            // Each offered step up to 1.0 overwrites next, so the last one kept is the largest.
            for (auto step : kScaleSteps)
                if (step <= 1.0f && isScaleOffered (step))
                    next = step;
            setDisplayScale (next);
        };
    if (modifiers.isShiftDown() && keyIs (key, { 'g', 'G' }))
        return [this]
        {
            debugGridVisible = ! debugGridVisible;
            repaint();
        };
    return {};
}

bool Editor::hasDialogOpen() const
{
    // Only this editor's: another editor in the process keeps its keys.
    for (auto* dialogs : { &skelda::widgets::openConfirmDialogs(), &skelda::widgets::openNamePrompts() })
        for (auto* dialog : *dialogs)
            if (isParentOf (dialog))
                return true;
    return false;
}

//==============================================================================
void Editor::paint (juce::Graphics& g) { g.fillAll (Palette::colour (PaletteToken::bgGround)); }

void Editor::paintOverChildren (juce::Graphics& g)
{
    if (! debugGridVisible)
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The grid is drawn in design coordinates, scaled like the content.
    g.addTransform (juce::AffineTransform::scale (displayScale));
    paintDebugGrid (g);
}

void Editor::paintDebugGrid (juce::Graphics& g) const
{
    // Colours are taken by index from kDebugGridColours and made opaque before the alpha is
    // applied.
    const auto colour = [] (size_t index, float alpha)
    { return juce::Colour (0xff000000u | kDebugGridColours[index].rgb).withAlpha (alpha); };
    const auto tileColour = colour (0, 0.54f);
    const auto cellColour = colour (1, 0.36f);
    const auto labelColour = colour (3, 0.72f);

    g.setColour (colour (2, 0.12f));
    g.fillRect (kWorkspaceBounds);

    g.setFont (fontForTextRole (13));
    // Twelve by seven tiles of 104 px on a 112 px pitch from (16, 64): 12 × 112 − 8 = 1336 and 7 ×
    // 112 − 8 = 776, the workspace's size.
    for (int row = 0; row < 7; ++row)
    {
        for (int column = 0; column < 12; ++column)
        {
            const auto x = 16 + 112 * column;
            const auto y = 64 + 112 * row;

            g.setColour (cellColour);
            // Each tile holds four 48 px cells with 8 px between them.
            for (auto [dx, dy] : { std::pair { 0, 0 }, { 56, 0 }, { 0, 56 }, { 56, 56 } })
                g.drawRect (x + dx, y + dy, 48, 48, 1);

            g.setColour (tileColour);
            g.drawRect (x, y, 104, 104, 2);

            if (row == 0)
            {
                g.setColour (labelColour);
                // Column numbers, starting at 1, appear in the top row only.
                g.drawText (juce::String (column + 1), x, 64, 104, 24, juce::Justification::centred, true);
            }
        }
    }

    g.setColour (colour (0, 0.7f));
    g.drawRect (kWorkspaceBounds, 2);
}

void Editor::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) { clearDragHighlights(); }

// Only the auto mode follows the system's dark setting.
void Editor::darkModeSettingChanged()
{
    if (appearanceMode == "auto")
        applyThemeFromSettings();
}

void Editor::timerCallback()
{
    header.refreshBpm();
    header.setOutputLevel (processor.getEngine().outputLevelDb());
    refreshModulationIndicators (routingContext, processor);

    // A route made by hand finishes the filter tutorial as well as the coach's own button.
    tutorial->finishTutorialWhenRouted();

    // The window may have moved to another display.
    if (activeOverlay == OverlayPanel::settings)
        refreshOfferedScales();

    footer.setSampleRate (processor.getSampleRate());
    footer.setCpuLoad (processor.cpuLoad.load (std::memory_order_relaxed));

    const auto* legato = processor.parameters.getRawParameterValue ("legato");
    // A legato value above 0.5 reads as on; a missing parameter shows RETRIG.
    footer.setVoiceModeLabel (legato != nullptr && legato->load() > 0.5f ? "LEG" : "RETRIG");

    for (int i = 0; i < 4; ++i)
    {
        footer.setMacroValue (i, processor.getMacroValue (i));
        const auto name = processor.getMacroName (i);
        // An unnamed macro shows as M1 to M4.
        footer.setMacroName (i, name.isEmpty() ? "M" + juce::String (i + 1) : name);
    }

    // The framework makes the native context once the window shows and may
    // report then that it failed; the editor paints in software from then on.
    if (openGLAttached && openGLContextFailed (openGLContext, *this))
    {
        openGLContext.detach();
        openGLAttached = false;
        repaint();
    }

    // The modified flag is set from parameter listeners on any thread; the
    // header follows it here.
    if (processor.presetDirty.load (std::memory_order_relaxed) != lastPresetDirty)
        refreshPresetDisplay();
}

bool Editor::wantsDarkVariant() const
{
    if (appearanceMode == "light")
        return false;
    if (appearanceMode == "dark")
        return true;
    return juce::Desktop::getInstance().isDarkModeActive();
}

void Editor::applyThemeFromSettings()
{
    // Built-in names apply directly. Custom tries the stored JSON, and a success there has already
    // adjusted and finished, so it returns early.
    if (! applyBuiltInTheme (themeName, wantsDarkVariant()))
    {
        if (themeName == "custom" && applyStoredCustomTheme())
            return;

        // An unknown name or an unreadable stored theme shows the default
        // theme; the settings keep the name, so a later choice replaces it.
        applyBuiltInTheme ("dark", wantsDarkVariant());
        themeName = "dark";
    }

    // Brightness and contrast apply on top of the chosen theme, then the kit theme is rebuilt to
    // follow the palette.
    adjustPalette (appearanceBrightness, appearanceContrast);
    rebuildKitThemeFromPalette();
    finishThemeChange();
}

bool Editor::applyStoredCustomTheme()
{
    // Read at every start: a text that is not safe to parse counts as a
    // stored theme that cannot be read.
    const auto text = settings->file().getValue ("themeJson", {});
    if (! skelda::widgets::isSafeJsonText (text))
        return false;

    const auto json = juce::JSON::parse (text);
    if (isKitThemeJson (json, text))
    {
        juce::String message;
        const auto result = loadKitThemeJson (text, message);
        // Any message from the loader, even alongside a result, counts as unreadable.
        if (! result.has_value() || result->message.isNotEmpty() || message.isNotEmpty())
            return false;
        installKitTheme (result->theme);
        adjustPalette (appearanceBrightness, appearanceContrast);
        finishThemeChange();
        return true;
    }

    // A token theme must pass validation before the palette is adjusted and the kit theme rebuilt
    // from it.
    if (! validateTokenTheme (json, nullptr))
        return false;
    adjustPalette (appearanceBrightness, appearanceContrast);
    rebuildKitThemeFromPalette();
    finishThemeChange();
    return true;
}

void Editor::finishThemeChange()
{
    lookAndFeel.applyPaletteColours();
    // Only the content is rethemed here, while showImportedTheme rethemes the whole editor.
    retheme (content);
    repaint();
}

void Editor::showImportedTheme (const juce::String& jsonText, bool tokenTheme)
{
    // A kit theme import keeps its own kit theme; a token theme rebuilds it from the adjusted
    // palette.
    adjustPalette (appearanceBrightness, appearanceContrast);
    if (tokenTheme)
        rebuildKitThemeFromPalette();
    // Stored as custom together with its JSON, so applyStoredCustomTheme reads it back at the next
    // start.
    setThemeSelection ("custom", jsonText);
    lookAndFeel.applyPaletteColours();
    retheme (*this);
    repaint();
}

void Editor::clearDragHighlights() { matrix::clearDragHighlights (routingContext); }

//==============================================================================
void Editor::startTutorial (const juce::String& id) { tutorial->startTutorial (id); }
// These forward to the tutorial, which the constructor creates, so it exists for the editor's
// lifetime.
void Editor::cancelTutorial (bool restoreFocus) { tutorial->cancelTutorial (restoreFocus); }
void Editor::assignTutorialRoute() { tutorial->assignTutorialRoute(); }
const juce::String& Editor::getTutorialId() const noexcept { return tutorial->getTutorialId(); }

} // namespace velmora::ui
