#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace skelda::widgets::inline_value_editor
{

// What an inline editor shows and whom it tells. Colours left empty come
// from the kit's text-field styling (text and caret in text.primary, the
// selection in accent.primary at 35 %).
struct Config
{
    juce::String text;
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };
    std::optional<juce::Colour> textColour;
    std::optional<juce::Colour> highlightColour;
    std::optional<juce::Colour> backgroundColour;
    std::optional<juce::Colour> outlineColour;
    std::optional<juce::Colour> focusedOutlineColour;
    juce::BorderSize<int> border { 1, 8, 1, 8 };
    int indentLeft = 0;
    int indentTop = 0;
    std::function<void (const juce::String&)> onCommit; // Return, or a click elsewhere
    std::function<void()> onCancel;                     // Escape
};

// Opens a one-line editor over the bounds (host coordinates) as a visible
// child of the host, with all its text selected and the keyboard focus.
// The caller owns it and may delete it inside either callback; it knows
// nothing of values: the caller parses the committed text. A caller that
// gains the keyboard focus while the editor is open passes it on with
// passFocusToOpenField (KeyboardFocus.h).
std::unique_ptr<juce::TextEditor> begin (juce::Component& host, juce::Rectangle<int> bounds, Config config);

// Opens the editor as begin does, with a border only at the sides, as wide as
// the focus outline the framework draws inside the editor, and no indents:
// over bounds entryWidth wide the text shows whole inside the outline.
std::unique_ptr<juce::TextEditor> beginInsideOutline (juce::Component& host, juce::Rectangle<int> bounds, Config config);

// Where a control opens its editor while it has painted no value text: its
// bounds less 8 px at the sides and 2 px at top and bottom (never negative).
juce::Rectangle<int> fallbackBounds (juce::Rectangle<int> controlBounds);

// Opens the editor as a control does while it has painted no value text:
// over fallbackBounds of the host, with no border and no indents, so that a
// narrow control still shows its whole value.
std::unique_ptr<juce::TextEditor> beginOverFallback (juce::Component& host, Config config);

// The room an entry's text needs to show whole: the wider of the widest value
// a control shows ("-100.00 %") and the text the control shows now, with the
// 2 px the framework keeps right of the text for the caret. It is the width
// beginInParentOf asks for.
int textRoom (const juce::Font& font, const juce::String& shownText = {});

// The whole width of an entry with that room inside the focus outline the
// framework draws at its sides (the borders beginInParentOf gives it).
int entryWidth (const juce::Font& font, const juce::String& shownText = {});

// The width of the entry beginInParentOf opens for the control.
int widthInParentOf (const juce::Component& control, int minimumWidth);

// Opens the editor for a control too narrow for its value: in the control's
// parent, so that it may cover the control's neighbours, one line of the font
// high (its height plus 4 px), with a border only at the sides, as wide as the
// focus outline the framework draws inside the editor. It is as wide as the
// wider of fallbackBounds and minimumWidth with those two borders, so that
// text minimumWidth wide shows whole inside the outline; centred on the point
// centreInControl gives (control coordinates) and moved inward to stay inside
// the parent. While open it follows the control and the parent as they move
// or resize, and it hides or disables itself with the control, or when the
// control leaves that parent; losing the focus that way commits, as for an
// editor inside the control. The caller still owns it. A control without a
// parent opens it as beginOverFallback does.
std::unique_ptr<juce::TextEditor> beginInParentOf (juce::Component& control, int minimumWidth,
                                                   std::function<juce::Point<int>()> centreInControl, Config config);

} // namespace skelda::widgets::inline_value_editor
