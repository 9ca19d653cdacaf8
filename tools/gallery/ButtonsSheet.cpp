// Chip, command and icon buttons, tabs and the combo box in every state:
// idle, hovered, pressed, toggled or on, selected, focused and disabled, in
// each variant, lit as the editor lights them. The framework passes hover and
// press to the painters, so the cells call them with those flags; keyboard
// focus cannot be reached without a display, so the focused column paints
// the button's own surface state with the focus flag set.
#include "tools/gallery/Gallery.h"

#include "kit/Buttons.h"
#include "kit/ComboBox.h"
#include "kit/SurfaceState.h"
#include "kit/Typography.h"

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// A small plus-in-a-circle, tinted like text.
void plusIcon (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour)
{
    // The square of the shorter side is centred in the area and inset 10% per edge. Each arm is a
    // quarter of that square. For a 16 x 20 area: side 16, circle 12.8 across, arms 3.2, so the
    // plus spans 6.4.
    const auto side = std::min (area.getWidth(), area.getHeight());
    const auto r = juce::Rectangle<float> (side, side).withCentre (area.getCentre()).reduced (side * 0.1f);
    g.setColour (colour);
    g.drawEllipse (r, 1.5f);
    const auto c = r.getCentre();
    const auto arm = r.getWidth() * 0.25f;
    g.drawLine (c.x - arm, c.y, c.x + arm, c.y, 1.5f);
    g.drawLine (c.x, c.y - arm, c.x, c.y + arm, 1.5f);
}

// The order must match buttonColumnCaptions entry for entry, because rows follow buttonColumns and
// the headers follow the captions.
enum class ButtonColumn
{
    idle,
    hover,
    down,
    toggled,
    selected,
    focused,
    disabled
};

const juce::StringArray buttonColumnCaptions { "idle",    "hover",   "pressed", "toggled / on", "selected (chips)",
                                               "focused", "disabled" };
constexpr ButtonColumn buttonColumns[] = { ButtonColumn::idle,    ButtonColumn::hover,    ButtonColumn::down,
                                           ButtonColumn::toggled, ButtonColumn::selected, ButtonColumn::focused,
                                           ButtonColumn::disabled };

// A button placed in its cell for one paint, so that it is lit by the
// ambient light as the editor lights its buttons, and taken out again.
template <typename B>
struct PlacedButton
{
    // addChildComponent adds the button without making it visible. The bounds are set first, so it
    // is lit at its final place.
    PlacedButton (std::unique_ptr<Shown<B>> made, juce::Component& cell, juce::Rectangle<float> body)
        : button (std::move (made)), parent (cell)
    {
        button->setBounds (body.toNearestInt());
        parent.addChildComponent (*button);
    }
    // This body runs before the unique_ptr member deletes the button, so the cell never holds a
    // pointer to a deleted child.
    ~PlacedButton() { parent.removeChildComponent (button.get()); }

    Shown<B>* operator->() const { return button.get(); }

    std::unique_ptr<Shown<B>> button;
    juce::Component& parent;
};

// Paints one button of type B in a column's state into the cell body.
template <typename B>
Sheet::Painter cellFor (std::function<std::unique_ptr<Shown<B>>()> make, ButtonColumn column)
{
    // Captures the factory by value. Each paint makes a fresh button, so no state carries over
    // from one cell or paint to the next.
    return [make, column] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
    {
        PlacedButton<B> button (make(), cell, body);
        button->setEnabled (column != ButtonColumn::disabled);
        if (column == ButtonColumn::toggled)
            button->setToggleState (true, juce::dontSendNotification);
        // setSelected is only compiled for chips. In the selected column, other types paint as
        // idle.
        if constexpr (std::is_same_v<B, sw::ChipButton>)
            if (column == ButtonColumn::selected)
                button->setSelected (true);

        // The saved state restores the origin on both returns. Moving the origin lets the button
        // paint in its own local coordinates.
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (body.getTopLeft().toInt());

        if (column == ButtonColumn::focused)
        {
            // Starts from the not-hovered, not-pressed state and forces focus on. The content is
            // then drawn per type, because paintButton has no focus flag.
            auto state = button->surfaceStateFor (false, false);
            state.focused = true;
            const auto bounds = button->getLocalBounds().toFloat();
            sw::paintSurfaceState (g, bounds, state);
            if constexpr (std::is_same_v<B, sw::IconButton>)
                plusIcon (g, bounds.reduced (4.0f), sw::textRoleForSurfaceState (state, 0));
            else if constexpr (std::is_same_v<B, sw::CommandButton>)
            {
                const auto colour = sw::textRoleForSurfaceState (state, button->getVariant());
                const auto layout = button->layoutFor (button->getLocalBounds());
                // With no icon in the layout, the text is centred; with one, it starts beside the
                // icon.
                if (! layout.icon.isEmpty())
                    plusIcon (g, layout.icon.toFloat(), colour);
                sw::drawText (g, 9, button->getButtonText(), layout.text.toFloat(), colour,
                              layout.icon.isEmpty() ? juce::Justification::centred : juce::Justification::centredLeft);
            }
            else if constexpr (std::is_same_v<B, sw::Tab>)
                sw::drawText (g, 9, button->getButtonText(), bounds, button->textColourFor (false, false), juce::Justification::centred);
            else
                sw::drawText (g, 9, button->getButtonText(), bounds,
                              sw::textRoleForSurfaceState (state, button->getVariant()), juce::Justification::centred);
            // Returning here keeps paintButton from painting over the focused surface.
            return;
        }

        // The pressed column also passes hover, since a press happens under the pointer. Toggled,
        // selected, focused-free and disabled columns pass neither flag.
        button->paintButton (g, column == ButtonColumn::hover || column == ButtonColumn::down,
                             column == ButtonColumn::down);
    };
}

template <typename B>
std::vector<Sheet::Painter> rowFor (std::function<std::unique_ptr<Shown<B>>()> make)
{
    std::vector<Sheet::Painter> cells;
    // One painter per column, in the same order as the captions.
    for (auto column : buttonColumns)
        cells.push_back (cellFor<B> (make, column));
    return cells;
}

void buildButtonsSheet (Sheet& sheet)
{
    sheet.table ("Chip buttons", buttonColumnCaptions, 150, 124, 32);
    sheet.row ("chip", rowFor<sw::ChipButton> ([] { return std::make_unique<Shown<sw::ChipButton>> ("Saw", 0); }));
    sheet.row ("chip, destructive", rowFor<sw::ChipButton> ([] { return std::make_unique<Shown<sw::ChipButton>> ("Clear", 2); }));

    sheet.table ("Command buttons", buttonColumnCaptions, 150, 124, 32);
    // Variants 0 to 2; only variant 2 reads "Delete".
    for (int variant = 0; variant < 3; ++variant)
    {
        const juce::String text = variant == 2 ? "Delete" : "Save preset";
        sheet.row ("command, variant " + juce::String (variant),
                   rowFor<sw::CommandButton> ([variant, text] { return std::make_unique<Shown<sw::CommandButton>> (text, variant); }));
    }
    sheet.row ("command with icon", rowFor<sw::CommandButton> ([]
    {
        auto b = std::make_unique<Shown<sw::CommandButton>> ("Add route", 0);
        b->setIcon (plusIcon, 16);
        return b;
    }));
    sheet.row ("icon, long text, narrow", rowFor<sw::CommandButton> ([]
    {
        auto b = std::make_unique<Shown<sw::CommandButton>> ("A long command that cannot fit", 0);
        b->setIcon (plusIcon, 16);
        return b;
    }));

    sheet.table ("Icon buttons and tabs", buttonColumnCaptions, 150, 124, 44);
    sheet.row ("icon button", rowFor<sw::IconButton> ([] { return std::make_unique<Shown<sw::IconButton>> ("Add", plusIcon); }));
    sheet.row ("tab", rowFor<sw::Tab> ([] { return std::make_unique<Shown<sw::Tab>> ("Sound"); }));
    sheet.row ("tab, destructive", rowFor<sw::Tab> ([]
    {
        auto t = std::make_unique<Shown<sw::Tab>> ("Panic");
        t->setVariant (1);
        return t;
    }));

    sheet.section ("Combo box", 180, 32);
    const auto addCombo = [&sheet] (const char* caption) -> sw::ComboBox&
    {
        auto& box = sheet.widget (caption, std::make_unique<sw::ComboBox>());
        // Item ids start at 1, so id 2 selects "Square".
        box.addItemList ({ "Saw", "Square", "Pulse", "Sine" }, 1);
        box.setSelectedId (2, juce::dontSendNotification);
        return box;
    };
    addCombo ("idle");
    auto& empty = addCombo ("nothing selected");
    // Id 0 clears the selection, so the text set next is what shows.
    empty.setSelectedId (0, juce::dontSendNotification);
    empty.setTextWhenNothingSelected ("Choose a wave");
    addCombo ("disabled").setEnabled (false);
}

const SheetRegistration buttonsSheet { "buttons", "Buttons, tabs and combo box", buildButtonsSheet };
} // namespace
} // namespace velmora::gallery
