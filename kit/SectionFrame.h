#pragma once

#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// The rounded, themed panel behind pages and cards, lit by the ambient
// light. Clicks on the frame itself fall through; its children get theirs.
class SectionFrame : public juce::Component
{
public:
    SectionFrame();
    ~SectionFrame() override;

    // The local bounds less the padding on every side; never negative.
    juce::Rectangle<int> getContentBounds() const;

    void setFillColour (juce::Colour colour);
    void setBorderColour (juce::Colour colour);
    // The role's colour now; owners set the role again after a theme change.
    void setFillRole (int role);
    void setBorderRole (int role);
    void setCornerRadius (float radius);
    void setBorderWidth (float width);
    void setPadding (int newPadding);

    int getPadding() const noexcept { return padding; }
    juce::Colour getFillColour() const noexcept { return fillColour; }
    juce::Colour getBorderColour() const noexcept { return borderColour; }
    float getCornerRadius() const noexcept { return cornerRadius; }
    float getBorderWidth() const noexcept { return borderWidth; }

    // The frame's body without the edge light, for dialogs.
    static void paintPlate (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour fill, juce::Colour border,
                            float radius, float borderWidth);
    // A theme surface over the bounds, for floating panels.
    static void paintSurfaceIn (juce::Graphics& g, juce::Rectangle<int> bounds, SurfaceRole role, float radius,
                                float stroke);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // The plate's outline alone, inset by half a pixel.
    static void paintPlateBorder (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour border, float radius,
                                  float width);

    int padding = 12;
    juce::Colour fillColour;
    juce::Colour borderColour;
    float cornerRadius = 8.0f;
    float borderWidth = 0.0f;
};

// A title row with an optional action text at the right. The action is
// clickable (and keyboard-triggered) only while onAction is set; otherwise it
// is a muted badge.
class SectionHeader : public juce::Component, public juce::SettableTooltipClient
{
public:
    // The header's action, assigned like a std::function. The header is a
    // keyboard-focus stop only while one is set: a title with nothing to do
    // takes no focus.
    class Action
    {
    public:
        explicit Action (SectionHeader& owner) noexcept : header (owner) {}
        Action& operator= (std::function<void()> newFunction);
        explicit operator bool() const noexcept { return function != nullptr; }
        bool operator== (std::nullptr_t) const noexcept { return function == nullptr; }
        const std::function<void()>& get() const noexcept { return function; }

    private:
        SectionHeader& header;
        std::function<void()> function;

        JUCE_DECLARE_NON_COPYABLE (Action)
    };

    SectionHeader();
    ~SectionHeader() override;

    Action onAction { *this };
    juce::String actionTooltip;

    void setTitleText (juce::String text);
    void setActionText (juce::String text);
    void setTextStyle (int style);
    const juce::String& getTitleText() const noexcept { return title; }
    const juce::String& getActionText() const noexcept { return actionText; }
    int getTextStyle() const noexcept { return textStyle; }
    bool isActionHovered() const noexcept { return actionHovered; }

    // The action text's area at the last paint; empty before it.
    juce::Rectangle<int> getActionBounds() const noexcept { return actionBounds; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    juce::String title;
    juce::String actionText;
    bool actionHovered = false;
    int textStyle = 2;
    juce::Rectangle<int> actionBounds;
};

} // namespace skelda::widgets
