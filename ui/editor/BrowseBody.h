/*
 * Declares the preset browser's body and two helpers for its search field. The Impl owns the
 * category rail, results list, detail panel and search field, and wires their callbacks to its own
 * state: the selected category index, the selected result row, a copy of the selected entry, the
 * search text and the tag filter. allEntries and entriesForSelectedCategory return pointers into
 * userEntries and the catalogue, so those pointers last only until the next user scan; the results
 * list keeps copies. SearchEditor reports focus changes so that SearchIcon can change colour.
 */
#pragma once

#include "ui/editor/BrowseView.h"
#include "ui/editor/BrowserLists.h"
#include "ui/editor/DetailPanel.h"
#include "ui/editor/FavouritesStore.h"
#include "ui/editor/PresetReadCache.h"

#include "kit/TextField.h"

#include <optional>

namespace velmora::ui::views
{

// The search field; reports focus changes so its magnifier can follow.
class SearchEditor : public skelda::widgets::TextField
{
public:
    SearchEditor();

    // Called with true after the base class has handled focus gained, and with false after focus
    // lost.
    std::function<void (bool)> onFocusChanged;

    // Shown while the field is empty and unfocused, where typed text starts.
    void setPlaceholder (const juce::String& text, juce::Colour colour);

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    // Up, Down and Escape belong to the browser, not to the caret.
    bool keyPressed (const juce::KeyPress& key) override;
    void paintOverChildren (juce::Graphics&) override;

private:
    juce::String placeholder;
    juce::Colour placeholderColour;
};

class SearchIcon : public juce::Component
{
public:
    SearchIcon();
    void setFocused (bool focused);
    bool isFocused() const noexcept { return focused; }
    void paint (juce::Graphics&) override;

private:
    bool focused = false;
};

class BrowseView::Impl : public juce::Component
{
public:
    Impl (BrowseView& owner, VelmoraAudioProcessor& processor, const presets::Catalogue& catalogue);
    ~Impl() override;

    void rescan();
    void loadPresetAt (int index);
    void applyPresetAt (int index);
    void selectCategory (int index);
    void selectResult (int index);
    // The selected entry's favourite, or that of the entry with the id.
    void toggleFavourite();
    void toggleFavourite (juce::String id);
    void applyTagFilter (const juce::String& tag);

    juce::String currentPresetId() const;
    juce::String resultsHeaderText() const;

    CategoryRail& getRail() noexcept { return rail; }
    SearchEditor& getSearchField() noexcept { return searchField; }
    SearchIcon& getSearchIcon() noexcept { return searchIcon; }
    ResultsList& getResults() noexcept { return results; }
    DetailPanel& getDetailPanel() noexcept { return detailPanel; }
    const juce::String& getTagFilter() const noexcept { return tagFilter; }
    int getSelectedCategory() const noexcept { return selectedCategory; }
    int getSelectedResult() const noexcept { return selectedResult; }
    const std::vector<presets::PresetEntry>& getUserEntries() const noexcept { return userEntries; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void styleSearchField();
    void scanUserPresets();
    void rebuildCategories();
    void rebuildResults();
    void updateDetail();
    // Factory presets come first, then user presets; the user pointers become invalid at the next
    // scanUserPresets.
    std::vector<const presets::PresetEntry*> allEntries() const;
    std::vector<const presets::PresetEntry*> entriesForSelectedCategory() const;
    bool isUserEntry (const presets::PresetEntry& entry) const;
    bool isFavourite (const presets::PresetEntry& entry) const;
    bool isFavouritesSelected() const;
    juce::String categoryLabelFor (const presets::PresetEntry& entry) const;
    const presets::PresetEntry* resultAt (int index) const;
    bool canLoad (int index) const;

    BrowseView& owner;
    VelmoraAudioProcessor& processor;
    const presets::Catalogue& catalogue;
    CategoryRail rail;
    SearchEditor searchField;
    SearchIcon searchIcon;
    ResultsList results;
    DetailPanel detailPanel;
    FavouritesStore favourites;
    juce::String searchText;
    juce::String tagFilter;
    // Index into the rail's rows; rebuildCategories clamps it to the current row count.
    int selectedCategory = 0;
    // -1 when the results hold no selectable row.
    int selectedResult = -1;
    // A copy of the entry shown in the detail panel. toggleFavourite matches it by its xml.
    std::optional<presets::PresetEntry> selectedEntry;
    std::vector<presets::PresetEntry> userEntries;
    // The read cache shared with other browser instances; it supplies each entry's search text and
    // tags.
    juce::SharedResourcePointer<PresetReadCache> reads;
    // True while the code writes the field itself, so that onTextChange does not clear the tag
    // filter.
    bool updatingSearchField = false;
};

} // namespace velmora::ui::views
