#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace velmora::gallery
{

// The editor's design size: sheets are laid out on a stage of this width, and
// the ambient light is placed as the editor places it for this size.
constexpr int stageWidth = 1368;
constexpr int stageHeight = 904;

// One PNG of the gallery: captioned cells on a stage, in sections and tables.
// Cells are child components of the stage, so surfaces painted with a cell
// as their component are lit as they will be in the product.
class Sheet
{
public:
    // Paints a cell's body. The cell is the component to light the surface of.
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float> body, juce::Component& cell)>;

    explicit Sheet (juce::String title);
    ~Sheet();

    // Starts a block of equal cells under a heading; cells flow left to right
    // and wrap at the stage's edge. The caption goes below each cell's body.
    void section (const juce::String& heading, int cellWidth, int bodyHeight);

    // A cell drawn by a painter.
    void painter (const juce::String& caption, Painter paint);

    // A cell holding a live widget, which the sheet owns. Put it into its
    // state after adding it (setters, or the synthetic mouse below): it is
    // already placed. A widget with a size of its own keeps it and sits in
    // the middle of the body; one without fills the body.
    template <typename Widget>
    Widget& widget (const juce::String& caption, std::unique_ptr<Widget> owned)
    {
        auto& added = *owned;
        addWidget (caption, std::move (owned));
        return added;
    }

    // Starts a table under a heading: column captions once on top, a caption
    // at the start of each row, cells without captions of their own.
    void table (const juce::String& heading, const juce::StringArray& columns, int rowCaptionWidth, int cellWidth,
                int bodyHeight);
    void row (const juce::String& caption, const std::vector<Painter>& cells);

    // The whole stage at a scale (1 or 2), ready to write.
    juce::Image render (float scale);

private:
    class Stage;
    class Cell;

    void addWidget (const juce::String& caption, std::unique_ptr<juce::Component> owned);
    juce::Rectangle<int> place (int width, int height);
    void startBlock (const juce::String& heading);

    std::unique_ptr<Stage> stage;
    int cellWidth = 120;
    int bodyHeight = 60;
    int x = 0;
    int y = 0;
    int rowBottom = 0;
    int rowCaptionWidth = 0;
};

// A sheet the gallery writes, as "<name>.png". Define one per widget or
// painter family as a static object in the sheet's own file:
//   const velmora::gallery::SheetRegistration knobSheet { "knob", "Knob", [] (Sheet& sheet) { ... } };
struct SheetRegistration
{
    SheetRegistration (const char* name, const char* title, std::function<void (Sheet&)> build);
};

struct RegisteredSheet
{
    juce::String name;
    juce::String title;
    std::function<void (Sheet&)> build;
};

// Every registered sheet, ordered by name.
std::vector<RegisteredSheet> registeredSheets();

// Colours the sheets give to modulation sources, so that every sheet shows a
// source in the same colour.
inline const juce::Colour lfoColour { 0xff55b9ff };
inline const juce::Colour envColour { 0xffff7a19 };
inline const juce::Colour macroColour { 0xffc8f500 };
inline const juce::Colour keyColour { 0xffff3c76 };

// A button whose paint a cell may call with hover and press flags that only a
// real mouse could set.
template <typename Button>
struct Shown : Button
{
    using Button::Button;
    using Button::paintButton;
};

// Synthetic mouse events for putting widgets into their hover and press
// states without a display: sent straight to the widget's handlers at its
// centre, or at a point in its own coordinates.
void hover (juce::Component& widget);
void press (juce::Component& widget);
void press (juce::Component& widget, juce::Point<float> position);
void release (juce::Component& widget);

} // namespace velmora::gallery
