#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace skelda::widgets
{
class AsyncParamListener;
}

namespace velmora::ui::widgets
{

// The drawing of an oscillator shape in a 28 x 9 box (x 0..28 to the right,
// y 0.5 at the top and 8.5 at the bottom). All ten are built on the first
// call and shared read-only afterwards; any index outside 1..9 gives the saw.
const juce::Path& waveShapePath (int shape);

// One shape button of the wave strip. Selection is decided by the strip on
// release, so a press that leaves the cell selects nothing; keys and
// accessibility press the button as a click.
class WaveCell : public juce::Button
{
public:
    explicit WaveCell (int shapeIndex);
    ~WaveCell() override;

    int getShape() const noexcept { return shape; }

    std::function<void()> onPress;
    std::function<void (bool inside)> onRelease;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // Return and Space click a focused cell (onClick), as an accessibility press does.
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    const int shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCell)
};

// The wave selector of an oscillator card: ten cells in two rows of five,
// editing "osc<n>Wave". The cells only show the parameter; every input
// writes the parameter and the selection follows its listener.
class WaveStrip : public juce::Component
{
public:
    static constexpr int numCells = 10;

    WaveStrip (juce::AudioProcessorValueTreeState& tree, int oscillator);
    ~WaveStrip() override;

    // The current wave's cell on, every other off.
    void refreshSelection();
    // Moves by delta, wrapping round the ten shapes.
    void stepWave (int delta);
    // Writes the wave inside one change gesture; the current wave writes nothing.
    void selectWave (int index);

    WaveCell& getCell (int index) { return *cells[(size_t) index]; }

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

private:
    juce::AudioProcessorValueTreeState& tree;
    const int oscillator;
    juce::AudioParameterChoice* waveParameter = nullptr;
    std::array<std::unique_ptr<WaveCell>, numCells> cells;
    std::unique_ptr<skelda::widgets::AsyncParamListener> waveListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveStrip)
};

} // namespace velmora::ui::widgets
