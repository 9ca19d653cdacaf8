/*
 * Implements the browser body, the search field with its magnifier, and the outer BrowseView.
 * Construction wires the child callbacks, then scans user presets, builds the rail's categories
 * and builds the results; rescan repeats that order and restores the selected category by its id.
 * rebuildResults filters the selected category's entries by the read cache's tags and search text,
 * then resets the selection to the first row. Loading checks canLoad, stops any preview, can ask
 * the owner to confirm first, then reads the document, strips its text elements, hands it to the
 * processor and closes. BrowseView routes keys: Escape closes, Up and Down move the selection, and
 * Return loads.
 */
#include "ui/editor/BrowseView.h"

#include "common/RegularFile.h"
#include "common/WholeFileWriter.h"
#include "kit/TextEditorStyle.h"
#include "kit/Theme.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeXml.h"
#include "ui/editor/BrowseBody.h"
#include "ui/editor/BrowserPainting.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"

#include <algorithm>

namespace velmora::ui::views
{

namespace
{
namespace tokens = palette_tokens;

// Ids of the three fixed rail rows. rebuildCategories puts them first, and
// entriesForSelectedCategory and isFavouritesSelected match on them.
const juce::String kAllId { "__all__" };
const juce::String kFavouritesId { "__favourites__" };
const juce::String kUserId { "__user__" };
const juce::String kMiddleDot = juce::String::fromUTF8 (" \xc2\xb7 ");

// Returns whatever follows "factory:" or "user:" in the processor's preset source. A source with
// neither prefix gives an empty id, so no row is marked current.
juce::String withoutSourcePrefix (const juce::String& source)
{
    for (const auto* prefix : { "factory:", "user:" })
        if (source.startsWith (prefix))
            return source.fromFirstOccurrenceOf (prefix, false, false);
    return {};
}

// The empty favourites list shows the star that adds one.
void paintEmptyStar (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour)
{
    // Drawn at one and a half times the area about the same centre, so a 24 px box gives a 36 px
    // star.
    paintFavouriteStar (g, area.withSizeKeepingCentre (area.getWidth() * 1.5f, area.getHeight() * 1.5f), colour, false);
}
} // namespace

//==============================================================================
SearchEditor::SearchEditor()
{
    setTitle ("Search presets");
}

void SearchEditor::focusGained (FocusChangeType cause)
{
    skelda::widgets::TextField::focusGained (cause);
    if (onFocusChanged)
        onFocusChanged (true);
    repaint();
}

void SearchEditor::focusLost (FocusChangeType cause)
{
    skelda::widgets::TextField::focusLost (cause);
    if (onFocusChanged)
        onFocusChanged (false);
    repaint();
}

bool SearchEditor::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes these keys up to BrowseView::keyPressed, which moves the selection or
    // closes the browser.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey || key == juce::KeyPress::escapeKey)
        return false;
    return skelda::widgets::TextField::keyPressed (key);
}

void SearchEditor::setPlaceholder (const juce::String& text, juce::Colour colour)
{
    placeholder = text;
    placeholderColour = colour;
    repaint();
}

void SearchEditor::paintOverChildren (juce::Graphics& g)
{
    // Not the framework's own placeholder: it is drawn at the indents and
    // ignores the border, which here holds the text clear of the magnifier.
    if (placeholder.isNotEmpty() && ! hasKeyboardFocus (false) && getTotalNumChars() == 0)
    {
        // Example: the styling sets a left border of 40, a left indent of 0 and a top indent of 8,
        // so the placeholder starts 40 px in and 8 px down, just past the magnifier.
        const auto border = getBorder();
        const auto area = getLocalBounds()
                              .withTrimmedLeft (border.getLeft() + getLeftIndent())
                              .withTrimmedRight (border.getRight())
                              .withTrimmedTop (getTopIndent());
        if (! area.isEmpty())
        {
            g.setColour (placeholderColour);
            g.setFont (getFont());
            g.drawText (placeholder, area, getJustificationType(), true);
        }
    }

    juce::TextEditor::paintOverChildren (g);
    // The accent outline is drawn only while the field or one of its children has focus, on top of
    // everything else.
    if (! hasKeyboardFocus (true))
        return;
    g.setColour (skelda::widgets::currentTheme().colour (skelda::widgets::ColourRole::accentDisplay).withAlpha (0.82f));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 2.0f, 1.5f);
}

SearchIcon::SearchIcon()
{
    // Clicks fall through to the search field that lies beneath the icon.
    setInterceptsMouseClicks (false, false);
}

void SearchIcon::setFocused (bool isFocused)
{
    focused = isFocused;
    repaint();
}

void SearchIcon::paint (juce::Graphics& g)
{
    drawIcon (g, IconKind::search, getLocalBounds().toFloat(),
              Palette::colour (focused ? tokens::accentPrimary : tokens::textTertiary));
}

//==============================================================================
BrowseView::Impl::Impl (BrowseView& o, VelmoraAudioProcessor& p, const presets::Catalogue& c)
    : owner (o), processor (p), catalogue (c), detailPanel (p)
{
    for (auto* child : std::initializer_list<juce::Component*> { &rail, &results, &detailPanel, &searchField, &searchIcon })
        addAndMakeVisible (child);

    favourites.reload();
    styleSearchField();
    searchField.setTooltip ("Search presets. Return loads the selected result.");

    // Typing replaces any tag filter with a free-text query.
    searchField.onTextChange = [this]
    {
        if (updatingSearchField)
            return;
        searchText = searchField.getText();
        tagFilter.clear();
        rebuildResults();
    };
    // loadPresetAt rejects -1, so Return with no results does nothing.
    searchField.onReturnKey = [this] { loadPresetAt (selectedResult); };
    searchField.onFocusChanged = [this] (bool focused) { searchIcon.setFocused (focused); };

    rail.onCategorySelected = [this] (int index)
    {
        selectedCategory = index;
        rebuildResults();
    };
    results.onSelectionChanged = [this] (int row)
    {
        selectedResult = row;
        updateDetail();
    };
    results.onActivate = [this] (int row) { loadPresetAt (row); };
    // A star click toggles the row's favourite by its xml, without selecting the row.
    results.onToggleFavourite = [this] (int row)
    {
        if (const auto* entry = resultAt (row))
            toggleFavourite (entry->xml);
    };
    results.isFavourite = [this] (const presets::PresetEntry& entry) { return isFavourite (entry); };

    detailPanel.onClose = [this] { if (owner.onClose) owner.onClose(); };
    detailPanel.onLoadSelected = [this] { loadPresetAt (selectedResult); };
    detailPanel.onToggleFavourite = [this] { toggleFavourite(); };
    detailPanel.onTagClicked = [this] (const juce::String& tag) { applyTagFilter (tag); };

    // The processor outlives the editor's windows: what was read stays for the next one.
    if (processor.editorKeepAlive == nullptr)
        processor.editorKeepAlive = std::make_shared<juce::SharedResourcePointer<PresetReadCache>> (reads);

    // The order matters: categories count the user entries, and rebuildResults reads the rail's
    // rows.
    scanUserPresets();
    rebuildCategories();
    rebuildResults();
}

BrowseView::Impl::~Impl() = default;

// Themes change only while the browser is closed, so styling it as it opens
// keeps the field in the current theme. The magnifier lies over the field's
// left end: there a border, unlike an indent, keeps scrolled text from
// running under it; the kit's style resets it, so it follows the style.
void BrowseView::Impl::styleSearchField()
{
    skelda::widgets::styleTextEditor (searchField, 0);
    searchField.setPlaceholder ("search presets", Palette::colour (tokens::textTertiary));
    auto border = searchField.getBorder();
    border.setLeft (40);
    searchField.setBorder (border);
    searchField.setIndents (0, 8);
}

juce::String BrowseView::Impl::currentPresetId() const
{
    return withoutSourcePrefix (processor.getPresetSource());
}

bool BrowseView::Impl::isUserEntry (const presets::PresetEntry& entry) const
{
    return std::any_of (userEntries.begin(), userEntries.end(),
                        [&] (const presets::PresetEntry& user) { return user.xml == entry.xml; });
}

bool BrowseView::Impl::isFavourite (const presets::PresetEntry& entry) const
{
    return favourites.isFavourite (entry.xml);
}

// Rebuilds userEntries from the folder's .xml files through the read cache, then passes the cache
// the list of xml ids it found. A missing folder leaves userEntries empty and passes an empty
// list.
void BrowseView::Impl::scanUserPresets()
{
    userEntries.clear();

    const auto folder = EditorActions::userPresetFolder();
    std::vector<juce::String> listed;
    if (folder.isDirectory())
    {
        // What a save cut short (a crash, a power cut) left behind; the names
        // never end in ".xml", so none is listed meanwhile.
        removeStaleWriterTemporaries (folder);

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        {
            // Anything that is not a regular file is skipped, even if its name ends in .xml.
            if (! isRegularFile (file))
                continue;
            userEntries.push_back (reads->readUserFile (file).entry);
            listed.push_back (userEntries.back().xml);
        }
    }
    reads->keepOnlyUserFiles (listed);

    // Natural comparison without case puts "Pad 2" before "Pad 10". The stable sort keeps the
    // folder's order among equal names.
    std::stable_sort (userEntries.begin(), userEntries.end(), [] (const auto& a, const auto& b)
    {
        return a.displayName.compareNatural (b.displayName, false) < 0;
    });
}

std::vector<const presets::PresetEntry*> BrowseView::Impl::allEntries() const
{
    auto entries = catalogue.allPresets();
    for (const auto& entry : userEntries)
        entries.push_back (&entry);
    return entries;
}

std::vector<const presets::PresetEntry*> BrowseView::Impl::entriesForSelectedCategory() const
{
    const auto& rows = rail.getCategories();
    // A selection out of range yields no candidates, which shows the empty state.
    if (selectedCategory < 0 || selectedCategory >= (int) rows.size())
        return {};

    const auto& id = rows[(size_t) selectedCategory].id;
    if (id == kAllId)
        return allEntries();

    std::vector<const presets::PresetEntry*> entries;
    if (id == kUserId)
    {
        for (const auto& entry : userEntries)
            entries.push_back (&entry);
    }
    else if (id == kFavouritesId)
    {
        for (const auto* entry : allEntries())
            if (isFavourite (*entry))
                entries.push_back (entry);
    }
    else
    {
        // A category id that matches nothing in the catalogue gives an empty list.
        for (const auto& category : catalogue.categories())
            if (category.id == id)
            {
                for (const auto& entry : category.presets)
                    entries.push_back (&entry);
                break;
            }
    }
    return entries;
}

void BrowseView::Impl::rebuildCategories()
{
    const auto all = allEntries();
    // Counts favourites across both factory and user entries. The same test fills the FAVOURITES
    // category, so the count matches that list.
    const auto favouriteCount = (int) std::count_if (all.begin(), all.end(),
                                                     [this] (const auto* entry) { return isFavourite (*entry); });

    std::vector<CategoryItem> rows {
        { kAllId, "ALL", (int) all.size() },
        { kFavouritesId, "FAVOURITES", favouriteCount },
        { kUserId, "USER", (int) userEntries.size() },
    };
    for (const auto& category : catalogue.categories())
        rows.push_back ({ category.id, category.name, (int) category.presets.size() });

    // Clamps the old index to the new row count. With three fixed rows, the upper bound is never
    // below 2.
    selectedCategory = juce::jlimit (0, (int) rows.size() - 1, selectedCategory);
    rail.setCategories (std::move (rows), selectedCategory);
    repaint();
}

void BrowseView::Impl::rebuildResults()
{
    const auto query = searchText.trim().toLowerCase();
    const auto candidates = entriesForSelectedCategory();

    std::vector<presets::PresetEntry> kept;
    for (const auto* entry : candidates)
    {
        const auto& reading = reads->lastRead (*entry);
        // A tag filter keeps only entries that carry the tag, compared without case. The query
        // then narrows the list further, and an empty query keeps every entry that passed the tag
        // test.
        if (tagFilter.isNotEmpty() && ! std::any_of (reading.detail.tags.begin(), reading.detail.tags.end(),
                                                     [this] (const juce::String& tag) { return tag.equalsIgnoreCase (tagFilter); }))
            continue;
        if (query.isEmpty() || reading.searchText.contains (query))
            kept.push_back (*entry);
    }

    const auto keptCount = (int) kept.size();
    // The star message appears only when the favourites category holds nothing at all. A search
    // that filters the favourites down to zero gets the search message instead.
    if (isFavouritesSelected() && candidates.empty())
        results.setEmptyState (paintEmptyStar, "No favourites yet",
                               "Click the star of a preset, in the list or in its details, to add it here.");
    else
        results.setEmptyState (makeIconPainter (IconKind::search, 24), "No matching presets",
                               "Clear the search or choose another category.");
    results.setEntries (std::move (kept));
    // This mirrors ResultsList::setEntries, which selects row 0 or -1 without calling
    // onSelectionChanged; updateDetail below brings the panel into line.
    selectedResult = keptCount > 0 ? 0 : -1;

    const auto& rows = rail.getCategories();
    const auto label = selectedCategory >= 0 && selectedCategory < (int) rows.size()
                           ? rows[(size_t) selectedCategory].label
                           : juce::String ("RESULTS");
    // Example: 8 of 120 entries match in ALL, giving "ALL · 8 MATCHES OF 120". With no search and
    // no tag it gives "ALL · 120".
    auto header = label + kMiddleDot + juce::String (keptCount);
    if (searchText.trim().isNotEmpty() || tagFilter.isNotEmpty())
        header << " MATCHES OF " << juce::String ((int) candidates.size());
    results.setHeaderText (header);
    results.setCurrentId (currentPresetId());
    updateDetail();
}

juce::String BrowseView::Impl::resultsHeaderText() const { return results.getHeaderText(); }

const presets::PresetEntry* BrowseView::Impl::resultAt (int index) const
{
    const auto& entries = results.getEntries();
    return index >= 0 && index < (int) entries.size() ? &entries[(size_t) index] : nullptr;
}

// User entries are labelled USER first. Other entries get the name of the first catalogue category
// holding the same xml, or an empty label when none does.
juce::String BrowseView::Impl::categoryLabelFor (const presets::PresetEntry& entry) const
{
    if (isUserEntry (entry))
        return "USER";
    for (const auto& category : catalogue.categories())
        for (const auto& preset : category.presets)
            if (preset.xml == entry.xml)
                return category.name;
    return {};
}

void BrowseView::Impl::updateDetail()
{
    const auto* entry = resultAt (selectedResult);
    if (entry != nullptr)
        selectedEntry = *entry;
    else
        selectedEntry.reset();

    if (entry == nullptr)
    {
        detailPanel.setEntry (nullptr, {}, false, false);
        return;
    }
    // The last argument marks the entry as the one already loaded, found by comparing it with the
    // processor's current source id.
    detailPanel.setEntry (entry, categoryLabelFor (*entry), isFavourite (*entry), entry->xml == currentPresetId());
}

void BrowseView::Impl::selectCategory (int index)
{
    const auto& rows = rail.getCategories();
    if (index < 0 || index >= (int) rows.size())
        return;
    selectedCategory = index;
    // rows refers to the rail's own list, and setCategories takes its parameter by value, so the
    // rows are copied and only the selection changes.
    rail.setCategories (rows, index);
    rebuildResults();
}

void BrowseView::Impl::selectResult (int index)
{
    // Goes through the list. The list's onSelectionChanged then updates selectedResult and the
    // detail panel, and it ignores an index out of range.
    results.setSelectedIndex (index);
}

bool BrowseView::Impl::isFavouritesSelected() const
{
    const auto& rows = rail.getCategories();
    return selectedCategory >= 0 && selectedCategory < (int) rows.size()
           && rows[(size_t) selectedCategory].id == kFavouritesId;
}

void BrowseView::Impl::toggleFavourite()
{
    if (selectedEntry.has_value())
        toggleFavourite (selectedEntry->xml);
}

void BrowseView::Impl::toggleFavourite (juce::String id)
{
    // Flips the stored state. The detail panel is updated directly because the entry it shows may
    // stay on screen.
    const auto favourite = ! favourites.isFavourite (id);
    favourites.setFavourite (id, favourite);
    if (selectedEntry.has_value() && selectedEntry->xml == id)
        detailPanel.setFavourite (favourite);
    // The rail's counts change with every toggle. Results are rebuilt only in the favourites
    // category, where the entry joins or leaves the list and the selection returns to row 0.
    rebuildCategories();

    if (isFavouritesSelected())
        rebuildResults();
    results.repaint();
}

void BrowseView::Impl::applyTagFilter (const juce::String& tag)
{
    // Stored in upper case, but rebuildResults compares tags without case.
    tagFilter = tag.trim().toUpperCase();
    // The field shows the tag; the query follows it so the two never disagree.
    const juce::ScopedValueSetter<bool> quiet (updatingSearchField, true);
    searchField.setText (tag.trim().toLowerCase(), false);
    // The query becomes the lower-case tag, so a kept entry must carry the tag and its search text
    // must also contain the tag's name.
    searchText = searchField.getText();
    rebuildResults();
}

bool BrowseView::Impl::canLoad (int index) const
{
    const auto* entry = resultAt (index);
    // An unavailable entry or the preset already loaded cannot be loaded, so pressing Return again
    // on the current preset does nothing.
    return entry != nullptr && entry->available && entry->xml != currentPresetId();
}

void BrowseView::Impl::loadPresetAt (int index)
{
    if (! canLoad (index))
        return;

    // A running preview plays another sound: bring the user's back before the
    // unsaved-changes guard looks at it.
    detailPanel.stopPreview();

    if (owner.onRequestReplacement)
    {
        // The SafePointer lets the continuation notice that the body is gone if the editor closed
        // while the question was open.
        const juce::Component::SafePointer<Impl> self (this);
        const auto id = resultAt (index)->xml;
        owner.onRequestReplacement ([self, index, id]
        {
            // The list may have changed while the question was open.
            if (self != nullptr && self->resultAt (index) != nullptr && self->resultAt (index)->xml == id)
                self->applyPresetAt (index);
        });
    }
    else
    {
        applyPresetAt (index);
    }
}

void BrowseView::Impl::applyPresetAt (int index)
{
    if (! canLoad (index))
        return;

    // A copy, so the entry stays valid whatever the calls below do to the results list.
    const auto entry = *resultAt (index);
    detailPanel.stopPreview();

    // A document that cannot be read loads nothing, and the editor is not told
    // otherwise: the header keeps naming the sound that is playing.
    const auto document = readPresetDocument (entry);
    if (document == nullptr)
        return;

    // Descriptions and tags only describe; the framework's value tree holds no text.
    removeTextElements (*document);
    processor.loadPresetXml (*document, processor.patternLock);
    results.setCurrentId (entry.xml);

    // onPresetLoaded may destroy this body, so self is checked before the owner is used again.
    const juce::Component::SafePointer<Impl> self (this);
    if (owner.onPresetLoaded)
        owner.onPresetLoaded (entry.xml);
    if (self != nullptr && owner.onClose)
        owner.onClose();
}

// The selected category is remembered by its id and looked up again after rebuilding. If the id is
// gone, the clamped index from rebuildCategories stays.
void BrowseView::Impl::rescan()
{
    const auto& rows = rail.getCategories();
    const auto rememberedId = selectedCategory >= 0 && selectedCategory < (int) rows.size()
                                  ? rows[(size_t) selectedCategory].id
                                  : kAllId;

    favourites.reload();
    styleSearchField();
    scanUserPresets();
    rebuildCategories();

    const auto& rebuilt = rail.getCategories();
    for (int i = 0; i < (int) rebuilt.size(); ++i)
        if (rebuilt[(size_t) i].id == rememberedId)
        {
            selectedCategory = i;
            rail.setCategories (rebuilt, i);
            break;
        }

    rebuildResults();
}

void BrowseView::Impl::paint (juce::Graphics& g)
{
    g.fillAll (Palette::colour (tokens::bgGround));
}

void BrowseView::Impl::resized()
{
    // A fixed pixel layout: the rail spans 0–328, the results 336–896 and the detail panel
    // 904–1336. The search field sits over the top of the results, and the icon sits 8 px into the
    // field's left border, centred vertically.
    const auto h = getHeight();
    rail.setBounds (0, 0, 328, h);
    results.setBounds (336, 0, 560, h);
    searchField.setBounds (360, 24, 512, 48);
    searchIcon.setBounds (searchField.getX() + 8, searchField.getBounds().getCentreY() - 12, 24, 24);
    detailPanel.setBounds (904, 0, 432, h);
    // Both are raised after layout so that they stay above the results list they overlap.
    searchField.toFront (false);
    searchIcon.toFront (false);
}

//==============================================================================
BrowseView::BrowseView (VelmoraAudioProcessor& processor, const presets::Catalogue& catalogue)
{
    setTitle ("Preset browser");
    setWantsKeyboardFocus (true);
    // The browser covers the page: Tab must not wander into controls hidden behind it.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    body = std::make_unique<Impl> (*this, processor, catalogue);
    addAndMakeVisible (*body);
}

BrowseView::~BrowseView() = default;

void BrowseView::refresh()
{
    // Counts refreshes; getRefreshCount exposes the number.
    ++refreshCount;
    body->rescan();
}

bool BrowseView::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        // Up and Down are consumed even with no results, so they never reach the controls behind
        // the browser.
        const auto count = (int) body->getResults().getEntries().size();
        if (count > 0)
        {
            const auto step = key == juce::KeyPress::upKey ? -1 : 1;
            // Clamped, so Up on row 0 and Down on the last row stay put. From -1, either key
            // selects row 0.
            body->selectResult (juce::jlimit (0, count - 1, body->getSelectedResult() + step));
        }
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::tabKey && hasKeyboardFocus (false))
    {
        // From the browser itself, Tab enters its controls instead of leaving for the footer.
        body->getSearchField().grabKeyboardFocus();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        // Return is consumed even with no selection; a load that canLoad rejects does nothing.
        if (body->getSelectedResult() >= 0)
            body->loadPresetAt (body->getSelectedResult());
        return true;
    }
    return false;
}

void BrowseView::stopPreview() { body->getDetailPanel().stopPreview(); }

void BrowseView::visibilityChanged()
{
    // Closing the overlay ends an audition, as closing the editor does.
    if (! isVisible())
        stopPreview();
}

void BrowseView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::colour (tokens::bgGround));
}

void BrowseView::resized() { body->setBounds (getLocalBounds()); }

} // namespace velmora::ui::views
