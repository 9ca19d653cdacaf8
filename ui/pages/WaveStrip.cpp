/*
 * Draws the oscillator shapes and builds the buttons and strip that edit an oscillator's wave
 * parameter. Most shapes are hand-written line and cubic lists, while shapes 5, 6, 7 and 9 are
 * sampled from dsp::pdWaveform. All of them are built once in waveShapePath and shared. Each
 * WaveCell paints a surface, a frame and its shape's path scaled to fit. It reports press and
 * release to the WaveStrip, which writes the parameter inside a change gesture. An async listener
 * then sets every cell's toggle from the parameter, so the cells never toggle themselves.
 */
#include "ui/pages/WaveStrip.h"

#include "dsp/PdWaveform.h"
#include "kit/AsyncListeners.h"
#include "kit/SurfaceState.h"
#include "processor/WaveShapes.h"
#include "ui/editor/Palette.h"

#include <algorithm>

namespace velmora::ui::widgets
{

namespace
{
// The coordinate box every shape path is drawn in; paintButton scales from these sizes.
constexpr float kBoxWidth = 28.0f;
constexpr float kBoxHeight = 9.0f;
// Pixels between columns and between the two rows.
constexpr int kGap = 8;
constexpr int kCellsPerRow = 5;

// The resonant shapes are drawn at a fixed DCW amount, so both oscillators'
// cells look alike whatever their own DCW settings are.
constexpr float kResonantDrawingDcw = 0.38f;
// With 40 points, t steps by 1/39, so both ends of the cycle are sampled.
constexpr float kResonantDrawingResonance = 4.0f;
constexpr int kResonantDrawingPoints = 40;

struct PathPoint
{
    char op; // 'M' start, 'L' line, 'C' cubic (three points)
    float x, y;
};

// Walks the entries in order, and any op other than M, L or C is ignored. A 'C' uses itself and
// the next two entries as control 1, control 2 and end point. For example, shape 4 has C(8,8.5)
// C(8,0.5) C(14,0.5) as one curve and C(20,0.5) C(20,8.5) C(24,8.5) as a second. A 'C' with fewer
// than two entries after it is dropped.
juce::Path pathFrom (std::initializer_list<PathPoint> points)
{
    juce::Path path;
    std::vector<PathPoint> list (points);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& p = list[i];
        if (p.op == 'M')
            path.startNewSubPath (p.x, p.y);
        else if (p.op == 'L')
            path.lineTo (p.x, p.y);
        else if (p.op == 'C' && i + 2 < list.size())
        {
            path.cubicTo (p.x, p.y, list[i + 1].x, list[i + 1].y, list[i + 2].x, list[i + 2].y);
            // Together with the loop's ++i, this skips the two entries the curve just used.
            i += 2;
        }
    }
    return path;
}

juce::Path resonantPath (int shape)
{
    juce::Path path;
    for (int k = 0; k < kResonantDrawingPoints; ++k)
    {
        const auto t = (float) k / (float) (kResonantDrawingPoints - 1);
        const auto v = juce::jlimit (-1.0f, 1.0f,
                                     dsp::pdWaveform (shape, t, kResonantDrawingDcw, kResonantDrawingResonance));
        // Maps v = 1 to y 0.5, v = 0 to 4.5 and v = -1 to 8.5, so the clamped value stays inside
        // the box.
        const juce::Point<float> point { kBoxWidth * t, 4.5f - 4.0f * v };
        if (k == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    return path;
}

// The array position is the shape index, and the four sampled entries sit at indices 5, 6, 7 and
// 9.
std::array<juce::Path, WaveStrip::numCells> buildShapePaths()
{
    // C rows carry the two control points and the end point as three entries.
    return { {
        pathFrom ({ { 'M', 0, 0.5f }, { 'L', 28, 8.5f }, { 'L', 28, 0.5f } }),
        pathFrom ({ { 'M', 0, 0.5f }, { 'L', 14, 0.5f }, { 'L', 14, 8.5f }, { 'L', 28, 8.5f } }),
        pathFrom ({ { 'M', 0, 8.5f }, { 'L', 7, 8.5f }, { 'L', 7, 0.5f }, { 'L', 14, 0.5f }, { 'L', 14, 8.5f },
                    { 'L', 28, 8.5f } }),
        pathFrom ({ { 'M', 0, 8.5f }, { 'L', 4, 8.5f }, { 'L', 4, 0.5f }, { 'L', 10, 0.5f }, { 'L', 10, 8.5f },
                    { 'L', 18, 8.5f }, { 'L', 18, 0.5f }, { 'L', 24, 0.5f }, { 'L', 24, 8.5f }, { 'L', 28, 8.5f } }),
        pathFrom ({ { 'M', 0, 8.5f }, { 'L', 4, 8.5f }, { 'C', 8, 8.5f }, { 'C', 8, 0.5f }, { 'C', 14, 0.5f },
                    { 'C', 20, 0.5f }, { 'C', 20, 8.5f }, { 'C', 24, 8.5f }, { 'L', 28, 8.5f } }),
        resonantPath (5),
        resonantPath (6),
        resonantPath (7),
        pathFrom ({ { 'M', 0, 0.5f }, { 'L', 10, 0.5f }, { 'L', 10, 8.5f }, { 'L', 28, 8.5f } }),
        resonantPath (9),
    } };
}

juce::String displayNameOf (int shape)
{
    // An out-of-range shape falls back to row 0's name.
    const auto row = shape >= 0 && shape < (int) kWaveShapes.size() ? shape : 0;
    return kWaveShapes[(size_t) row].displayName;
}
} // namespace

const juce::Path& waveShapePath (int shape)
{
    static const auto paths = buildShapePaths();
    // The function-local static is built on the first call only, and any index outside 1..9
    // returns entry 0.
    return paths[(size_t) (shape >= 1 && shape <= 9 ? shape : 0)];
}

//==============================================================================
WaveCell::WaveCell (int shapeIndex) : juce::Button (juce::String()), shape (shapeIndex)
{
    // WaveStrip turns this off for its own cells, so their toggle shows only the parameter.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setSize (44, 44);
    const auto name = displayNameOf (shape);
    setTitle (name);
    setTooltip (name);
}

WaveCell::~WaveCell() = default;

void WaveCell::mouseDown (const juce::MouseEvent& e)
{
    // The base class runs first, so the cell is already drawn as pressed when onPress fires.
    juce::Button::mouseDown (e);
    if (isEnabled() && onPress != nullptr)
        onPress();
}

void WaveCell::mouseUp (const juce::MouseEvent& e)
{
    // The button's own click handling stays out: the strip decides on release.
    const auto inside = getLocalBounds().contains (e.getPosition());
    // Button::mouseUp is skipped, so the state is reset here; otherwise the cell would stay drawn
    // as pressed.
    setState (inside ? juce::Button::buttonOver : juce::Button::buttonNormal);
    if (isEnabled() && onRelease != nullptr)
        onRelease (inside);
}

bool WaveCell::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey))
    {
        // triggerClick runs onClick, which in a WaveStrip writes the wave.
        triggerClick();
        return true;
    }
    return juce::Button::keyPressed (key);
}

void WaveCell::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto enabled = isEnabled();
    const auto toggled = getToggleState();

    skelda::widgets::SurfaceState state;
    state.kind = skelda::widgets::SurfaceKind::waveCell;
    state.highlighted = highlighted;
    state.down = down;
    state.toggled = toggled;
    state.focused = hasKeyboardFocus (false);
    state.enabled = enabled;
    skelda::widgets::paintSurfaceState (g, bounds, state);

    if (enabled)
    {
        // A half-pixel inset centres the 1-pixel stroke on pixels, and the clamps keep tiny bounds
        // from going negative.
        const juce::Rectangle<float> frame { bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                             std::max (0.0f, bounds.getWidth() - 1.0f),
                                             std::max (0.0f, bounds.getHeight() - 1.0f) };
        juce::Colour fill, outline;
        if (toggled)
        {
            fill = Palette::colour (PaletteToken::accentPrimary).withAlpha (highlighted ? 0.34f : 0.26f);
            outline = Palette::colour (PaletteToken::accentPrimary);
        }
        else if (highlighted)
        {
            fill = Palette::colour (PaletteToken::bgSurface2).brighter (0.18f);
            outline = Palette::colour (PaletteToken::controlBorderHover);
        }
        else
        {
            fill = Palette::colour (PaletteToken::bgSurface2).brighter (0.09f);
            outline = Palette::colour (PaletteToken::borderHair).brighter (0.12f);
        }
        g.setColour (fill);
        g.fillRoundedRectangle (frame, 2.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (frame, 2.0f, toggled || highlighted ? 1.5f : 1.0f);
    }

    // Uses the smaller of the two ratios so the 28 x 9 box fits inside a 2-pixel margin. A 44 x 44
    // cell gives min(40/9, 40/28) = 1.43, so the drawing is 40 x 12.9 and centred vertically.
    const auto scale = std::min (std::max (0.0f, bounds.getHeight() - 4.0f) / kBoxHeight,
                                 std::max (0.0f, bounds.getWidth() - 4.0f) / kBoxWidth);
    const auto inner = bounds.reduced (2.0f);
    // Copied, because the shared path is const and the transform changes it.
    auto path = waveShapePath (shape);
    path.applyTransform (juce::AffineTransform::scale (scale).translated (
        inner.getCentreX() - kBoxWidth * scale * 0.5f, inner.getCentreY() - kBoxHeight * scale * 0.5f));

    const auto colour = ! enabled ? Palette::colour (PaletteToken::textDisabled)
                                  : Palette::colour (toggled ? PaletteToken::accentPrimary : PaletteToken::textPrimary);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
WaveStrip::WaveStrip (juce::AudioProcessorValueTreeState& state, int oscillatorNumber)
    : tree (state), oscillator (oscillatorNumber)
{
    // Oscillator 1 gives "osc1Wave".
    const auto waveId = "osc" + juce::String (oscillator) + "Wave";
    setTitle ("Oscillator " + juce::String (oscillator) + " wave selector");
    setWantsKeyboardFocus (true);
    // Stays null when the ID is missing or not a choice parameter; every writer then returns
    // without doing anything.
    waveParameter = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (waveId));

    for (int i = 0; i < numCells; ++i)
    {
        auto cell = std::make_unique<WaveCell> (i);
        cell->setClickingTogglesState (false);
        cell->setTooltip (displayNameOf (i));
        // A release outside the cell cancels the press.
        cell->onRelease = [this, i] (bool inside)
        {
            if (inside)
                selectWave (i);
        };
        // Only keys and accessibility click a cell: its mouse release does not.
        cell->onClick = [this, i] { selectWave (i); };
        addAndMakeVisible (*cell);
        cells[(size_t) i] = std::move (cell);
    }

    // Every parameter change refreshes the toggles, including host automation and this strip's own
    // writes.
    waveListener = skelda::widgets::AsyncParamListener::forComponent (tree, juce::StringArray { waveId }, *this,
                                                                      [] (WaveStrip& strip) { strip.refreshSelection(); });
    // Syncs the toggles once at construction, before any change arrives.
    refreshSelection();
}

WaveStrip::~WaveStrip() = default;

void WaveStrip::refreshSelection()
{
    if (waveParameter == nullptr)
        return;

    const auto current = waveParameter->getIndex();
    for (int i = 0; i < numCells; ++i)
        cells[(size_t) i]->setToggleState (i == current, juce::dontSendNotification);
}

void WaveStrip::selectWave (int index)
{
    // Reselecting the current wave returns early, so the host gets no empty gesture.
    if (waveParameter == nullptr || index == waveParameter->getIndex())
        return;

    waveParameter->beginChangeGesture();
    waveParameter->setValueNotifyingHost (waveParameter->convertTo0to1 ((float) index));
    waveParameter->endChangeGesture();
}

void WaveStrip::stepWave (int delta)
{
    if (waveParameter == nullptr)
        return;

    // The double modulo wraps negative values: index 0 with delta -1 gives (-1 % 10 + 10) % 10 =
    // 9.
    selectWave (((waveParameter->getIndex() + delta) % numCells + numCells) % numCells);
}

bool WaveStrip::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Modified arrow keys are left for other handlers.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        stepWave (-1);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::rightKey) || key.isKeyCode (juce::KeyPress::upKey))
    {
        stepWave (1);
        return true;
    }
    return false;
}

void WaveStrip::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A wheel moved up (positive deltaY) steps back one shape, and down steps forward.
    if (wheel.deltaY > 0.0f)
        stepWave (-1);
    else if (wheel.deltaY < 0.0f)
        stepWave (1);
}

void WaveStrip::resized()
{
    const auto bounds = getLocalBounds();
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;

    // Two rows share the height minus one gap; a height of 100 gives rows of 46.
    const auto rowHeight = std::max (0.0f, (float) (bounds.getHeight() - kGap) * 0.5f);
    // Five columns share the width minus four gaps; a width of 200 gives cells 33.6 wide.
    const auto cellWidth = std::max (0.0f, (float) (bounds.getWidth() - kGap * (kCellsPerRow - 1)) / kCellsPerRow);

    for (int i = 0; i < numCells; ++i)
    {
        const auto row = i / kCellsPerRow;
        const auto column = i % kCellsPerRow;
        const auto left = (float) column * (cellWidth + kGap);
        const auto top = (float) row * (rowHeight + kGap);
        // Rounding each edge rather than the size keeps neighbouring cells flush. Column 1 spans
        // 41.6 to 75.2, which becomes 42 to 75.
        cells[(size_t) i]->setBounds (juce::Rectangle<int>::leftTopRightBottom (
            juce::roundToInt (left), juce::roundToInt (top), juce::roundToInt (left + cellWidth),
            juce::roundToInt (top + rowHeight)));
    }
}

} // namespace velmora::ui::widgets
