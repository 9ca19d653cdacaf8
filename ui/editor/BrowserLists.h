#pragma once

#include "kit/EmptyState.h"
#include "processor/PresetCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace velmora::ui::views
{

struct CategoryItem
{
    juce::String id;
    juce::String label;
    int count = 0;
};

// A scrolling column of fixed-height rows under a title, on a card surface:
// the shared hit testing, hover, wheel and scroll of the category rail and
// the results list.
class RowColumn : public juce::Component
{
public:
    static constexpr int listTop = 88;
    static constexpr int sideInset = 24;

    explicit RowColumn (int rowHeight);

    int rowAt (juce::Point<int> position) const;
    juce::Rectangle<int> listArea() const;
    juce::Rectangle<int> rowBounds (int index) const;
    void scrollRowIntoView (int index);
    int getScroll() const noexcept { return scroll; }
    int getHovered() const noexcept { return hovered; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    virtual int rowCount() const = 0;
    void setScroll (int newScroll);
    void paintFrame (juce::Graphics& g, const juce::String& title, juce::Rectangle<int> titleArea);

    const int rowHeight;
    int scroll = 0;
    int hovered = -1;
};

class CategoryRail : public RowColumn
{
public:
    // Between a row's right edge and its count.
    static constexpr int countRightInset = 12;

    CategoryRail();

    std::function<void (int)> onCategorySelected;

    void setCategories (std::vector<CategoryItem> rows, int selectedIndex);
    const std::vector<CategoryItem>& getCategories() const noexcept { return categories; }
    int getSelectedIndex() const noexcept { return selected; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int rowCount() const override { return (int) categories.size(); }

    std::vector<CategoryItem> categories;
    int selected = 0;
};

class ResultsList : public RowColumn
{
public:
    ResultsList();

    std::function<void (int)> onSelectionChanged;
    std::function<void (int)> onActivate;
    // A click on a row's star: that row's favourite is toggled, and the
    // selection stays where it is.
    std::function<void (int)> onToggleFavourite;
    std::function<bool (const presets::PresetEntry&)> isFavourite;

    void setEntries (std::vector<presets::PresetEntry> rows);
    const std::vector<presets::PresetEntry>& getEntries() const noexcept { return entries; }
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selected; }
    void setHeaderText (const juce::String& text);
    const juce::String& getHeaderText() const noexcept { return header; }
    void setCurrentId (const juce::String& id);
    // What the empty list says: what to search for, or how to add a favourite.
    void setEmptyState (skelda::widgets::IconPainter icon, const juce::String& title, const juce::String& message);
    skelda::widgets::EmptyState& getEmptyState() noexcept { return emptyState; }
    // The star at the right end of a row.
    juce::Rectangle<int> starBounds (int index) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int rowCount() const override { return (int) entries.size(); }
    void paintRow (juce::Graphics& g, int index);

    std::vector<presets::PresetEntry> entries;
    int selected = -1;
    juce::String header;
    juce::String currentId;
    skelda::widgets::EmptyState emptyState;
};

} // namespace velmora::ui::views
