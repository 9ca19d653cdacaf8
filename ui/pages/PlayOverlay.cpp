/*
 * The Pattern page: a step grid that edits the processor's sequence, a keyboard and four playing
 * controls that send notes and controllers to the processor, and rows of tabs and menus for edit
 * mode, length, rate, root and retrigger. Grid edits reach the processor through onStepChanged,
 * while the page's own writes into the grid (loads, random patterns, clears) run with
 * suppressStepCallbacks set, so they are not sent back through it. A 30 Hz timer runs
 * followProcessor, which compares the processor's playhead, loop, lock, perform mode, key, root,
 * rate, retrigger and held notes with cached copies and updates the page only on a change. The
 * constructor, a state load and the page becoming visible each reload the pattern and the key
 * settings from the processor.
 */
#include "ui/pages/PlayOverlay.h"

#include "common/ValueText.h"
#include "kit/Dialogs.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"
#include "ui/pages/CardLayout.h"
#include "ui/pages/PatternRandomiser.h"
#include "ui/pages/PlayValueText.h"

#include <cmath>
#include <utility>

namespace velmora::ui::widgets
{

namespace
{
// A bar here is always 16 steps, so a length is 16 times its bars whatever the rate.
constexpr int kStepsPerBar = 16;
// The grid opens on 13 rows from note 36, so notes 36 to 48.
constexpr int kFirstGridNote = 36;
constexpr int kGridRows = 13;
// The keyboard spans 24 keys from 36, notes 36 to 59; only these keys get their lit state
// refreshed.
constexpr int kFirstKey = 36;
constexpr int kKeyCount = 24;
constexpr int kOctave = 12;
// Floor for scaledVelocity, so a key or preview note never goes out at zero velocity.
constexpr float kMinVelocity = 0.05f;
constexpr int kTimerHz = 30;
constexpr int kDefaultRateIndex = 4; // 1/16

// The rate menu gives row i the id i + 1, and currentRateIndex reads the parameter as the row
// index. A triplet row such as 1/4t, with 3 steps per beat and 2 beats per bar, draws a beat line
// every 3 steps and a bar line every 6.
struct RateRow
{
    const char* menuText;
    int stepsPerBeat;
    int beatsPerBar;
};

// Indexed by the `patternSyncDiv` choice: the grid's beat lines follow the rate.
constexpr std::array<RateRow, 7> kRates { {
    { "1/4",   1, 4 },
    { "1/4t",  3, 2 },
    { "1/8",   2, 4 },
    { "1/8t",  3, 4 },
    { "1/16",  4, 4 },
    { "1/16t", 6, 4 },
    { "1/32",  8, 4 },
} };

struct LengthRow
{
    const char* menuText;
    int bars; // of 16 steps, whatever the rate; also the menu item id
};

// Named by their steps: what a bar holds depends on the rate.
constexpr std::array<LengthRow, 4> kLengths { {
    { "16 STEPS",  1 },
    { "32 STEPS",  2 },
    { "64 STEPS",  4 },
    { "128 STEPS", 8 },
} };

// True only for the bar counts listed in kLengths: 1, 2, 4 and 8.
bool isMenuLength (int bars) noexcept
{
    for (const auto& row : kLengths)
        if (row.bars == bars)
            return true;
    return false;
}

// Any id outside the menu becomes 8 bars, 128 steps: an id of 3 gives 8.
int validBars (int id) noexcept { return isMenuLength (id) ? id : 8; }

// The lowest note of a grid window of `rows` rows that shows every note from
// lowest to highest: one starting on the C at or below the lowest note when
// that fits, else one centred on them; from the lowest note when they span
// more rows than the window.
int noteWindowFor (int lowest, int highest, int rows) noexcept
{
    const auto span = highest - lowest + 1;
    auto base = lowest;
    if (span <= rows)
    {
        const auto c = lowest - lowest % kOctave;
        // With lowest 62, highest 67 and 13 rows, the C at 60 covers both, so the window starts at
        // 60. With 40 and 50, the C at 36 would end at 48, so the window is centred instead and
        // starts at 40 - (13 - 11) / 2 = 39.
        base = highest < c + rows ? c : lowest - (rows - span) / 2;
    }
    // The clamp keeps the whole window inside notes 0..127: with 13 rows the base is at most 115.
    return juce::jlimit (0, juce::jmax (0, 128 - rows), base);
}

// The caption row: each caption's width, then the space before the next.
struct CaptionSlot
{
    PlayOverlay::Caption caption;
    int width;
    int gapAfter;
};

// The widths and gaps match the controls row below, so each caption sits over its group: 440 is
// the four 104-wide tabs with three gaps of 8, and each 216 is the edit-mode group or the two
// 104-wide menus with one gap of 8.
constexpr std::array<CaptionSlot, PlayOverlay::numCaptions> kCaptionSlots { {
    { PlayOverlay::previewCaption,  440, 16 },
    { PlayOverlay::editModeCaption, 216, 16 },
    { PlayOverlay::phraseCaption,   216, 16 },
    { PlayOverlay::rootCaption,     104, 8 },
    { PlayOverlay::retrigCaption,   104, 0 },
} };

constexpr int kRowGap = 8;
constexpr int kGroupGap = 16;
constexpr int kControlWidth = 104;
constexpr int kEditModeGroupWidth = 216;
constexpr int kNarrowControlWidth = 48;
constexpr int kStripWidth = 272;
constexpr int kKeyboardGap = 16;
constexpr int kOctaveButtonWidth = 56;
constexpr int kOctaveButtonHeight = 24;
constexpr int kEmptyStateInsetX = 104;
constexpr int kEmptyStateInsetY = 48;

// Clears the tab without a notification, so its onClick does not run again.
void setTabOff (juce::Button& tab) { tab.setToggleState (false, juce::dontSendNotification); }

// Rounding each edge, rather than the position and the size, puts the shared edge of neighbouring
// items on the same pixel, so no gap or overlap opens between them.
juce::Rectangle<int> roundedBounds (const juce::FlexItem& item)
{
    const auto r = item.currentBounds;
    return juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                                     juce::roundToInt (r.getRight()), juce::roundToInt (r.getBottom()));
}
} // namespace

PlayOverlay::PlayOverlay (VelmoraAudioProcessor& p)
    : processor (p), showingWatcher (*this, skelda::widgets::ShowingWatcher::runningTimer (*this, kTimerHz))
{
    setPadding (0);
    setWantsKeyboardFocus (true);
    setTitle ("Pattern page");
    applyHierarchyTier (*this, HierarchyTier::secondary);

    header.setTitle ("Pattern");
    header.setSubtitle ("Click the grid to add notes");
    header.setTag ("64 STEPS");
    // The header makes RANDOM and CLEAR its children, which is why configureTabs leaves them out.
    header.setActions ({ { &randomTab, 104 }, { &clearTab, 104 } });
    addAndMakeVisible (header);

    grid.setNoteRange (kFirstGridNote, kGridRows);
    grid.setStepsPerBeat (4);
    grid.setBeatsPerBar (4);
    grid.setShowBeatNumbers (true);
    grid.setSquareCells (false);
    grid.setNumSteps (kStepsPerBar * bars);
    addAndMakeVisible (grid);

    keyboard.setKeyRange (kFirstKey, kKeyCount);
    addAndMakeVisible (keyboard);

    bendWheel.setLabel ("BEND");
    bendWheel.setValueFormatter ([] (float v) { return bendText (v); });
    modSlider.setLabel ("MOD");
    modSlider.setValueFormatter ([] (float v) { return midiValueText (v); });
    velocitySlider.setLabel ("VEL");
    velocitySlider.setValueFormatter ([] (float v) { return midiValueText (v); });
    // The velocity slider scales every key and preview velocity: at 0.85, a full-velocity key goes
    // out at 0.85.
    velocitySlider.setValue (0.85f, false);
    pressurePad.setLabel ("PRESS");
    pressurePad.setValueFormatter ([] (float v) { return midiValueText (v); });
    for (auto* control : std::initializer_list<juce::Component*> { &bendWheel, &modSlider, &velocitySlider,
                                                                   &pressurePad })
        addAndMakeVisible (control);

    configureTabs();

    emptyState.setTitleText ("No notes yet");
    emptyState.setMessage ("Click the grid to add a note.");
    // The empty-state message lies over the grid, so it passes clicks through to the cells under
    // it.
    emptyState.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (emptyState);

    octaveUpButton.setTooltip ("Octave up");
    octaveDownButton.setTooltip ("Octave down");
    for (auto* button : { &octaveUpButton, &octaveDownButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (button);
    }

    retrigTab.setTitle ("Retrigger");
    retrigTab.setTooltip ("Restart the sequence from step 1 on each new held note");
    addAndMakeVisible (retrigTab);

    for (const auto& row : kLengths)
        lengthMenu.addItem (row.menuText, row.bars);
    lengthMenu.setTooltip ("Pattern length");
    addAndMakeVisible (lengthMenu);

    for (size_t i = 0; i < kRates.size(); ++i)
        rateMenu.addItem (kRates[i].menuText, (int) i + 1);
    rateMenu.setTooltip ("Pattern playback rate");
    addAndMakeVisible (rateMenu);

    rootField.setLabel ("ROOT");
    rootField.setValueFormatter ([] (double v) { return noteNameText (v); });
    rootField.setValueParser ([] (const juce::String& text) { return parseNoteName (text); });
    rootField.setBaseTooltip ("Written pitch reference used when the pattern transposes");
    addAndMakeVisible (rootField);

    // Everything below reads the processor; nothing is written to it while
    // the page is built.
    connectCallbacks();
    setEditMode (skelda::widgets::StepPhraseGrid::noteMode);

    // The grid is resized quietly so its change writes no steps into the processor;
    // syncPatternLength then takes the processor's own count.
    bars = validBars (bars);
    {
        const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
        grid.setNumSteps (kStepsPerBar * bars);
    }
    syncPatternLength();

    rateMenu.attachToParameter (processor.parameters, "patternSyncDiv");
    syncRateFromParameter();

    rootField.attach (processor.parameters, "patternRoot");
    syncScaleFromParameters();
    syncRootFromParameter();
    if (processor.parameters.getParameter ("seqRetrigger") != nullptr)
        setRetrigger (rawParameter ("seqRetrigger", 0.0f) > 0.5f);
    // The caches start from the processor, so the first timer tick only reacts to what changed
    // after the page was built.
    cachedPerformMode = currentPerformMode();

    cachedPatternLock = processor.patternLock;
    patternLockTab.setToggleState (cachedPatternLock, juce::dontSendNotification);
    cachedLatch = processor.latchNotes.load();

    // The window is fitted to the processor's notes before the steps are copied into the grid.
    showLoadedPatternNotes();
    loadPatternFromProcessor();
    updateEmptyState();
    refreshStatus();

    // A state or preset load re-reads the pattern, scale and root in the same order as the
    // constructor; the callback gets the page as its argument instead of capturing it.
    stateLoadedListener = skelda::widgets::AsyncChangeListener::forComponent (
        processor.stateLoadedBroadcaster, *this,
        [] (PlayOverlay& page)
        {
            page.showLoadedPatternNotes();
            page.loadPatternFromProcessor();
            page.syncScaleFromParameters();
            page.syncRootFromParameter();
            page.updateEmptyState();
            page.refreshStatus();
        });
}

PlayOverlay::~PlayOverlay()
{
    // The timer stops first, so followProcessor cannot run while the page is being torn down.
    stopTimer();
    // Closing the editor stops the loop and releases every note the page
    // started; a bend or pressure held on a MIDI controller is not the page's.
    allOff (ControllerReset::onlyOwn);
    stateLoadedListener.reset();
}

void PlayOverlay::configureTabs()
{
    struct TabSetUp
    {
        skelda::widgets::Tab& tab;
        const char* tooltip;
        bool momentary;
    };
    // The momentary tabs (CLEAR, RANDOM, ALL OFF) do not toggle on a click, and their handlers
    // also switch them back off with setTabOff.
    const TabSetUp tabs[] {
        { notePreviewTab, "Hear individual notes while editing the grid", false },
        { previewLoopTab, "Start or stop the written pattern here without changing Perform mode", false },
        { patternLockTab, "Keep this pattern while loading presets", false },
        { noteTab, "Click or drag cells to write notes", false },
        { tieTab, "Extend a note across steps", false },
        { accentTab, "Emphasise individual steps", false },
        { eraseTab, "Remove notes from the grid", false },
        { clearTab, "Clear every note in this pattern", true },
        { randomTab, "Generate a new pattern in the visible pitch range", true },
        { allOffTab, "Stop playback and send all notes off", true },
    };
    for (const auto& t : tabs)
    {
        t.tab.setTooltip (t.tooltip);
        t.tab.setClickingTogglesState (! t.momentary);
        // RANDOM and CLEAR belong to the page header, which made them its children.
        if (&t.tab != &randomTab && &t.tab != &clearTab)
            addAndMakeVisible (t.tab);
    }
    clearTab.setVariant (1);
    // Note preview starts on, so clicks on the grid are heard from the start.
    notePreviewTab.setToggleState (true, juce::dontSendNotification);
}

void PlayOverlay::connectCallbacks()
{
    grid.onStepChanged = [this] (int index, Step step)
    {
        // Set while the page itself writes the grid, so its loads from the processor are not
        // echoed back to it.
        if (suppressStepCallbacks)
            return;
        processor.setSeqStep (index, step.note, step.tie, step.accent, step.velocity);
        updateEmptyState();
    };
    grid.onPreviewNoteOn = [this] (int note, float velocity) { gridPreviewNoteOn (note, velocity); };
    // Only the note now previewing is stopped; an off for an older note, already replaced in
    // gridPreviewNoteOn, is ignored.
    grid.onPreviewNoteOff = [this] (int note)
    {
        if (note == previewNote)
            stopPreviewNote();
    };

    keyboard.onNoteOn = [this] (int note, float velocity) { keyboardNoteOn (note, velocity); };
    keyboard.onNoteOff = [this] (int note) { keyboardNoteOff (note); };

    // Each playing control goes to the processor on every change, with no cache in between.
    bendWheel.onValueChange = [this] (float v) { processor.enqueuePitchBend (v); };
    modSlider.onValueChange = [this] (float v) { processor.enqueueModWheel (v); };
    pressurePad.onValueChange = [this] (float v) { processor.enqueuePressure (v); };

    notePreviewTab.onClick = [this]
    {
        if (! notePreviewTab.getToggleState())
            stopPreviewNote();
    };
    previewLoopTab.onClick = [this]
    {
        // The button is refreshed from the processor afterwards, so it shows the loop state the
        // processor ended in.
        processor.setPreviewLoop (previewLoopTab.getToggleState());
        refreshPreviewLoopButton();
        refreshStatus();
        repaint();
    };
    patternLockTab.onClick = [this]
    {
        // Written, then read back into the cache and the tab, so both show what the processor
        // holds.
        processor.patternLock = patternLockTab.getToggleState();
        cachedPatternLock = processor.patternLock;
        patternLockTab.setToggleState (processor.patternLock, juce::dontSendNotification);
    };

    noteTab.onClick = [this] { setEditMode (skelda::widgets::StepPhraseGrid::noteMode); };
    tieTab.onClick = [this] { setEditMode (skelda::widgets::StepPhraseGrid::tieMode); };
    accentTab.onClick = [this] { setEditMode (skelda::widgets::StepPhraseGrid::accentMode); };
    eraseTab.onClick = [this] { setEditMode (skelda::widgets::StepPhraseGrid::eraseMode); };

    lengthMenu.onChange = [this]
    {
        // Id 0 is the empty selection that syncPatternLength sets for a length the menu lacks, and
        // it is not applied.
        if (const auto id = lengthMenu.getSelectedId(); id > 0)
            setPatternBars (id);
    };

    clearTab.onClick = [this] { clearPatternWithConfirmation(); };
    randomTab.onClick = [this]
    {
        randomisePattern();
        setTabOff (randomTab);
    };
    allOffTab.onClick = [this]
    {
        // ALL OFF always recentres bend and pressure, even ones the page did not move.
        allOff (ControllerReset::always);
        setTabOff (allOffTab);
    };

    octaveUpButton.onClick = [this] { moveOctave (kOctave); };
    octaveDownButton.onClick = [this] { moveOctave (-kOctave); };

    retrigTab.onClick = [this] { setRetrigger (retrigTab.getToggleState()); };
}

//==============================================================================
// Reading the processor

float PlayOverlay::rawParameter (const char* id, float fallback) const
{
    const auto* raw = processor.parameters.getRawParameterValue (id);
    // An unknown parameter id gives the fallback.
    return raw != nullptr ? raw->load() : fallback;
}

int PlayOverlay::currentPerformMode() const { return (int) rawParameter ("performMode", 0.0f); }

int PlayOverlay::currentRateIndex() const
{
    // Clamped to the rows of kRates, with the 1/16 row as the fallback.
    return juce::jlimit (0, (int) kRates.size() - 1, (int) rawParameter ("patternSyncDiv", (float) kDefaultRateIndex));
}

int PlayOverlay::currentPatternRoot() const
{
    // Rounded rather than truncated, clamped to 0..127, and 60 when the parameter is missing.
    return juce::jlimit (0, 127, (int) std::round (rawParameter ("patternRoot", 60.0f)));
}

bool PlayOverlay::isLatched()
{
    // Refreshes the cache as a side effect, which is why this is not const.
    cachedLatch = processor.latchNotes.load();
    return cachedLatch;
}

bool PlayOverlay::isHeldByProcessor (int note) const
{
    if (note < 0 || note > 127)
        return false;
    // The mask is two 64-bit words: note 70 reads word 1, bit 6.
    return ((processor.heldNoteMask[(size_t) note / 64].load() >> (note % 64)) & 1u) != 0;
}

void PlayOverlay::loadPatternFromProcessor()
{
    {
        const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
        // The grid length is set first and quietly, then the steps are copied, then the menu and
        // tag follow in syncPatternLength.
        grid.setNumSteps (processor.getSeqStepCount());
    }
    loadStepsFromProcessor();
    syncPatternLength();
    updateEmptyState();
    refreshStatus();
}

void PlayOverlay::loadStepsFromProcessor()
{
    const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
    for (int i = 0; i < grid.getNumSteps(); ++i)
    {
        const auto flags = processor.getSeqStepFlags (i);
        // Flag bit 0 is the tie and bit 1 the accent.
        grid.setStep (i, { processor.getSeqStepNote (i), (flags & 1) != 0, (flags & 2) != 0,
                           processor.getSeqStepVelocity (i) });
    }
}

void PlayOverlay::showLoadedPatternNotes()
{
    // Only a pattern that comes in (the editor opening, a preset or state
    // load) moves the window; the user's own edits and octave moves do not.
    int lowest = 128, highest = -1;
    // Starting from 128 and -1 means a pattern with no notes leaves highest below 0, and the
    // window stays where it is.
    for (int i = 0; i < processor.getSeqStepCount(); ++i)
    {
        const auto note = processor.getSeqStepNote (i);
        if (note < 0)
            continue;
        lowest = juce::jmin (lowest, note);
        highest = juce::jmax (highest, note);
    }
    if (highest < 0)
        return;

    const auto base = grid.getBaseNote();
    const auto rows = grid.getNumRows();
    // A window that already shows every note is kept as it is.
    if (lowest >= base && highest < base + rows)
        return;

    grid.setNoteRange (noteWindowFor (lowest, highest, rows), rows);
}

void PlayOverlay::syncPatternLength()
{
    const auto n = processor.getSeqStepCount();
    if (grid.getNumSteps() != n)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
        grid.setNumSteps (n);
    }
    // Bars are truncated: 48 steps give 3 bars, not a menu length, so the menu shows no item; 64
    // steps give 4 and select "64 STEPS".
    bars = n / kStepsPerBar;
    const auto menuBars = n % kStepsPerBar == 0 && isMenuLength (bars) ? bars : 0;
    lengthMenu.setSelectedId (menuBars, juce::dontSendNotification);
    refreshStatus();
    repaint();
}

void PlayOverlay::setPatternBars (int id)
{
    bars = validBars (id);
    const auto steps = kStepsPerBar * bars;
    if (grid.getNumSteps() != steps)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
        grid.setNumSteps (steps);
    }
    // The processor takes the new count after the grid, and the grid is then refilled from the
    // processor.
    processor.setSeqStepCount (steps);
    // Steps beyond the old length kept their contents in the processor: show
    // them again rather than whatever the grid last held there.
    loadStepsFromProcessor();
    syncPatternLength();
    updateEmptyState();
    refreshStatus();
    repaint();
}

void PlayOverlay::syncRateFromParameter()
{
    const auto hasParameter = processor.parameters.getParameter ("patternSyncDiv") != nullptr;
    // Without the parameter, the grid lines follow the 1/16 row.
    cachedRateIndex = hasParameter ? currentRateIndex() : kDefaultRateIndex;
    const auto& rate = kRates[(size_t) cachedRateIndex];
    grid.setStepsPerBeat (rate.stepsPerBeat);
    grid.setBeatsPerBar (rate.beatsPerBar);
}

void PlayOverlay::syncScaleFromParameters()
{
    cachedKeyRoot = (int) rawParameter ("keyRoot", 0.0f);
    cachedKeyScale = (int) rawParameter ("keyScale", 0.0f);
    // The grid and the keyboard get the same root and mask, so both mark the same scale.
    const auto mask = VelmoraAudioProcessor::maskForScale (cachedKeyScale);
    grid.setScale (cachedKeyRoot, mask);
    keyboard.setScale (cachedKeyRoot, mask);
}

void PlayOverlay::syncRootFromParameter()
{
    cachedPatternRoot = currentPatternRoot();
    grid.setRootNote (cachedPatternRoot);
}

void PlayOverlay::setRetrigger (bool on)
{
    if (auto* parameter = processor.parameters.getParameter ("seqRetrigger"))
    {
        // Writes only on a real change, inside a begin and end gesture, so the host sees a single
        // change.
        if ((parameter->getValue() >= 0.5f) != on)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
            parameter->endChangeGesture();
        }
    }
    // Set without a notification, so the tab's onClick does not run again.
    retrigTab.setToggleState (on, juce::dontSendNotification);
    cachedRetrigger = on;
}

void PlayOverlay::setEditMode (int mode)
{
    grid.setEditMode (mode);
    const std::array<skelda::widgets::Tab*, 4> tabs { &noteTab, &tieTab, &accentTab, &eraseTab };
    // The tab at position i lights when mode equals i, so the tab order (note, tie, accent, erase)
    // has to follow the order of the mode values.
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setToggleState ((int) i == mode, juce::dontSendNotification);
}

//==============================================================================
// Status

bool PlayOverlay::hasNotes() const
{
    // Reads the grid rather than the processor, so the answer matches what the page shows.
    for (int i = 0; i < grid.getNumSteps(); ++i)
        if (grid.getStep (i).note >= 0)
            return true;
    return false;
}

void PlayOverlay::updateEmptyState()
{
    const auto notes = hasNotes();
    emptyState.setVisible (! notes);
    // The visibility is set every time, but the status and the repaint follow only when the answer
    // changes.
    if (notes != showsNotes)
    {
        showsNotes = notes;
        refreshStatus();
        repaint();
    }
}

void PlayOverlay::refreshStatus()
{
    juce::String subtitle = "Click the grid to add notes";
    if (hasNotes())
    {
        // A running preview loop takes precedence over the perform mode, which takes precedence
        // over the ready message.
        if (cachedPreviewLoop)
            subtitle = "Previewing loop";
        else if (cachedPerformMode == 1)
            subtitle = "Seq enabled on Perform";
        else if (cachedPerformMode == 2)
            subtitle = "Arp enabled on Perform";
        else
            subtitle = "Pattern ready - preview here or use Perform > Seq";
    }
    header.setSubtitle (subtitle);
    // A 64-step grid shows "64 STEPS".
    header.setTag (juce::String (grid.getNumSteps()) + " STEPS");
}

void PlayOverlay::refreshPreviewLoopButton()
{
    // Read from the processor, which can stop the loop on its own, and cached for followProcessor
    // to compare against.
    const auto on = processor.isPreviewLoopOn();
    previewLoopTab.setToggleState (on, juce::dontSendNotification);
    previewLoopTab.setButtonText (on ? "STOP LOOP" : "PREVIEW LOOP");
    previewLoopTab.setTitle (on ? "Stop preview loop" : "Preview loop");
    cachedPreviewLoop = on;
}

//==============================================================================
// Pattern commands

void PlayOverlay::randomisePattern()
{
    RandomPatternWindow window;
    const auto hasKey = processor.parameters.getRawParameterValue ("keyRoot") != nullptr;
    const auto hasScale = processor.parameters.getRawParameterValue ("keyScale") != nullptr;
    // The live key and scale parameters are used when present, else the cached ones; the window is
    // the grid's visible rows and its current length.
    window.keyRoot = hasKey ? (int) rawParameter ("keyRoot", 0.0f) : cachedKeyRoot;
    window.scaleMask = VelmoraAudioProcessor::maskForScale (hasScale ? (int) rawParameter ("keyScale", 0.0f)
                                                                     : cachedKeyScale);
    window.baseNote = grid.getBaseNote();
    window.rows = grid.getNumRows();
    window.steps = grid.getNumSteps();

    const auto steps = makeRandomPattern (window, juce::Random::getSystemRandom());
    {
        const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
        // Each step is written to both the grid and the processor here; the suppressed callback
        // keeps the grid write from sending it to the processor a second time.
        for (int i = 0; i < (int) steps.size(); ++i)
        {
            const auto& step = steps[(size_t) i];
            grid.setStep (i, step);
            processor.setSeqStep (i, step.note, step.tie, step.accent, step.velocity);
            updateEmptyState();
        }
    }
    updateEmptyState();
}

void PlayOverlay::clearPatternWithConfirmation()
{
    // The tab is switched off first, and an empty pattern is cleared without asking.
    setTabOff (clearTab);
    if (! hasNotes())
    {
        doClearPattern();
        return;
    }

    skelda::widgets::ConfirmDialog::Config config;
    config.title = "Clear pattern?";
    config.message = "This removes every note in the current pattern.";
    config.confirmLabel = "Clear";
    config.cancelLabel = "Cancel";
    config.tone = 1;

    auto* parent = getTopLevelComponent();
    // The dialog's callback can run after the page is gone, so the page is reached through a
    // SafePointer that is checked first.
    juce::Component::SafePointer<PlayOverlay> page (this);
    // The dialog goes on the top-level component when there is one, else on the page.
    skelda::widgets::ConfirmDialog::show (
        parent != nullptr ? *parent : *this, config,
        [page]
        {
            if (page != nullptr)
                page->doClearPattern();
        },
        {}, {});
}

void PlayOverlay::doClearPattern()
{
    {
        const juce::ScopedValueSetter<bool> quiet (suppressStepCallbacks, true);
        // The grid is cleared quietly, so no per-step writes reach the processor, and the
        // processor then clears its own pattern.
        grid.clearSteps();
    }
    processor.clearPattern();
    updateEmptyState();
    refreshStatus();
    repaint();
}

void PlayOverlay::moveOctave (int semitones)
{
    const auto rows = grid.getNumRows();
    const auto base = grid.getBaseNote();
    // Clamped so the window stays in 0..127: with 13 rows, a base of 108 moved up 12 stops at 115,
    // and at the limit nothing changes.
    const auto newBase = juce::jlimit (0, 128 - rows, base + semitones);
    if (newBase != base)
        grid.setNoteRange (newBase, rows);
}

//==============================================================================
// Playing

float PlayOverlay::scaledVelocity (float velocity) const
{
    // A velocity of 1.0 with the slider at 0.85 gives 0.85; with the slider at 0 the note still
    // goes out at the 0.05 floor.
    return juce::jlimit (kMinVelocity, 1.0f, velocity * velocitySlider.getValue());
}

void PlayOverlay::gridPreviewNoteOn (int note, float velocity)
{
    if (! notePreviewTab.getToggleState())
        return;
    note = juce::jlimit (0, 127, note);
    // Dragging over cells of the same note does not retrigger it, and a new note first stops the
    // previous one, so at most one preview note sounds.
    if (note == previewNote)
        return;
    stopPreviewNote();
    previewNote = note;
    keyboard.setNoteActive (note, true);
    // Preview notes use the processor's direct note path, while the keyboard uses enqueueNoteOn.
    processor.enqueueDirectNoteOn (note, scaledVelocity (velocity));
}

void PlayOverlay::keyboardNoteOn (int note, float velocity)
{
    note = juce::jlimit (0, 127, note);
    keyboardHeld[(size_t) note] = true;
    keyboard.setNoteActive (note, true);
    // While latched the key is also marked, showing that it stays on after release.
    if (isLatched())
        keyboard.setNoteMarked (note, true);
    processor.enqueueNoteOn (note, scaledVelocity (velocity));
}

void PlayOverlay::keyboardNoteOff (int note)
{
    // Notes outside 0..127 are ignored rather than clamped as in keyboardNoteOn.
    if (note < 0 || note > 127)
        return;
    if (isLatched())
    {
        // The processor ignores note-offs while latched: the key stays down.
        keyboard.setNoteActive (note, true);
        keyboard.setNoteMarked (note, true);
        return;
    }
    keyboardHeld[(size_t) note] = false;
    keyboard.setNoteActive (note, false);
    keyboard.setNoteMarked (note, false);
    processor.enqueueNoteOff (note);
}

void PlayOverlay::stopPreviewNote()
{
    if (previewNote < 0)
        return;
    // previewNote is cleared before the note-off. A key on the keyboard stays lit if the user or
    // the processor still holds that note.
    const auto note = std::exchange (previewNote, -1);
    processor.enqueueDirectNoteOff (note);
    if (note >= kFirstKey && note < kFirstKey + kKeyCount)
        keyboard.setNoteActive (note, keyboardHeld[(size_t) note] || isHeldByProcessor (note));
}

void PlayOverlay::releaseKeyboardNotes()
{
    stopPreviewNote();
    // Sends an off for every key the page holds, then clears the keyboard's display.
    for (int note = 0; note < 128; ++note)
    {
        if (keyboardHeld[(size_t) note])
        {
            keyboardHeld[(size_t) note] = false;
            processor.enqueueNoteOff (note);
        }
    }
    keyboard.clearAllNotes();
    // The perform note lost its mark with the rest: let the next tick mark it again.
    cachedMarkedNote = -1;
}

void PlayOverlay::centreControllers (ControllerReset reset)
{
    // With always, a zero is sent even when the control already sits at zero; with onlyOwn, one is
    // sent only when the page's own control is off centre, so a bend from a controller is left
    // alone.
    if (reset == ControllerReset::always || bendWheel.getValue() != 0.0f)
        processor.enqueuePitchBend (0.0f);
    if (reset == ControllerReset::always || pressurePad.getValue() != 0.0f)
        processor.enqueuePressure (0.0f);
    bendWheel.setValue (0.0f, false);
    pressurePad.setValue (0.0f, false);
}

void PlayOverlay::allOff (ControllerReset reset)
{
    // The loop is stopped and its button refreshed before the page's notes are released and an
    // all-notes-off is sent; the controllers come last.
    processor.setPreviewLoop (false);
    refreshPreviewLoopButton();
    releaseKeyboardNotes();
    processor.enqueueAllNotesOff();
    centreControllers (reset);
}

//==============================================================================
// Framework hooks

void PlayOverlay::visibilityChanged()
{
    if (! isVisible())
    {
        // The host also hides the page while the editor is built: only what
        // the page itself started is released.
        releaseKeyboardNotes();
        centreControllers (ControllerReset::onlyOwn);
        return;
    }

    // The preview-loop state first: the status refresh of the pattern load
    // reads it, and a loop stopped while the page was hidden (a flush of the
    // held notes) must not be reported as playing.
    refreshPreviewLoopButton();
    loadPatternFromProcessor();
    syncScaleFromParameters();
    syncRootFromParameter();
    cachedPatternLock = processor.patternLock;
    patternLockTab.setToggleState (cachedPatternLock, juce::dontSendNotification);
    updateEmptyState();
}

void PlayOverlay::timerCallback()
{
    // The processor is only followed while the page is on screen.
    if (isShowing())
        followProcessor();
}

void PlayOverlay::followProcessor()
{
    // Each block here compares with its cached value and updates the page only on a change.
    if (const auto step = processor.getSeqPlayStep(); step != cachedPlayStep)
    {
        cachedPlayStep = step;
        grid.setPlayheadStep (step);
    }

    cachedLatch = processor.latchNotes.load();

    if (processor.isPreviewLoopOn() != cachedPreviewLoop)
    {
        refreshPreviewLoopButton();
        refreshStatus();
    }

    if (processor.patternLock != cachedPatternLock)
    {
        cachedPatternLock = processor.patternLock;
        patternLockTab.setToggleState (cachedPatternLock, juce::dontSendNotification);
    }

    if (const auto mode = currentPerformMode(); mode != cachedPerformMode)
    {
        cachedPerformMode = mode;
        refreshStatus();
        repaint();
    }

    if ((int) rawParameter ("keyRoot", 0.0f) != cachedKeyRoot
        || (int) rawParameter ("keyScale", 0.0f) != cachedKeyScale)
        syncScaleFromParameters();

    if (currentPatternRoot() != cachedPatternRoot)
        syncRootFromParameter();

    if (currentRateIndex() != cachedRateIndex)
        syncRateFromParameter();

    if (processor.parameters.getParameter ("seqRetrigger") != nullptr)
    {
        if (const auto on = rawParameter ("seqRetrigger", 0.0f) > 0.5f; on != cachedRetrigger)
        {
            cachedRetrigger = on;
            retrigTab.setToggleState (on, juce::dontSendNotification);
        }
    }

    // Every keyboard key is relit on each tick from the page's own held keys and the processor's
    // mask.
    for (int note = kFirstKey; note < kFirstKey + kKeyCount; ++note)
        keyboard.setNoteActive (note, keyboardHeld[(size_t) note] || isHeldByProcessor (note));

    // The mark moves from the last perform note to the current one; -1 means no note.
    if (const auto performNote = processor.currentPerformNote(); performNote != cachedMarkedNote)
    {
        if (cachedMarkedNote >= 0)
            keyboard.setNoteMarked (cachedMarkedNote, false);
        if (performNote >= 0)
            keyboard.setNoteMarked (performNote, true);
        cachedMarkedNote = performNote;
    }
}

void PlayOverlay::paint (juce::Graphics& g)
{
    // The page draws no plate of its own: only the captions over its controls,
    // in the pages' caption colour (the disabled-text colour read at 1.75:1).
    const auto colour = Palette::colour (PaletteToken::textSecondary);
    for (int i = 0; i < numCaptions; ++i)
    {
        const auto area = captionBounds[(size_t) i];
        // Captions left without room by the layout are skipped.
        if (area.getWidth() > 0 && area.getHeight() > 0)
            skelda::widgets::drawText (g, 2, kCaptionTexts[(size_t) i], area.toFloat(), colour,
                                       juce::Justification::centredLeft);
    }
}

void PlayOverlay::resized()
{
    const auto content = getContentBounds();

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // Item 0 only reserves the header's space; the header gets those bounds by hand below. Then
    // come the caption row (24 high, 4 below), the controls row (48, 16 below), the grid (the
    // rest, at least 200), a 16 spacer and the 96-high playing strip at index 5.
    column.items.add (primitives::PageHeader::pageItem (nullptr, false));
    column.items.add (juce::FlexItem().withHeight (24.0f).withMargin ({ 0.0f, 0.0f, 4.0f, 0.0f }));
    column.items.add (juce::FlexItem().withHeight (48.0f).withMargin ({ 0.0f, 0.0f, 16.0f, 0.0f }));
    column.items.add (juce::FlexItem().withFlex (1.0f).withMinHeight (200.0f));
    column.items.add (juce::FlexItem (16.0f, 16.0f));
    column.items.add (juce::FlexItem().withHeight (96.0f));
    column.performLayout (content);

    const auto rounded = [&column] (int index) { return roundedBounds (column.items.getReference (index)); };

    header.setBounds (rounded (0));

    const auto captionRow = rounded (1);
    captionBounds = {};
    if (! captionRow.isEmpty())
    {
        // No gap between captions here: each slot's own gapAfter spaces them.
        RowPlacer captions (captionRow, 0);
        for (const auto& slot : kCaptionSlots)
        {
            captionBounds[(size_t) slot.caption] = captions.place (slot.width);
            captions.skip (slot.gapAfter);
        }
    }

    RowPlacer controls (rounded (2), kRowGap);
    for (auto* tab : { &notePreviewTab, &previewLoopTab, &allOffTab, &patternLockTab })
        controls.place (*tab, kControlWidth);
    controls.skip (kGroupGap);

    const auto group = controls.place (kEditModeGroupWidth);
    {
        RowPlacer modes (group, kRowGap);
        // A 216-wide group gives (216 - 24) / 4 = 48 for each mode tab.
        const auto eachWidth = (group.getWidth() - 3 * kRowGap) / 4;
        modes.place (noteTab, eachWidth);
        modes.place (tieTab, eachWidth);
        modes.place (accentTab, eachWidth);
        modes.place (eraseTab, group.getWidth()); // the rest of the group
    }
    controls.skip (kGroupGap);

    controls.place (lengthMenu, kControlWidth);
    controls.place (rateMenu, kControlWidth);
    controls.skip (kGroupGap);
    controls.place (rootField, kControlWidth);
    controls.place (retrigTab, kControlWidth);

    // Grid area: the octave buttons above and below the grid.
    const auto gridArea = rounded (3);
    juce::FlexBox gridColumn;
    gridColumn.flexDirection = juce::FlexBox::Direction::column;
    gridColumn.items.add (juce::FlexItem().withHeight (24.0f));
    gridColumn.items.add (juce::FlexItem().withFlex (1.0f));
    gridColumn.items.add (juce::FlexItem().withHeight (24.0f));
    gridColumn.performLayout (gridArea);
    const auto roundedIn = [&gridColumn] (int index) { return roundedBounds (gridColumn.items.getReference (index)); };
    const auto above = roundedIn (0);
    const auto below = roundedIn (2);
    grid.setBounds (roundedIn (1));
    // Each octave button sits at the left of its spacer, at most 56 wide and 24 high.
    const auto octaveButtonIn = [] (juce::Rectangle<int> spacer)
    { return spacer.withWidth (juce::jmin (kOctaveButtonWidth, spacer.getWidth())).withHeight (kOctaveButtonHeight); };
    octaveUpButton.setBounds (octaveButtonIn (above));
    octaveDownButton.setBounds (octaveButtonIn (below));

    const auto gridBounds = grid.getBounds();
    // The message sits inside the grid, 104 in from each side and 48 from the top and bottom,
    // shrinking to zero on a small grid.
    emptyState.setBounds (gridBounds.getX() + kEmptyStateInsetX, gridBounds.getY() + kEmptyStateInsetY,
                          juce::jmax (0, gridBounds.getWidth() - 2 * kEmptyStateInsetX),
                          juce::jmax (0, gridBounds.getHeight() - 2 * kEmptyStateInsetY));

    // Playing strip: the keyboard, then the four controls at the right.
    auto strip = rounded (5);
    // 272 holds the three 48-wide controls and the 104-wide pad with three gaps of 8.
    auto right = strip.removeFromRight (juce::jmin (kStripWidth, strip.getWidth()));
    RowPlacer performers (right, kRowGap);
    performers.place (bendWheel, kNarrowControlWidth);
    performers.place (modSlider, kNarrowControlWidth);
    performers.place (velocitySlider, kNarrowControlWidth);
    performers.place (pressurePad, kControlWidth);
    // The keyboard takes what is left after a gap of 16.
    strip.removeFromRight (juce::jmin (kKeyboardGap, strip.getWidth()));
    keyboard.setBounds (strip);
}

} // namespace velmora::ui::widgets
