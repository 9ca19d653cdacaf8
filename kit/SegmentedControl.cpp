/*
 * Binds a row of toggle cells to a choice parameter, one cell per label, with cell i standing for
 * choice i. A click goes through cellClicked, which writes the parameter and then calls onChange.
 * Any write to the parameter, that one included, reaches ParamListener, whose notifier runs
 * synchronise to set each cell's toggle from the parameter's index. The preferred width is the sum
 * of the cells' own widths plus the gaps, and resized shares out whatever width the control is
 * given.
 */
#include "kit/SegmentedControl.h"

#include <numeric>

namespace skelda::widgets
{
namespace
{
constexpr int controlHeight = 44;

int nextRadioGroup()
{
    // Each control takes the next id, starting at 1.
    static int counter = 0; // message thread only
    return ++counter;
}
} // namespace

SegmentedControl::ParamListener::ParamListener (juce::AudioProcessorParameter& p, std::function<void()> cb)
    : parameter (&p), callback (std::move (cb)), notifier (1, [this] (int) { if (callback) callback(); })
{
    parameter->addListener (this);
}

SegmentedControl::ParamListener::~ParamListener()
{
    parameter->removeListener (this);
}

void SegmentedControl::ParamListener::parameterValueChanged (int, float)
{
    notifier.markDirty (0);
}

//==============================================================================
SegmentedControl::SegmentedControl (juce::AudioParameterChoice& p, const juce::StringArray& labels)
    : parameter (p), radioGroup (nextRadioGroup())
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto cell = std::make_unique<SegmentCell> (labels[i]);
        cell->setRadioGroupId (radioGroup, juce::sendNotification);
        cell->setClickingTogglesState (true);
        cell->onClick = [this, i] { cellClicked (i); };
        addAndMakeVisible (*cell);
        // This is the width the cell had on creation; it feeds only the preferred width, not the
        // layout.
        cellWidths.push_back (cell->getWidth());
        cells.push_back (std::move (cell));
    }

    // The listener is created only after every cell exists, because its callback walks them; the
    // direct call then shows the current value without waiting for a change.
    listener = std::make_unique<ParamListener> (parameter, [this] { synchronise(); });
    synchronise();
    updatePreferredWidth();
}

SegmentedControl::~SegmentedControl()
{
    // The listener goes first so that no pending notification can reach synchronise once the cells
    // are gone.
    listener.reset();
    cells.clear();
    onChange = nullptr;
}

SegmentCell* SegmentedControl::getCell (int index) const noexcept
{
    return index >= 0 && index < (int) cells.size() ? cells[(size_t) index].get() : nullptr;
}

void SegmentedControl::updatePreferredWidth()
{
    const auto n = (int) cellWidths.size();
    const auto sum = std::accumulate (cellWidths.begin(), cellWidths.end(), 0);
    // With widths 60 and 80 and a gap of 4 this is 144; with no cells, a sum of 0 minus one gap is
    // held at 0.
    preferredWidth = std::max (0, sum + gap * (n - 1));
    setSize (preferredWidth, controlHeight);
}

void SegmentedControl::setGap (Spacing token)
{
    const auto px = spacingPixels (token);
    if (px == gap)
        return;

    gap = px;
    updatePreferredWidth();
    // This is called even when setSize leaves the size unchanged, so the cells are placed with the
    // new gap either way.
    resized();
}

void SegmentedControl::cellClicked (int index)
{
    if (index == parameter.getIndex())
        return;

    // A parameter outside any processor cannot take gestures.
    const auto withGesture = parameter.getParameterIndex() >= 0;
    if (withGesture)
        parameter.beginChangeGesture();
    // For three choices, index 2 becomes 1.0 and index 1 becomes 0.5.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
    if (withGesture)
        parameter.endChangeGesture();

    if (onChange)
        onChange (index);
}

void SegmentedControl::synchronise()
{
    const auto index = parameter.getIndex();
    for (int i = 0; i < (int) cells.size(); ++i)
        cells[(size_t) i]->setToggleState (i == index, juce::dontSendNotification);
}

void SegmentedControl::resized()
{
    const auto n = (int) cells.size();
    if (n == 0)
        return;

    // Width 100, three cells and a gap of 4 give available 92, base 30 and remainder 2, so the
    // widths are 31, 31 and 30 at x 0, 35 and 70.
    const auto available = std::max (0, getWidth() - (n - 1) * gap);
    const auto base = available / n;
    const auto remainder = available % n;

    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto width = base + (i < remainder ? 1 : 0);
        cells[(size_t) i]->setBounds (x, 0, width, getHeight());
        x += width + gap;
    }
}

} // namespace skelda::widgets
