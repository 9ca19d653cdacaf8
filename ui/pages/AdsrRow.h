#pragma once

#include "kit/AsyncListeners.h"
#include "kit/ShowingWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace velmora::ui::widgets
{

// An ADSR curve whose corner handles and segments can be dragged. It reads
// its four parameters whenever one changes while it shows, and as it shows,
// so it follows drags, automation and the card's fields alike; a hidden
// page's curve does no work.
class AdsrRow : public juce::Component
{
public:
    // What the curve shows, and so its colour.
    using PreviewRole = int;
    static constexpr PreviewRole amplifierRole = 1, filterRole = 2, phaseDistortionRole = 3;

    // Drag and hover modes: 1..4 the handles P1..P4, 5..8 the segments
    // leading into them, 0 nothing.
    enum Mode : int
    {
        none = 0,
        attackPoint = 1,
        decayPoint = 2,
        sustainPoint = 3,
        releasePoint = 4,
        attackSegment = 5,
        decaySegment = 6,
        sustainSegment = 7,
        releaseSegment = 8,
    };

    struct CurvePoints
    {
        juce::Point<float> start, attack, decay, sustain, release;
    };

    static constexpr float handleRadius = 18.0f;
    static constexpr float segmentRadius = 10.0f;

    AdsrRow (juce::AudioProcessorValueTreeState& tree, const juce::String& attackId, const juce::String& decayId,
             const juce::String& sustainId, const juce::String& releaseId);
    ~AdsrRow() override;

    void setCompact (bool shouldBeCompact);
    void setPreviewRole (int role);
    void setShowSurface (bool shouldShow);
    bool isCompact() const noexcept { return compact; }
    int getPreviewRole() const noexcept { return previewRole; }
    bool getShowSurface() const noexcept { return showSurface; }

    juce::Rectangle<float> curveArea() const;
    CurvePoints curvePoints() const;
    int modeAt (juce::Point<float> position) const;
    int getDragMode() const noexcept { return dragMode; }
    int getHoverMode() const noexcept { return hoverMode; }
    // The values the curve draws (normalised), -1 where not read yet.
    const std::array<float, 4>& getCachedValues() const noexcept { return cached; }
    // Reads the parameters; true when a value moved and the curve repaints.
    bool pollParameters();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    static constexpr int attack = 0, decay = 1, sustain = 2, release = 3;

    // The parameters a mode moves.
    static std::array<bool, 4> movedBy (int mode);
    void updateHover (juce::Point<float> position);
    juce::Rectangle<int> curveRegion() const;
    float valueOf (int index) const;
    void setNormalised (int index, float value);

    juce::AudioProcessorValueTreeState& tree;
    std::array<juce::RangedAudioParameter*, 4> parameters {};
    std::array<float, 4> cached { -1.0f, -1.0f, -1.0f, -1.0f };
    bool showCurve = true;
    bool compact = false;
    bool showSurface = true;
    int previewRole = 0;
    int dragMode = none;
    int hoverMode = none;
    juce::Point<float> dragStart;
    std::array<float, 4> startValues {};
    std::unique_ptr<skelda::widgets::AsyncParamListener> listener;
    // Last: gone before anything its callback reads.
    skelda::widgets::ShowingWatcher showingWatcher;
};

} // namespace velmora::ui::widgets
