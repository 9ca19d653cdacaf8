#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace skelda::widgets
{

// The monophonic piano-roll step editor: up to 128 steps against a window of
// note rows, with a key column, beat numbers, a playhead, scrolling both
// ways and audition while editing. It keeps its own copy of the steps and
// tells its owner of every edit; it never talks to the audio side.
class StepPhraseGrid final : public juce::Component, private juce::ScrollBar::Listener
{
public:
    struct Step
    {
        int note = -1; // 0..127, -1 rest
        bool tie = false;
        bool accent = false;
        float velocity = 0.72f;

        bool operator== (const Step&) const = default;
    };

    enum EditMode : int
    {
        noteMode = 0,
        tieMode = 1,
        accentMode = 2,
        eraseMode = 3,
    };

    static constexpr int maxSteps = 128;
    static constexpr int maxRows = 36;
    static constexpr int minColumnWidth = 28;

    struct Layout
    {
        juce::Rectangle<float> keyColumn;
        juce::Rectangle<float> beatStrip;
        juce::Rectangle<float> grid;
        float cellSize = 0.0f;
    };

    std::function<void (int index, Step step)> onStepChanged;
    std::function<void (int note, float velocity)> onPreviewNoteOn;
    std::function<void (int note)> onPreviewNoteOff;

    StepPhraseGrid();
    ~StepPhraseGrid() override;

    void setNoteRange (int baseNote, int rows);
    void setNumSteps (int count);
    void setStepsPerBeat (int steps);
    void setBeatsPerBar (int beats);
    void setEditMode (int mode);
    void setPlayheadStep (int step);
    void setRootNote (int note);
    void setScale (int root, int mask);
    void setShowBeatNumbers (bool show);
    void setSquareCells (bool square);

    // External loads: no callback. A note outside the visible rows is kept
    // as it is (and shown once the rows are scrolled to it).
    void setStep (int index, Step step);
    Step getStep (int index) const;
    void clearSteps();

    int getBaseNote() const noexcept { return baseNote; }
    int getNumRows() const noexcept { return rows; }
    int getNumSteps() const noexcept { return stepCount; }
    int getStepsPerBeat() const noexcept { return stepsPerBeat; }
    int getBeatsPerBar() const noexcept { return beatsPerBar; }
    int getEditMode() const noexcept { return editMode; }
    int getPlayheadStep() const noexcept { return playheadStep; }
    int getRootNote() const noexcept { return rootNote; }
    int getFirstVisibleStep() const noexcept { return firstVisibleStep; }
    int getPreviewNote() const noexcept { return previewNoteNumber; }
    int getHoverStep() const noexcept { return hoverStep; }
    int getHoverRow() const noexcept { return hoverRow; }
    const juce::ScrollBar& getHorizontalScrollBar() const noexcept { return horizontalBar; }
    const juce::ScrollBar& getVerticalScrollBar() const noexcept { return verticalBar; }

    // Geometry, computed afresh from the bounds each time.
    Layout computeLayout() const;
    int visibleSteps() const;
    int stepForX (float x) const;
    int rowForY (float y) const;
    int noteForY (float y) const;

    // The one road of user edits: stores and reports the step.
    void setStepFromEdit (int index, Step step);
    void previewNote (int note, float velocity);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void updateScrollBars();
    void endPreview();
    void editAt (const juce::MouseEvent& event, bool isDown);
    bool resizeRunTo (int b);
    bool isOnRunEndHandle (int step, float x, const Layout& layout) const;
    int runStartOf (int step) const;
    int runEndOf (int step) const;
    bool inScale (int note) const noexcept;
    int endStep() const;
    Step clampedForStorage (Step step) const;

    int baseNote = 36;
    int rows = 13;
    int stepCount = 16;
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    int playheadStep = -1;
    int lastEditedStep = -1;
    int velocityDragStep = -1;
    int pendingRemoveStep = -1;
    int resizeRunStart = -1;
    int hoverStep = -1;
    int hoverRow = -1;
    int previewNoteNumber = -1;
    int firstVisibleStep = 0;
    int rootNote = -1;
    int scaleRoot = 0;
    std::uint16_t scaleMask = 0x0FFF;
    bool showBeatNumbers = true;
    bool squareCells = true;
    bool updatingScrollBars = false;
    int editMode = noteMode;
    juce::ScrollBar horizontalBar { false };
    juce::ScrollBar verticalBar { true };
    juce::Point<int> dragAnchor;
    float dragStartVelocity = 0.72f;
    std::array<Step, maxSteps> steps {};
};

} // namespace skelda::widgets
