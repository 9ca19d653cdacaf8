/*
 * Builds the Perform page from a panel of playback controls, four macro cards and a target editor.
 * PerformControls binds the octave, glide and legato controls, the preview loop, latch, playback
 * mode and retrigger buttons, and five menus to parameters. A timer refreshes its toggle states
 * while it is showing and repaints only octave or status text that changed. MacrosSlideOut stacks
 * a header, that panel, a scope frame, a macros row and four MacroPerformanceCards in a column
 * FlexBox. In editing mode the scope and header actions give way to the target editor, and the
 * edit and reset buttons move into the macros row. The cards are refreshed both by an asynchronous
 * listener on macrosChangedBroadcaster and by a polling timer.
 */
#include "ui/pages/MacrosSlideOut.h"

#include "common/NumberedChoice.h"
#include "common/UnitText.h"
#include "kit/Typography.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardLayout.h"

#include <functional>
#include <initializer_list>
#include <optional>

namespace velmora::ui::widgets
{

namespace
{
// The rate handed to ShowingWatcher::runningTimer for both classes' timers.
constexpr int kTimerHz = 24;

// Perform controls: two caption rows over two control rows.
constexpr int kCaptionRow = 24;
// The rows add up to 24 + 4 + 48 + 8 + 24 + 4 + 48 = 160, which is exactly kControlsHeight.
constexpr int kControlRow = 48;
constexpr int kCaptionGap = 4;
constexpr int kRowGap = 8;
constexpr int kGroupGap = 16;
constexpr int kItemGap = 8;
// Group widths fit three controls of 104 in the voice group ((328 - 16) / 3), two of 104 in the
// phrase group, and three of 48 in the mode group.
constexpr int kVoiceGroup = 328;
constexpr int kPhraseGroup = 216;
constexpr int kModeGroup = 160;
constexpr int kStatusWidth = 216;
// 272 is 104 + 8 + 160, spanning the root and scale menus and the item gap between them.
constexpr int kKeyCaption = 272;
constexpr int kNarrowControl = 104;
constexpr int kWideControl = 160;

// Page: the column's fixed parts and the macros row's buttons.
constexpr float kControlsHeight = 160.0f;
constexpr float kSectionGap = 16.0f;
constexpr float kScopeMinHeight = 104.0f;
// A maximum height large enough that the scope never stops growing.
constexpr float kUnbounded = 1000000.0f;
constexpr float kMacrosRowHeight = 48.0f;
constexpr float kMacrosRowGap = 8.0f;
// While editing targets the cards take what the fixed parts leave of the
// workspace page, which holds a card's four target rows with their bars.
constexpr float kEditingCardsHeight = 164.0f;
constexpr float kTargetsCaptionHeight = 24.0f;
constexpr float kTargetsCaptionGap = 8.0f;
// In editing mode the fixed heights total 744 pixels: 176 for the controls, 56 for the macros row,
// 180 for the cards, 32 for the caption and 300 for the editor.
constexpr float kTargetEditorHeight = 300.0f;
constexpr int kHeaderActionWidth = 104;
constexpr int kRowButtonSlot = 48;
constexpr int kCardGap = 8;
constexpr int kPageInset = 16;

constexpr int kCaptionStyle = 5;

// The dice moves each macro by at most this much; the amount button cycles it.
float nextVariationAmount (float amount)
{
    if (amount < 0.2f)
        return 0.3f;
    if (amount < 0.45f)
        return 0.6f;
    return 0.15f;
}

juce::Rectangle<int> take (juce::Rectangle<int>& row, int width)
{
    // The width is clamped to what remains, so take never removes more than the row holds and
    // never a negative amount.
    return row.removeFromLeft (juce::jlimit (0, row.getWidth(), width));
}

juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop (juce::jlimit (0, area.getHeight(), height));
}

// A gap of `gap` only when more than that is left.
void gapIfRoom (juce::Rectangle<int>& row, int gap)
{
    // The gap is taken only when strictly more than it remains; a row exactly the gap's width
    // keeps it.
    if (row.getWidth() > gap)
        row.removeFromLeft (gap);
}

void gapBelowIfRoom (juce::Rectangle<int>& area, int gap)
{
    if (area.getHeight() > gap)
        area.removeFromTop (gap);
}

// Lays out components side by side in a group: equal widths `gap` apart, the
// last taking what the rounding leaves.
void layoutGroup (juce::Rectangle<int> group, std::initializer_list<juce::Component*> components)
{
    const int count = (int) components.size();
    // The width is computed once for every item but the last. Every call passes two or three
    // components; a 328-pixel group of three gives 104, 104 and the remaining 104.
    const int width = juce::jmax (0, (group.getWidth() - kItemGap * (count - 1)) / count);
    int i = 0;
    for (auto* component : components)
    {
        const bool last = ++i == count;
        component->setBounds (last ? group : take (group, width));
        if (! last)
            take (group, kItemGap);
    }
}

void fillMenu (skelda::widgets::ComboBox& menu, const juce::StringArray& items)
{
    // Item ids start at 1, so item i gets id i + 1.
    for (int i = 0; i < items.size(); ++i)
        menu.addItem (items[i], i + 1);
}

void setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (fontForTextRole (13));
    label.setJustificationType (juce::Justification::centredLeft);
    // The caption ignores clicks, letting them reach the page beneath it.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, Palette::colour (PaletteToken::textSecondary));
    label.getProperties().set (properties::themeLabel, "text.secondary");
}

juce::String octaveText (juce::AudioProcessorValueTreeState& tree)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("octave"));
    // Shows the current choice's name without a leading "oct" word, so "oct +1" shows "+1"; with
    // no octave choice parameter or an empty name it shows "0".
    auto text = choice != nullptr ? choice->getCurrentChoiceName().trim() : juce::String();
    if (text.isEmpty())
        return "0";
    if (text.startsWithIgnoreCase ("oct"))
        return text.fromFirstOccurrenceOf (" ", false, false);
    return text;
}

// Typed octaves: "oct +1", "+1", "1", "-2"; a number selects the choice of
// that octave, as a host's text entry on the parameter does.
std::function<std::optional<double> (const juce::String&)> octaveParser (juce::AudioProcessorValueTreeState& tree)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("octave"));
    // The numbering is built once, when the parser is made, and captured by value in the lambda;
    // without the choice parameter, every input parses to nothing.
    auto numbered = choice != nullptr ? NumberedChoice::of (choice->choices) : std::nullopt;
    return [numbered] (const juce::String& typed) -> std::optional<double>
    {
        auto text = typed.trim();
        if (text.startsWithIgnoreCase ("oct"))
            text = text.substring (3).trim();
        const auto index = numbered ? numbered->indexOf (text) : std::nullopt;
        return index ? std::optional<double> (*index) : std::nullopt;
    };
}

// Wraps one write in its own begin and end gesture; units are plain parameter units, such as a
// choice index, converted to the normalised range.
void setInOneGesture (juce::RangedAudioParameter& parameter, int units)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) units));
    parameter.endChangeGesture();
}
} // namespace

//==============================================================================
PerformControls::PerformControls (VelmoraAudioProcessor& p)
    : processor (p),
      tree (&p.parameters),
      showingWatcher (*this, skelda::widgets::ShowingWatcher::runningTimer (*this, kTimerHz))
{
    setTitle ("Performance controls");
    setUpVoiceControls();
    setUpPhraseControls();
    setUpMenus();
    // Runs after every button exists, so the toggles start in step with the processor.
    refresh();
}

// The timer is stopped first, so no callback runs while members are being destroyed.
PerformControls::~PerformControls() { stopTimer(); }

void PerformControls::setUpVoiceControls()
{
    octave.setValueTextStyle (7);
    octave.setVariant (1);
    octave.attach (*tree, "octave");
    octave.setTooltip ("Octave offset");
    // The passed value is ignored; the text always comes from the octave parameter's current
    // choice.
    octave.setValueFormatter ([this] (double) { return octaveText (*tree); });
    octave.setValueParser (octaveParser (*tree));
    addAndMakeVisible (octave);

    glide.setValueTextStyle (7);
    glide.setVariant (1);
    glide.attach (*tree, "glideTime");
    glide.setTooltip ("Portamento time");
    glide.setValueFormatter (timeText);
    glide.setValueParser (typedValueParser (*tree, "glideTime"));
    addAndMakeVisible (glide);

    legato.setValueTextStyle (7);
    legato.attach (*tree, "legato");
    legato.setTooltip ("Legato mode");
    addAndMakeVisible (legato);
}

void PerformControls::setUpPhraseControls()
{
    previewLoop.setTitle ("Preview loop");
    previewLoop.setTooltip ("Start or stop the written pattern without changing playback mode");
    previewLoop.onClick = [this]
    {
        // The processor receives the button's state, and refresh then reads it back to switch the
        // label, title and toggle between loop and stop.
        processor.setPreviewLoop (previewLoop.getToggleState());
        refresh();
    };

    latch.setTitle ("Latch notes");
    latch.setTooltip ("Latch incoming and on-screen notes until released by Panic");
    latch.onClick = [this]
    {
        processor.setLatchNotes (latch.getToggleState());
        refresh();
    };

    modeOff.setTitle ("Off (no pattern triggering)");
    modeOff.setTooltip ("No pattern or arp triggering from held notes");
    modeSeq.setTitle ("Seq (pattern from held notes)");
    modeSeq.setTooltip ("Play the Pattern page sequence from held notes");
    modeArp.setTitle ("Arp (arpeggiate held notes)");
    modeArp.setTooltip ("Arpeggiate held notes using the arp settings");
    // Tab indices follow the playbackMode values statusText names: 0 off, 1 seq, 2 arp.
    for (int mode = 0; mode < 3; ++mode)
        modeTabs[(size_t) mode]->onClick = [this, mode] { selectMode (mode); };

    retrigger.setTitle ("Retrigger (restart pattern on new note)");
    retrigger.onClick = [this] { writeRetrigger(); };

    for (auto* tab : { &previewLoop, &latch, &modeOff, &modeSeq, &modeArp, &retrigger })
        addAndMakeVisible (*tab);
}

void PerformControls::setUpMenus()
{
    struct MenuRow
    {
        skelda::widgets::ComboBox& menu;
        juce::StringArray items;
        const char* tooltip;
        const char* parameterId;
    };
    // Each menu receives its items as ids 1 upward in the listed order, then is attached to its
    // parameter id.
    const MenuRow rows[] {
        { keyRootMenu, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, "Scale root", "keyRoot" },
        { scaleMenu,
          { "chromatic", "major", "minor", "harm minor", "dorian", "phrygian", "lydian", "mixolydian", "locrian",
            "pent major", "pent minor", "blues" },
          "Scale lock", "keyScale" },
        { arpModeMenu, { "up", "down", "up-down", "random", "as played" }, "Arpeggiator pattern", "arpMode" },
        { arpRateMenu, { "1/4", "1/4t", "1/8", "1/8t", "1/16", "1/16t", "1/32" }, "Arpeggiator rate", "arpRate" },
        { releaseMenu, { "stop", "finish loop", "latch" }, "What the sequence does when notes are released",
          "holdReleaseMode" },
    };
    for (const auto& row : rows)
    {
        fillMenu (row.menu, row.items);
        row.menu.setTooltip (row.tooltip);
        row.menu.attachToParameter (*tree, row.parameterId);
        addAndMakeVisible (row.menu);
    }
}

int PerformControls::currentMode() const
{
    // The raw value is clamped to 0..2; without the parameter, the mode reads as 0, off.
    if (auto* raw = tree->getRawParameterValue ("performMode"))
        return juce::jlimit (0, 2, (int) raw->load());
    return 0;
}

void PerformControls::selectMode (int mode)
{
    // Nothing is written when the clicked tab's mode is already set, so a click on the current tab
    // sends no gesture; refresh still resets every tab's toggle state.
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (tree->getParameter ("performMode")))
        if (parameter->getIndex() != mode)
            setInOneGesture (*parameter, mode);
    refresh();
}

void PerformControls::writeRetrigger()
{
    if (auto* parameter = tree->getParameter ("seqRetrigger"))
    {
        const bool on = retrigger.getToggleState();
        // The parameter counts as on at a normalised value of 0.5 or more, and is written as 1 or
        // 0 units only when it disagrees with the button.
        if ((parameter->getValue() >= 0.5f) != on)
            setInOneGesture (*parameter, on ? 1 : 0);
    }
    refresh();
}

void PerformControls::refresh()
{
    const bool looping = processor.isPreviewLoopOn();
    // Every toggle is set without notification, so refreshing never fires the onClick handlers
    // that write parameters.
    previewLoop.setToggleState (looping, juce::dontSendNotification);
    previewLoop.setButtonText (looping ? "STOP LOOP" : "PREVIEW LOOP");
    previewLoop.setTitle (looping ? "Stop preview loop" : "Preview loop");

    // Latch is read from the processor's atomic flag with relaxed ordering.
    latch.setToggleState (processor.latchNotes.load (std::memory_order_relaxed), juce::dontSendNotification);

    const int mode = currentMode();
    for (int m = 0; m < 3; ++m)
        modeTabs[(size_t) m]->setToggleState (mode == m, juce::dontSendNotification);

    const bool sequencer = mode == 1;
    // Retrigger is clickable only in seq mode, yet its toggle still shows the stored parameter
    // value in every mode.
    retrigger.setEnabled (sequencer);
    retrigger.setTooltip (sequencer ? "Restart sequencer on new held note"
                                    : "Restart sequencer on new held note (requires sequencer mode)");
    const auto* raw = tree->getRawParameterValue ("seqRetrigger");
    retrigger.setToggleState (raw != nullptr && raw->load() > 0.5f, juce::dontSendNotification);
}

juce::String PerformControls::statusText() const
{
    // A running preview loop takes precedence over the mode in the status text.
    if (processor.isPreviewLoopOn())
        return "Preview loop running";
    switch (currentMode())
    {
        case 1: return "Seq - pattern follows held notes";
        case 2: return "Arp - arpeggiates held notes";
        default: return "Off - play the synth directly";
    }
}

void PerformControls::timerCallback()
{
    // Hidden panels skip the work entirely.
    if (! isShowing())
        return;
    refresh();

    // Only a text that changed is drawn again.
    if (auto text = octave.getValueText(); text != shownOctave)
    {
        shownOctave = std::move (text);
        octave.repaint();
    }
    if (auto text = statusText(); text != shownStatus)
    {
        shownStatus = std::move (text);
        // A new status repaints only its own caption area, not the whole panel.
        repaint (areas[statusLine]);
    }
}

void PerformControls::paint (juce::Graphics& g)
{
    constexpr const char* captions[] { "VOICE", "PHRASE", "PLAYBACK MODE", "KEY", "ARP", "ON RELEASE" };
    // Captions and status line in the page's caption colour (its MACROS
    // caption's): the disabled-text colour fell to 1.4:1 against the page,
    // the muted one below 4.5:1 on the dark themes.
    const auto captionColour = Palette::colour (PaletteToken::textSecondary);
    // Captions pair with areas by index, so their order must follow the areas indices; zero-sized
    // areas are skipped.
    for (size_t i = 0; i < std::size (captions); ++i)
        if (const auto r = areas[i]; r.getWidth() > 0 && r.getHeight() > 0)
            skelda::widgets::drawText (g, kCaptionStyle, captions[i], r.toFloat(), captionColour,
                                       juce::Justification::centredLeft);

    // The status text is computed again here, so whatever paint shows matches statusText() at that
    // moment.
    skelda::widgets::drawText (g, kCaptionStyle, statusText(), areas[statusLine].toFloat(), captionColour,
                               juce::Justification::centredLeft);
}

void PerformControls::resized()
{
    auto area = getLocalBounds();
    auto rowA = takeTop (area, kCaptionRow);
    gapBelowIfRoom (area, kCaptionGap);
    auto rowB = takeTop (area, kControlRow);
    gapBelowIfRoom (area, kRowGap);
    auto rowC = takeTop (area, kCaptionRow);
    gapBelowIfRoom (area, kCaptionGap);
    auto rowD = takeTop (area, kControlRow);

    // The caption row holds the voice, phrase and mode groups from the left and the status line at
    // the right end; the ON RELEASE caption takes whatever lies between them.
    areas[voiceCaption] = take (rowA, kVoiceGroup);
    gapIfRoom (rowA, kGroupGap);
    areas[phraseCaption] = take (rowA, kPhraseGroup);
    gapIfRoom (rowA, kGroupGap);
    areas[playbackCaption] = take (rowA, kModeGroup);
    gapIfRoom (rowA, kGroupGap);
    areas[statusLine] = rowA.removeFromRight (juce::jmin (kStatusWidth, rowA.getWidth()));
    areas[releaseCaption] = rowA;

    layoutGroup (take (rowB, kVoiceGroup), { &octave, &glide, &legato });
    // Gaps in the control row use take, which clamps, so the row never goes negative when it runs
    // short.
    take (rowB, kGroupGap);
    layoutGroup (take (rowB, kPhraseGroup), { &previewLoop, &latch });
    take (rowB, kGroupGap);
    layoutGroup (take (rowB, kModeGroup), { &modeOff, &modeSeq, &modeArp });
    take (rowB, kGroupGap);
    RowPlacer modeRow (rowB, kItemGap);
    modeRow.place (retrigger, kNarrowControl);
    modeRow.place (releaseMenu, kWideControl);

    // The KEY caption spans the root and scale menus, and ARP takes the rest of the row after the
    // group gap that matches menuRow.skip.
    areas[keyCaption] = take (rowC, kKeyCaption);
    gapIfRoom (rowC, kGroupGap);
    areas[arpCaption] = rowC;

    RowPlacer menuRow (rowD, kItemGap);
    menuRow.place (keyRootMenu, kNarrowControl);
    menuRow.place (scaleMenu, kWideControl);
    menuRow.skip (kGroupGap);
    menuRow.place (arpModeMenu, kWideControl);
    menuRow.place (arpRateMenu, kNarrowControl);
}

//==============================================================================
MacrosSlideOut::MacrosSlideOut (VelmoraAudioProcessor& p)
    : processor (p),
      diceButton ("Variate all macros", makeIconPainter (IconKind::dice, 14)),
      scopeFrame (p, true),
      targetEditor (p),
      showingWatcher (*this, skelda::widgets::ShowingWatcher::runningTimer (*this, kTimerHz))
{
    applyHierarchyTier (*this, HierarchyTier::primary);
    // Inside the page's frame: at no padding the captions and controls sat on
    // its border and lost their first letters to it.
    setPadding (kPageInset);
    setTitle ("Perform page");
    // The workspace host hands the current page the keyboard focus.
    setWantsKeyboardFocus (true);

    header.setTitle ("Perform");
    header.setSubtitle ("Macro shaping and phrase performance");
    header.setTag ("LIVE CONTROLS");
    addAndMakeVisible (header);

    setUpCaption (macrosCaption, "MACROS");
    setUpCaption (targetsCaption, "WHAT THIS CHANGES");
    addAndMakeVisible (macrosCaption);
    // Hidden until updateEditMode shows it for target editing.
    addChildComponent (targetsCaption);

    editToggle.setIcon (makeIconPainter (IconKind::pencil, 16), 16);
    editToggle.setTitle ("Show macro target editing");
    editToggle.setTooltip ("Show or hide the macro target assignments");
    editToggle.onClick = [this]
    {
        // Flips the mode and lays out the page again at once through updateEditMode.
        editTargets = ! editTargets;
        updateEditMode();
    };

    diceButton.setTitle ("Variate all macros");
    diceButton.setTooltip ("Move all macro values within the selected variation amount");
    diceButton.onClick = [this]
    {
        // step is held until randomiseMacros returns, just as the card's dice holds its own.
        const auto step = processor.getUndoRecorder().beginAction ("Randomise macros");
        processor.randomiseMacros (variationAmount);
    };

    amountButton.setTitle ("Variate amount");
    amountButton.setTooltip ("Cycle how far dice variation can move each macro");
    amountButton.onClick = [this]
    {
        // The new amount reaches the label and every card's own dice through updateAmount.
        variationAmount = nextVariationAmount (variationAmount);
        updateAmount();
    };

    resetButton.setIcon (makeIconPainter (IconKind::refresh, 16), 16);
    resetButton.setTitle ("Reset macro values");
    resetButton.setTooltip ("Snap all four macros back to zero");
    resetButton.setHelpText ("Set every macro value to zero. Routing and depth are preserved.");
    resetButton.onClick = [this]
    {
        const auto step = processor.getUndoRecorder().beginAction ("Reset macros");
        processor.resetMacros();
    };

    for (auto* button : std::initializer_list<juce::Button*> { &editToggle, &diceButton, &amountButton, &resetButton })
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // editToggle and resetButton are not added here; outside editing they go to the header through
    // setActions, and updateEditMode adds them to this page while editing.
    addAndMakeVisible (diceButton);
    addAndMakeVisible (amountButton);

    header.setActions (headerActions());

    // The perform controls are created only after the header is set up; resized waits until they
    // and the last card exist.
    performControls = std::make_unique<PerformControls> (processor);
    addAndMakeVisible (*performControls);
    addAndMakeVisible (scopeFrame);

    for (int m = 0; m < 4; ++m)
    {
        cards[(size_t) m] = std::make_unique<MacroPerformanceCard> (processor, m);
        // Each card's dice starts at the page's variation amount.
        cards[(size_t) m]->setVariationAmount (variationAmount);
        addAndMakeVisible (*cards[(size_t) m]);
    }
    addChildComponent (targetEditor);

    // Called once every child exists, so the first layout in updateEditMode places all of them.
    updateAmount();
    updateEditMode();

    // Broadcasts reach refreshMacros through this listener, and the timer polls as well.
    macrosListener = skelda::widgets::AsyncChangeListener::forComponent (
        processor.macrosChangedBroadcaster, *this, [] (MacrosSlideOut& page) { page.refreshMacros(); });
}

MacrosSlideOut::~MacrosSlideOut()
{
    // The timer and listener are dropped first, so no refresh reaches the cards or editor during
    // destruction.
    stopTimer();
    macrosListener.reset();
}

void MacrosSlideOut::updateEditMode()
{
    editToggle.setButtonText (editTargets ? "HIDE EDIT" : "EDIT TARGETS");
    editToggle.setVariant (editTargets ? 1 : 0);
    scopeFrame.setVisible (! editTargets);
    targetsCaption.setVisible (editTargets);
    targetEditor.setVisible (editTargets);
    // While editing, the header gets no actions and the edit and reset buttons become this page's
    // children, placed in the macros row.
    if (editTargets)
    {
        header.setActions ({});
        addAndMakeVisible (editToggle);
        addAndMakeVisible (resetButton);
    }
    else
    {
        header.setActions (headerActions());
    }
    // The layout depends on editTargets, so every switch relays the page out.
    resized();
    repaint();
}

std::vector<primitives::PageHeader::Action> MacrosSlideOut::headerActions()
{
    // Both header actions are 104 pixels wide, the same width the macros row gives them while
    // editing.
    return { { &editToggle, kHeaderActionWidth }, { &resetButton, kHeaderActionWidth } };
}

void MacrosSlideOut::updateAmount()
{
    // The label shows the amount as a whole percent, so 0.15 reads "15%"; cards not yet created
    // are skipped.
    amountButton.setButtonText (juce::String (juce::roundToInt (variationAmount * 100.0f)) + "%");
    for (auto& card : cards)
        if (card != nullptr)
            card->setVariationAmount (variationAmount);
}

void MacrosSlideOut::refreshMacros()
{
    // Each card repaints only if its data changed, and the editor's rows are refreshed alongside
    // them.
    for (auto& card : cards)
        if (card != nullptr)
            card->refresh();
    targetEditor.refreshRows();
}

void MacrosSlideOut::timerCallback()
{
    // Polls only while the page is showing; the cards' change check keeps unchanged cards from
    // repainting.
    if (isShowing())
        refreshMacros();
}

void MacrosSlideOut::resized()
{
    // The frame lays out as soon as its padding is set, before the children exist.
    if (performControls == nullptr || cards.back() == nullptr)
        return;

    // Both modes add items in the same order: 0 header, 1 controls, 2 scope, 3 macros row, 4
    // cards, plus 5 caption and 6 editor while editing. The placeholders keep these indices fixed.
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    using Margin = juce::FlexItem::Margin;
    const auto fixed = [] (float height) { return juce::FlexItem().withHeight (height); };

    // Editing leaves no room for the header: its fixed parts fill the page.
    // Its actions then sit in the macros row instead.
    if (editTargets)
        box.items.add (fixed (0.0f));
    else
        box.items.add (primitives::PageHeader::pageItem (nullptr, false));
    box.items.add (fixed (kControlsHeight).withMargin (Margin (0.0f, 0.0f, kSectionGap, 0.0f)));
    if (editTargets)
        box.items.add (juce::FlexItem().withFlex (0.0f).withMinHeight (0.0f).withMaxHeight (0.0f));
    else
        box.items.add (juce::FlexItem()
                           .withFlex (1.0f)
                           .withMinHeight (kScopeMinHeight)
                           .withMaxHeight (kUnbounded)
                           .withMargin (Margin (0.0f, 0.0f, kSectionGap, 0.0f)));
    box.items.add (fixed (kMacrosRowHeight).withMargin (Margin (0.0f, 0.0f, kMacrosRowGap, 0.0f)));
    if (editTargets)
    {
        box.items.add (fixed (kEditingCardsHeight).withMargin (Margin (0.0f, 0.0f, kSectionGap, 0.0f)));
        box.items.add (fixed (kTargetsCaptionHeight).withMargin (Margin (0.0f, 0.0f, kTargetsCaptionGap, 0.0f)));
        box.items.add (fixed (kTargetEditorHeight));
    }
    else
    {
        // The framework starts a growing item with a minimum at that minimum:
        // the cards start at the same height, so the two share the rest equally.
        box.items.add (juce::FlexItem().withFlex (1.0f, 1.0f, kScopeMinHeight));
    }
    // The content bounds already exclude the page's padding.
    box.performLayout (getContentBounds().toFloat());

    // The framework truncates float placements; round them instead.
    const auto placed = [&box] (int index)
    {
        const auto r = box.items[index].currentBounds;
        return juce::Rectangle<int> (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                     juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
    };
    header.setBounds (placed (0));
    performControls->setBounds (placed (1));
    scopeFrame.setBounds (placed (2));
    const auto macrosRow = placed (3);
    const auto cardsRow = placed (4);
    // Outside editing, the caption and editor get empty bounds.
    targetsCaption.setBounds (editTargets ? placed (5) : juce::Rectangle<int>());
    targetEditor.setBounds (editTargets ? placed (6) : juce::Rectangle<int>());

    // Macros row: the amount button at the right end, the dice left of it,
    // while editing the header's actions left of those, the caption before them.
    const auto slotAt = [&macrosRow] (int right, int width)
    {
        // A slot of the given width that ends at right and never starts left of the row.
        const int left = juce::jmax (macrosRow.getX(), right - width);
        return juce::Rectangle<int> (left, macrosRow.getY(), right - left, macrosRow.getHeight());
    };
    const auto centreIn = [] (juce::Component& c, juce::Rectangle<int> slot, int width)
    {
        // A button is at most its width by 48 and no larger than its slot, centred in that slot.
        c.setBounds (juce::Rectangle<int> (juce::jmin (width, slot.getWidth()), juce::jmin (kRowButtonSlot, slot.getHeight()))
                         .withCentre (slot.getCentre()));
    };
    // Placement runs right to left. With a row ending at 1000, amount takes 952..1000 and dice
    // 896..944; while editing, reset takes 784..888 and the toggle 672..776, and the caption ends
    // at 664.
    auto right = macrosRow.getRight();
    const auto placeFromRight = [&] (juce::Component& c, int width)
    {
        const auto slot = slotAt (right, width);
        centreIn (c, slot, width);
        right = juce::jmax (macrosRow.getX(), slot.getX() - kItemGap);
    };
    placeFromRight (amountButton, kRowButtonSlot);
    placeFromRight (diceButton, kRowButtonSlot);
    if (editTargets)
    {
        placeFromRight (resetButton, kHeaderActionWidth);
        placeFromRight (editToggle, kHeaderActionWidth);
    }
    macrosCaption.setBounds (macrosRow.withRight (right));

    // Cards row: four cards 8 apart, the last taking the rounding rest.
    const int cardWidth = juce::jmax (0, (cardsRow.getWidth() - 3 * kCardGap) / 4);
    auto row = cardsRow;
    for (int m = 0; m < 4; ++m)
    {
        cards[(size_t) m]->setBounds (m == 3 ? row : take (row, cardWidth));
        take (row, kCardGap);
    }
}

} // namespace velmora::ui::widgets
