#pragma once

#include "kit/Icons.h"
#include "kit/SurfaceState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// A chip for choices and small toggles: a command surface whose text is
// centred. A selected chip paints as the active choice even while its toggle
// state is off. Variant 2 is destructive.
class ChipButton : public juce::Button
{
public:
    ChipButton (const juce::String& text, int variant);
    ~ChipButton() override;

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    int getVariant() const noexcept { return variant; }

    // The state the next paint draws, for the given framework flags.
    SurfaceState surfaceStateFor (bool highlighted, bool down);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int variant;
    bool selected = false;
};

// A text command with an optional icon before the text. Variants: 0 normal,
// 1 text always primary, 2 destructive.
class CommandButton : public juce::Button
{
public:
    CommandButton (const juce::String& text, int variant);
    ~CommandButton() override;

    void setVariant (int newVariant);
    int getVariant() const noexcept { return variant; }
    void setIcon (IconPainter painter, int sizePx);

    // Where the icon square and the text go inside bounds; an empty icon box
    // without an icon.
    struct Layout
    {
        juce::Rectangle<int> icon;
        juce::Rectangle<int> text;
    };
    Layout layoutFor (juce::Rectangle<int> bounds) const;

    SurfaceState surfaceStateFor (bool highlighted, bool down);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int variant;
    IconPainter icon;
    int iconSize = 16;
};

// An icon-only command whose name is its title and tooltip. Subclasses keep
// a state of their own in `state` (e.g. a favourite flag) and read it in the
// painter they were given.
class IconButton : public juce::Button
{
public:
    IconButton (const juce::String& name, IconPainter painter);
    ~IconButton() override;

    void setIconPainter (IconPainter painter);
    void setState (int newState);
    int getState() const noexcept { return state; }

    SurfaceState surfaceStateFor (bool highlighted, bool down);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    int state = 0;

private:
    IconPainter painter;
};

// A page or mode tab that toggles on click. Variant 1 is destructive.
class Tab : public juce::Button
{
public:
    explicit Tab (const juce::String& text);
    ~Tab() override;

    void setVariant (int newVariant);
    int getVariant() const noexcept { return variant; }

    SurfaceState surfaceStateFor (bool highlighted, bool down);
    juce::Colour textColourFor (bool highlighted, bool down);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int variant = 0;
};

} // namespace skelda::widgets
