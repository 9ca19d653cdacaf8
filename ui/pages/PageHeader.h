#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace velmora::ui::primitives
{

// The title strip of a page: title at the left, subtitle and tag at the
// right, then a row of action components the page owns at the far right,
// over a hairline. Clicks pass through to the actions.
class PageHeader : public juce::Component
{
public:
    // A null component takes no room.
    using Action = std::pair<juce::Component*, int>;

    // What a page gives its header: the height of the actions (the pages'
    // control height), and the gap to the page's body.
    static constexpr int pageHeight = 48;
    static constexpr int pageGap = 16;
    // Its inset from the sides of a page whose body runs out to the page's frame.
    static constexpr int framedPageInset = 16;
    // The item of a page's column that holds its header (or the space for
    // it): that height with the gap below, inset from the sides when framed.
    static juce::FlexItem pageItem (juce::Component* header, bool framed);

    PageHeader();

    // Each repaints only when the text changes.
    void setTitle (const juce::String& text);
    void setSubtitle (const juce::String& text);
    void setTag (const juce::String& text);

    const juce::String& getTitleText() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    const juce::String& getTag() const noexcept { return tag; }

    // The components stay the caller's; earlier ones stay children.
    void setActions (std::vector<Action> newActions);

    // Where paint puts the three texts (empty texts get no area).
    struct TextAreas
    {
        juce::Rectangle<int> title, subtitle, tag;
    };
    TextAreas textAreas() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int actionsWidth() const;
    void setText (juce::String& stored, const juce::String& text);

    juce::String title;
    juce::String subtitle;
    juce::String tag;
    std::vector<Action> actions;
};

} // namespace velmora::ui::primitives
