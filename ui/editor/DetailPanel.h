#pragma once

#include "kit/Buttons.h"
#include "kit/EmptyState.h"
#include "ui/editor/PresetDetail.h"
#include "ui/editor/PresetPreview.h"
#include "ui/editor/PresetReadCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

// The star button: filled while its toggle state is on.
class FavouriteButton : public skelda::widgets::IconButton
{
public:
    FavouriteButton();
};

// Plays or stops the preview; its state is the preview controller's.
class PreviewPlayButton : public skelda::widgets::IconButton
{
public:
    PreviewPlayButton();
    void setPreviewState (int newState);
};

// The right-hand column of the browser: what a candidate preset holds, and
// the buttons to audition, favour and load it.
class DetailPanel : public juce::Component
{
public:
    // The header: name row, status line and one row of tag chips.
    static constexpr int headerHeight = 112;

    explicit DetailPanel (VelmoraAudioProcessor& processor);
    ~DetailPanel() override;

    std::function<void()> onClose;
    std::function<void()> onLoadSelected;
    std::function<void()> onToggleFavourite;
    std::function<void (const juce::String&)> onTagClicked;

    // Shows an entry (copied) or none.
    void setEntry (const presets::PresetEntry* entry, const juce::String& categoryLabel, bool favourite, bool current);
    void setFavourite (bool favourite);
    void stopPreview();

    const presets::PresetEntry* getEntry() const noexcept { return entry ? &*entry : nullptr; }
    const PresetDetail& getDetail() const noexcept { return detail; }
    bool isCurrent() const noexcept { return current; }

    PresetPreviewController& getPreview() noexcept { return preview; }
    skelda::widgets::CommandButton& getLoadButton() noexcept { return loadButton; }
    skelda::widgets::IconButton& getCloseButton() noexcept { return closeButton; }
    FavouriteButton& getFavouriteButton() noexcept { return favouriteButton; }
    PreviewPlayButton& getPreviewButton() noexcept { return previewButton; }
    skelda::widgets::EmptyState& getEmptyState() noexcept { return emptyState; }

    struct TagArea
    {
        juce::Rectangle<float> area;
        juce::String tag;
    };
    // The chips painted last, with the tag each one filters by.
    const std::vector<TagArea>& getTagAreas() const noexcept { return tagAreas; }
    // The route rows the modulation section painted last.
    int getDrawnRouteCount() const noexcept { return drawnRoutes; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;

private:
    void previewClicked();
    void syncPreviewButton();
    void paintHeader (juce::Graphics&, juce::Rectangle<int> area);
    void paintTagChips (juce::Graphics&, juce::Rectangle<float> area, const juce::StringArray& tags, bool clickable);
    void paintPreviewStrip (juce::Graphics&, juce::Rectangle<int> area);
    void paintDescription (juce::Graphics&, juce::Rectangle<int> area);
    void paintTryThis (juce::Graphics&, juce::Rectangle<int> area);
    void paintSignalFlow (juce::Graphics&, juce::Rectangle<int> area);
    void paintModulation (juce::Graphics&, juce::Rectangle<int> area);
    void paintMacros (juce::Graphics&, juce::Rectangle<int> area);
    void paintMetadata (juce::Graphics&, juce::Rectangle<int> area);

    std::optional<presets::PresetEntry> entry;
    juce::String categoryLabel;
    bool favourite = false;
    bool current = false;
    PresetDetail detail;
    juce::SharedResourcePointer<PresetReadCache> reads;
    PresetPreviewController preview;
    skelda::widgets::CommandButton loadButton { "LOAD SELECTED", 1 };
    skelda::widgets::IconButton closeButton;
    FavouriteButton favouriteButton;
    PreviewPlayButton previewButton;
    skelda::widgets::EmptyState emptyState;
    std::vector<TagArea> tagAreas;
    int drawnRoutes = 0;
};

} // namespace velmora::ui::views
