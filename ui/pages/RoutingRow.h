#pragma once

#include "kit/AsyncListeners.h"
#include "kit/BipolarBar.h"
#include "kit/Buttons.h"
#include "kit/ChoiceDropdown.h"
#include "kit/SegmentedControl.h"
#include "ui/editor/SourceChip.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velmora::ui::widgets
{

// How far a slot is from making sound: 0 empty, 1 incomplete (a source
// without a live target, or targets without a source), 2 active. The slot
// is clamped to 1..8; missing parameters read as 0.
namespace route_states
{
enum RouteState : int
{
    empty = 0,
    incomplete = 1,
    active = 2,
};
} // namespace route_states

int slotRouteState (juce::AudioProcessorValueTreeState& tree, int slot);

// False only for a slot in the state clearing leaves it in: source, mode and
// curve at index 0, every target on no destination at depth 0.
bool slotHasSettings (juce::AudioProcessorValueTreeState& tree, int slot);

// The columns of a routing row, left to right; the Matrix page's headings
// use the same split. Every column spans the full height.
struct RoutingRowColumns
{
    juce::Rectangle<int> slot, source, destination, depth, mode, curve, clear;
};

// A narrow row gives up depth first, then mode, curve and clear.
RoutingRowColumns routingRowColumns (juce::Rectangle<int> bounds);

// The words a row shows for a slot's mode and curve, by choice index; the
// slot details use them too.
const juce::StringArray& routingModeLabels();
const juce::StringArray& routingCurveLabels();

// One matrix slot as a row: its source, target 1's destination and depth,
// the slot's mode and curve, and a button that clears the whole slot. It
// holds no route state of its own: everything is read from the routing
// parameters when needed and written back as change gestures.
class RoutingRow : public juce::Component,
                   public PaletteFollower
{
public:
    RoutingRow (juce::AudioProcessorValueTreeState& tree, int slot);
    ~RoutingRow() override;

    // The destination (target 1's) under the pointer, on every enter, move and press.
    std::function<void (int destination)> onHover;
    // The user reached into this row: a click, a focused chip or dropdown, the source menu.
    std::function<void()> onSelect;

    void refresh();
    void paletteChanged() override { refresh(); }
    void syncDepthBar();
    void setSelected (bool shouldBeSelected);
    void clearSlot();
    void showSourceMenu();
    // The source menu, without showing it: one item per source, the current one ticked.
    juce::PopupMenu buildSourceMenu();

    int getSlot() const noexcept { return slot; }
    int getRouteState() const noexcept { return routeState; }
    bool isActive() const noexcept { return active; }
    bool canClearSlot() const noexcept { return canClear; }
    bool isHovered() const noexcept { return hovered; }
    bool isSelected() const noexcept { return selected; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }

    SourceChip& getSourceChip() noexcept { return *sourceChip; }
    skelda::widgets::ChoiceDropdown& getDestinationDropdown() noexcept { return *destinationDropdown; }
    skelda::widgets::BipolarBar& getDepthBar() noexcept { return depthBar; }
    // Null when the slot's mode or curve parameter is not a choice.
    skelda::widgets::SegmentedControl* getModeControl() noexcept { return modeControl.get(); }
    skelda::widgets::SegmentedControl* getCurveControl() noexcept { return curveControl.get(); }
    skelda::widgets::IconButton& getClearButton() noexcept { return clearButton; }
    // Hears the mouse over the row and every child; tests drive it directly.
    juce::MouseListener& getHoverRelay() noexcept { return hoverRelay; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    class HoverRelay : public juce::MouseListener
    {
    public:
        explicit HoverRelay (RoutingRow& owner) : row (owner) {}
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;

    private:
        RoutingRow& row;
    };

    class FocusRelay : public juce::FocusChangeListener
    {
    public:
        explicit FocusRelay (RoutingRow& owner) : row (owner) {}
        void globalFocusChanged (juce::Component* focused) override;

    private:
        RoutingRow& row;
    };

    void setHovered (bool shouldBeHovered);
    void reportHover();
    void updateClearButton();
    juce::RangedAudioParameter* depthParameter() const;

    juce::AudioProcessorValueTreeState& tree;
    const int slot;
    const juce::String slotText;

    std::unique_ptr<SourceChip> sourceChip;
    std::unique_ptr<skelda::widgets::ChoiceDropdown> destinationDropdown;
    skelda::widgets::BipolarBar depthBar;
    std::unique_ptr<skelda::widgets::SegmentedControl> modeControl;
    std::unique_ptr<skelda::widgets::SegmentedControl> curveControl;
    skelda::widgets::IconButton clearButton;

    HoverRelay hoverRelay { *this };
    FocusRelay focusRelay { *this };
    std::unique_ptr<skelda::widgets::AsyncParamListener> listener;

    juce::Colour accentColour;
    int routeState = route_states::empty;
    bool active = false;
    bool canClear = false;
    bool hovered = false;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE (RoutingRow)
};

} // namespace velmora::ui::widgets
