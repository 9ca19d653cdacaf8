#include "processor/PluginProcessor.h"

#include "processor/HostTransport.h"
#include "processor/LearnedMoveReport.h"
#include "processor/SafeXml.h"
#include "processor/StateMigration.h"
#include "processor/StateSanitiser.h"
#include "processor/UnnamedParameters.h"
#include "ui/editor/Editor.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>

namespace
{
constexpr float minimumTempo = 40.0f;
constexpr float maximumTempo = 240.0f;
constexpr float fallbackTempo = 120.0f;

const juce::String initPresetFile { "init_clean.xml" };
const juce::String factorySourcePrefix { "factory:" };

// Editor values may come from arithmetic gone wrong; a NaN must not reach the voice.
float clampFinite (float value, float low, float high, float fallback) noexcept
{
    return std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
}

int clampNote (int note) noexcept { return juce::jlimit (0, 127, note); }

// Gives a parameter its value in a state tree, adding a PARAM child for it
// when the tree names it nowhere.
void setTreeValue (juce::ValueTree& tree, const juce::String& id, double value)
{
    bool named = false;
    for (auto child : tree)
    {
        if (child.getProperty ("id").toString() == id)
        {
            child.setProperty ("value", value, nullptr);
            named = true;
        }
    }
    if (! named)
        velmora::addParamChild (tree, id, value);
}

// Values that a load imposes over the preset's own (the macros' zeros, the
// kept pattern root and division) go into the tree before it replaces the
// parameters. Set afterwards, they would leave the saved state behind, and
// the tree's next flush would record them in the undo history that the load
// has just cleared.
void zeroMacroValues (juce::ValueTree& tree)
{
    for (int m = 1; m <= velmora::MacroBank::numMacros; ++m)
        setTreeValue (tree, "macro" + juce::String (m) + "Value", 0.0);
}

void keepCurrentValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                        std::initializer_list<const char*> ids)
{
    for (const auto* id : ids)
        if (const auto* raw = parameters.getRawParameterValue (id))
            setTreeValue (tree, id, raw->load());
}
} // namespace

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
      // Without an undo manager: the tree's flush would record whatever moved,
      // a host's automation included, into the open undo step.
      parameters (*this, nullptr, "PARAMS", createParameterLayout()),
      macros (parameters, [this] { macrosChangedBroadcaster.sendChangeMessage(); }, presetDirty),
      engine (parameters, macros.getValues())
{
    // The oversampler's latency is fixed when the voice builds it: reported
    // from here on, it is already right when a host first reads it. A change
    // seen only at the first prepare would reach the host as a restart
    // request from inside its activation (CLAP, VST3), which some hosts
    // answer by re-creating and re-activating the plug-in, over and over.
    setLatencySamples (engine.getLatencySamples());

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        parameterTable.push_back (ranged);
        rawValues.push_back (ranged != nullptr ? parameters.getRawParameterValue (ranged->getParameterID()) : nullptr);
    }

    tempoParameter = parameters.getRawParameterValue ("lfoSyncBpm");

    engine.bindEffectParameters (parameters);

    legatoValue = parameters.getRawParameterValue ("legato");
    performParameters.bind (parameters);

    midiLearn.bindParameters (parameterTable, rawValues);
    undoRecorder.emplace (undoManager, parameterTable, rawValues);

    for (auto* parameter : parameterTable)
        if (parameter != nullptr)
            parameters.addParameterListener (parameter->getParameterID(), &dirtyTracker);

    loadInitPreset();
    settleParameterListeners();

    startTimer (1000 / 30);
}

VelmoraAudioProcessor::~VelmoraAudioProcessor()
{
    stopTimer();
    for (auto* parameter : parameterTable)
        if (parameter != nullptr)
            parameters.removeParameterListener (parameter->getParameterID(), &dirtyTracker);
}

//==============================================================================
void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    engine.reset();
    setLatencySamples (engine.getLatencySamples()); // the same as at construction; a change would be reported here

    heldNotes.clear();

    performEngine.setSampleRate (std::max (sampleRate, 1.0));
    performEngine.resetRunState();

    if (hostBypass.prepare (sampleRate))
        flushNotes();
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) VELMORA_NONBLOCKING
{
    playBlock (buffer, midi, hostBypass.beginBlock (false));
}

void VelmoraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) VELMORA_NONBLOCKING
{
    playBlock (buffer, midi, hostBypass.beginBlock (true));
}

void VelmoraAudioProcessor::playBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                       velmora::HostBypass::Block block) noexcept
{
    using Block = velmora::HostBypass::Block;
    juce::ScopedNoDenormals noDenormals;
    const auto startTicks = juce::Time::getHighResolutionTicks();
    const int numSamples = buffer.getNumSamples();

    if (! buffer.hasBeenCleared())
        buffer.clear();

    if (resetRequested.exchange (false))
        flushNotes();

    notesDropped = block != Block::play;
    midiLearn.playHeldMoves();
    drainEventQueue();
    macros.readValuesFromParameters();

    if (block == Block::silence)
    {
        // Nothing sounds, yet the wheels, controllers and learned moves are
        // where the host left them when the bypass ends.
        for (const auto metadata : midi)
            handleMidiMessage (metadata.data, metadata.numBytes);
        updateCpuLoad (startTicks, numSamples);
        return;
    }

    const float parameterTempo = tempoParameter != nullptr
                                     ? juce::jlimit (minimumTempo, maximumTempo, tempoParameter->load())
                                     : fallbackTempo;
    const auto transport = velmora::readBlockTransport (getPlayHead(), parameterTempo);

    publishHostTempo (transport.hostBpm);
    engine.setBpm (transport.engineBpm);
    performEngine.setTransport (transport.transport);
    performEngine.syncPerformSettings (performParameters);
    performEngine.beginBlock (numSamples);

    renderWithEvents (buffer, midi);
    engine.processMaster (buffer, getSampleRate());

    if (block == Block::fade && hostBypass.fadeOut (buffer))
        flushNotes();

    updateCpuLoad (startTicks, numSamples);
}

namespace
{
// All sound off and all notes off: they flush the held notes and are never learned.
bool flushesNotes (int controller) noexcept { return controller == 120 || controller == 123; }

// Messages that change the held notes: the performance engine plays up to
// each one, so that a key takes effect at its own sample.
bool changesHeldNotes (const juce::MidiMessageMetadata& message) noexcept
{
    if (message.numBytes < 2)
        return false;
    const int type = message.data[0] & 0xf0;
    if (type == 0x80 || type == 0x90)
        return true;
    return type == 0xb0 && message.numBytes >= 3 && flushesNotes (message.data[1]);
}
} // namespace

void VelmoraAudioProcessor::renderWithEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    const int numSamples = buffer.getNumSamples();
    velmora::PerformEngine::EventBlock events {};
    int numEvents = 0;
    int performed = 0; // the performance engine has played the block up to here
    int position = 0;  // the voice has rendered up to here
    int next = 0;      // the first perform event not yet applied

    auto performTo = [&] (int end)
    {
        if (end > performed)
        {
            numEvents = performEngine.processSegment (performed, end - performed, heldNotes.notes(), heldNotes.count(),
                                                      events, numEvents);
            performed = end;
        }
    };

    auto renderTo = [&] (int end)
    {
        if (end > position)
        {
            engine.render (buffer, position, end - position);
            position = end;
        }
    };

    // Perform events up to (and at) a sample position go first, each rendered
    // up to its own offset; late or out-of-order offsets apply where reached.
    auto applyEventsUpTo = [&] (int limit)
    {
        while (next < numEvents)
        {
            const int offset = juce::jlimit (0, numSamples, (int) events[(size_t) next].sampleOffset);
            if (offset > limit)
                break;
            renderTo (offset);
            applyPerformEvent (events[(size_t) next]);
            ++next;
        }
    };

    // Without the performance engine at the voice, the held notes are not its
    // material: the block is one segment.
    const bool splitAtKeys = drivenByPerformEngine();
    if (! splitAtKeys)
        performTo (numSamples);

    int nextKey = -1; // the sample of the next key message from here on; -1 until looked for
    for (auto it = midi.begin(); it != midi.end(); ++it)
    {
        const auto metadata = *it;
        const int samplePosition = juce::jlimit (0, numSamples, metadata.samplePosition);
        if (splitAtKeys)
        {
            // Before anything renders here the engine must have played this
            // far: up to a key and no further, past any other message up to
            // the next key.
            if (changesHeldNotes (metadata))
            {
                performTo (samplePosition);
                nextKey = -1;
            }
            else
            {
                if (nextKey < 0)
                {
                    nextKey = numSamples;
                    for (auto ahead = it; ahead != midi.end(); ++ahead)
                        if (changesHeldNotes (*ahead))
                        {
                            nextKey = juce::jlimit (0, numSamples, (*ahead).samplePosition);
                            break;
                        }
                }
                performTo (nextKey);
            }
        }

        applyEventsUpTo (samplePosition);
        renderTo (samplePosition);
        handleMidiMessage (metadata.data, metadata.numBytes);
    }

    performTo (numSamples);
    applyEventsUpTo (numSamples);
    renderTo (numSamples);
}

void VelmoraAudioProcessor::applyPerformEvent (const velmora::PerformEvent& event) noexcept
{
    if (event.kind == 0)
        engine.noteOn (juce::jlimit (0, 127, (int) event.note), juce::jlimit (0.05f, 1.0f, event.velocity), false);
    else
        engine.noteOff();
}

void VelmoraAudioProcessor::updateCpuLoad (std::int64_t startTicks, int numSamples) noexcept
{
    const double sampleRate = getSampleRate();
    if (sampleRate <= 0.0 || numSamples <= 0)
        return;

    const double elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
    const double duration = numSamples / sampleRate;
    if (duration <= 0.0)
        return;

    const auto load = (float) (elapsed / duration * 100.0);
    const auto coefficient = (float) juce::jlimit (0.005, 0.5, duration);
    const float previous = cpuLoad.load (std::memory_order_relaxed);
    cpuLoad.store (previous + (load - previous) * coefficient, std::memory_order_relaxed);
}

//==============================================================================
void VelmoraAudioProcessor::enqueue (std::uint8_t kind, int note, float value) noexcept
{
    eventQueue.push ({ kind, note, value });
}

void VelmoraAudioProcessor::enqueueNoteOn (int note, float velocity) noexcept
{
    enqueue (UiEvent::noteOn, clampNote (note), clampFinite (velocity, 0.0f, 1.0f, 0.0f));
}

void VelmoraAudioProcessor::enqueueNoteOff (int note) noexcept
{
    enqueue (UiEvent::noteOff, clampNote (note), 0.0f);
}

void VelmoraAudioProcessor::enqueueDirectNoteOn (int note, float velocity) noexcept
{
    enqueue (UiEvent::directNoteOn, clampNote (note), clampFinite (velocity, 0.05f, 1.0f, 0.05f));
}

void VelmoraAudioProcessor::enqueueDirectNoteOff (int note) noexcept
{
    enqueue (UiEvent::directNoteOff, clampNote (note), 0.0f);
}

void VelmoraAudioProcessor::enqueuePitchBend (float bend) noexcept
{
    enqueue (UiEvent::pitchBend, 0, clampFinite (bend, -1.0f, 1.0f, 0.0f));
}

void VelmoraAudioProcessor::enqueueModWheel (float value) noexcept
{
    enqueue (UiEvent::modWheel, 0, clampFinite (value, 0.0f, 1.0f, 0.0f));
}

void VelmoraAudioProcessor::enqueuePressure (float value) noexcept
{
    enqueue (UiEvent::pressure, 0, clampFinite (value, 0.0f, 1.0f, 0.0f));
}

void VelmoraAudioProcessor::enqueueAllNotesOff() noexcept
{
    enqueue (UiEvent::allNotesOff, 0, 0.0f);
}

void VelmoraAudioProcessor::setLatchNotes (bool on) noexcept
{
    if (latchNotes.exchange (on) && ! on)
        enqueueAllNotesOff();
}

//==============================================================================
void VelmoraAudioProcessor::drainEventQueue() noexcept
{
    eventQueue.drain ([this] (const UiEvent& event) { applyUiEvent (event); });
}

void VelmoraAudioProcessor::applyUiEvent (const UiEvent& event) noexcept
{
    if (notesDropped && event.isNote())
        return;

    switch (event.kind)
    {
        case UiEvent::noteOn:
            handleNoteOn (event.note, event.value);
            break;
        case UiEvent::noteOff:
            handleNoteOff (event.note);
            break;
        case UiEvent::directNoteOn:
            engine.noteOn (event.note, std::max (std::min (event.value, 1.0f), 0.05f), false);
            break;
        case UiEvent::directNoteOff:
            engine.noteOff();
            break;
        case UiEvent::pitchBend:
        {
            const int position = juce::roundToInt (juce::jlimit (-1.0f, 1.0f, event.value) * 8191.0f + 8192.0f);
            engine.setPitchWheel (juce::jlimit (0, 16383, position));
            break;
        }
        case UiEvent::modWheel:
            engine.setModWheel (event.value);
            break;
        case UiEvent::pressure:
            engine.setPressure (event.value);
            break;
        case UiEvent::allNotesOff:
            flushNotes();
            break;
        default: // a kind this build does not know is skipped
            break;
    }
}

bool VelmoraAudioProcessor::drivenByPerformEngine() const noexcept
{
    auto* mode = performParameters.performMode;
    const bool performing = mode != nullptr && (int) mode->load (std::memory_order_relaxed) != 0;
    return performing || performEngine.isPreviewLoopOn();
}

void VelmoraAudioProcessor::handleNoteOn (int note, float velocity) noexcept
{
    const bool legato = legatoValue != nullptr && legatoValue->load (std::memory_order_relaxed) > 0.5f;
    const auto command = heldNotes.press (note, velocity, legato);
    // With the performance engine in charge the held notes are its material, not the voice's.
    if (! drivenByPerformEngine())
        playCommand (command);
}

void VelmoraAudioProcessor::handleNoteOff (int note) noexcept
{
    if (latchNotes.load (std::memory_order_relaxed))
        return;
    const auto command = heldNotes.release (note, engine.currentNote());
    if (! drivenByPerformEngine())
        playCommand (command);
}

void VelmoraAudioProcessor::playCommand (const velmora::HeldNotes::VoiceCommand& command) noexcept
{
    using Action = velmora::HeldNotes::VoiceCommand::Action;
    if (command.action == Action::play)
        engine.noteOn (command.note, command.velocity, command.legato);
    else if (command.action == Action::release)
        engine.noteOff();
}

void VelmoraAudioProcessor::flushNotes() noexcept
{
    heldNotes.clear();
    latchNotes.store (false);
    performEngine.setPreviewLoop (false);
    performEngine.resetRunState();
    engine.reset();
}

//==============================================================================
int VelmoraAudioProcessor::getSeqStepCount() const noexcept { return performEngine.pattern().stepCount(); }
int VelmoraAudioProcessor::getSeqStepNote (int index) const noexcept { return performEngine.pattern().step (index).note; }
int VelmoraAudioProcessor::getSeqStepFlags (int index) const noexcept { return performEngine.pattern().step (index).flags; }
float VelmoraAudioProcessor::getSeqStepVelocity (int index) const noexcept { return performEngine.pattern().step (index).velocity; }

void VelmoraAudioProcessor::setSeqStep (int index, int note, bool tie, bool accent, float velocity) noexcept
{
    const auto flags = (tie ? velmora::PatternStep::tieFlag : 0) | (accent ? velmora::PatternStep::accentFlag : 0);
    performEngine.pattern().setStep (index, note, flags, velocity);
    presetDirty.store (true, std::memory_order_relaxed);
}

void VelmoraAudioProcessor::setSeqStepCount (int count) noexcept
{
    performEngine.pattern().setStepCount (count);
    presetDirty.store (true, std::memory_order_relaxed);
}

void VelmoraAudioProcessor::clearPattern() noexcept
{
    performEngine.pattern().clear();
    presetDirty.store (true, std::memory_order_relaxed);
}

int VelmoraAudioProcessor::getSeqPlayStep() const noexcept { return performEngine.shownStep(); }
int VelmoraAudioProcessor::currentPerformNote() const noexcept { return performEngine.shownNote(); }
void VelmoraAudioProcessor::setPreviewLoop (bool on) noexcept { performEngine.setPreviewLoop (on); }
bool VelmoraAudioProcessor::isPreviewLoopOn() const noexcept { return performEngine.isPreviewLoopOn(); }
int VelmoraAudioProcessor::maskForScale (int scaleIndex) noexcept { return velmora::maskForScale (scaleIndex); }
double VelmoraAudioProcessor::beatsForDivision (int divisionIndex) noexcept { return velmora::beatsForDivision (divisionIndex); }

//==============================================================================
void VelmoraAudioProcessor::handleMidiMessage (const std::uint8_t* data, int numBytes) noexcept
{
    // Decide on the status byte alone: system messages (SysEx above all) are
    // skipped without being parsed, and short or malformed messages are dropped.
    if (numBytes < 2 || data[0] < 0x80 || data[0] >= 0xf0)
        return;

    const int type = data[0] & 0xf0;
    const bool oneDataByte = type == 0xc0 || type == 0xd0; // program change, channel pressure
    const int dataBytes = oneDataByte ? 1 : 2;
    if (numBytes < 1 + dataBytes || data[1] > 0x7f || (dataBytes == 2 && data[2] > 0x7f))
        return;

    const int first = data[1];
    const int second = dataBytes == 2 ? data[2] : 0;

    if (notesDropped && (type == 0x80 || type == 0x90))
        return;

    switch (type)
    {
        case 0x90:
            if (second > 0)
                handleNoteOn (first, (float) second / 127.0f);
            else
                handleNoteOff (first);
            break;
        case 0x80:
            handleNoteOff (first);
            break;
        case 0xb0:
            if (flushesNotes (first))
            {
                flushNotes();
                break;
            }
            midiLearn.handleController (first, second);
            // The controller may be learned to a macro, whose value the voice
            // reads from the bank at each render chunk, not from the parameter.
            macros.readValuesFromParameters();
            if (first == 1)
                engine.setModWheel ((float) second / 127.0f);
            break;
        case 0xe0:
            engine.setPitchWheel (first | (second << 7));
            break;
        case 0xd0:
            engine.setPressure ((float) first / 127.0f);
            break;
        default: // polyphonic aftertouch, program change
            break;
    }
}

//==============================================================================
int VelmoraAudioProcessor::paramIndexForId (const juce::String& parameterId) const
{
    return midiLearn.parameterIndexFor (parameterId);
}

int VelmoraAudioProcessor::beginMidiLearn (const juce::String& parameterId)
{
    const int index = paramIndexForId (parameterId);
    midiLearn.arm (index);
    return index;
}

void VelmoraAudioProcessor::cancelMidiLearn() noexcept
{
    midiLearn.cancel();
}

bool VelmoraAudioProcessor::isMidiLearnArmedFor (const juce::String& parameterId) const
{
    const int index = paramIndexForId (parameterId);
    return index >= 0 && index == midiLearn.armedParameter();
}

void VelmoraAudioProcessor::timerCallback()
{
    midiLearn.reportMoves ([this] (juce::RangedAudioParameter& parameter, float normalised, float value)
    {
        velmora::reportLearnedMove (parameters, parameter, normalised, value, stateLock);
        // The tree's listeners do not hear a move whose raw value was already set.
        markPresetModified();
    });
}

void VelmoraAudioProcessor::markPresetModified() noexcept
{
    if (! suppressDirty.load (std::memory_order_relaxed))
        presetDirty.store (true, std::memory_order_relaxed);
}

void VelmoraAudioProcessor::settleParameterListeners()
{
    // The tree's adapter calls its listeners at a parameter's first
    // notification even when the raw value already holds the new value, and
    // leaves a write for its next flush, as if the first learned move
    // reported were an edit. Have every first notification now, with
    // nothing playing, and flush.
    suppressDirty.store (true);
    for (auto* parameter : parameterTable)
        if (parameter != nullptr)
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
    suppressDirty.store (false);
    parameters.copyState();
}

//==============================================================================
void VelmoraAudioProcessor::syncParametersFromRaw()
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        auto* parameter = parameterTable[i];
        if (parameter == nullptr || rawValues[i] == nullptr)
            continue;
        parameter->setValue (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (rawValues[i]->load())));
    }
}

//==============================================================================
juce::String VelmoraAudioProcessor::getMacroName (int macro) const { return macros.getName (macro); }
void VelmoraAudioProcessor::setMacroName (int macro, const juce::String& name) { macros.setName (macro, name); }
float VelmoraAudioProcessor::getMacroValue (int macro) const noexcept { return macros.getValue (macro); }
void VelmoraAudioProcessor::setMacroValue (int macro, float value, int phase) { macros.setValue (macro, value, phase); }
velmora::MacroTarget VelmoraAudioProcessor::getMacroTarget (int macro, int target) const { return macros.getTarget (macro, target); }
std::array<velmora::MacroTarget, 8> VelmoraAudioProcessor::getMacroTargets (int macro) const { return macros.getTargets (macro); }
bool VelmoraAudioProcessor::macroHasTargets (int macro) const { return macros.hasTargets (macro); }
void VelmoraAudioProcessor::randomiseMacro (int macro, float amount) { macros.randomise (macro, amount); }
void VelmoraAudioProcessor::randomiseMacros (float amount) { macros.randomiseAll (amount); }
void VelmoraAudioProcessor::resetMacros() { macros.reset(); }

//==============================================================================

int VelmoraAudioProcessor::pullScopeSamples (float* destination, int maxCount) noexcept
{
    return engine.scope().read (destination, maxCount);
}

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor()
{
    return new velmora::ui::Editor (*this);
}

//==============================================================================
std::vector<velmora::presets::PresetEntry> VelmoraAudioProcessor::allFactoryPresets()
{
    const velmora::presets::Catalogue catalogue;
    std::vector<velmora::presets::PresetEntry> available;
    for (const auto* entry : catalogue.allPresets())
        if (entry->available)
            available.push_back (*entry);
    return available;
}

int VelmoraAudioProcessor::getNumPrograms()
{
    return juce::jmax (1, (int) allFactoryPresets().size());
}

int VelmoraAudioProcessor::getCurrentProgram()
{
    const int current = currentProgram.load();
    return current < 0 ? 0 : juce::jmin (current, getNumPrograms() - 1);
}

void VelmoraAudioProcessor::setCurrentProgram (int index)
{
    const auto presets = allFactoryPresets();
    if (presets.empty())
    {
        currentProgram = 0;
        return;
    }

    const int chosen = index < 0 ? 0 : juce::jmin (index, (int) presets.size() - 1);
    const auto& entry = presets[(size_t) chosen];
    const auto xml = velmora::presets::loadFactoryPresetXml (entry.xml);
    if (xml == nullptr)
        return;

    // The sound and its name change together for anyone who saves meanwhile.
    // The host made this change itself and is not told of it: told while it
    // sets the program, it would take the answer for an edit of its own.
    const juce::ScopedLock lock (stateLock);
    loadPresetXml (*xml, false);
    currentPreset.set (entry.displayName, factorySourcePrefix + entry.xml);
    presetDirty.store (false);
    currentProgram = chosen;
}

const juce::String VelmoraAudioProcessor::getProgramName (int index)
{
    const auto presets = allFactoryPresets();
    if (presets.empty())
        return "Init";
    if (index < 0 || index >= (int) presets.size())
        return {};
    return presets[(size_t) index].displayName;
}

void VelmoraAudioProcessor::loadInitPreset()
{
    const auto xml = velmora::presets::loadFactoryPresetXml (initPresetFile);
    if (xml == nullptr)
        return;

    const velmora::presets::Catalogue catalogue;
    const auto* entry = catalogue.findByXml (initPresetFile);

    const juce::ScopedLock lock (stateLock);
    loadPresetXml (*xml, false);
    setPresetNameAndSource (entry != nullptr ? entry->displayName : juce::String ("init clean"),
                            factorySourcePrefix + initPresetFile);
}

void VelmoraAudioProcessor::setPresetNameAndSource (const juce::String& name, const juce::String& source)
{
    currentPreset.set (name, source);
    presetDirty.store (false);

    // The host's program names the factory preset that plays, so that the
    // host's list shows it and a program chosen there loads whenever it is
    // another. A user preset leaves the number the host was last told.
    if (const auto program = programForSource (source); program.has_value() && currentProgram.exchange (*program) != *program)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

std::optional<int> VelmoraAudioProcessor::programForSource (const juce::String& source)
{
    if (! source.startsWith (factorySourcePrefix))
        return std::nullopt;
    const auto file = source.substring (factorySourcePrefix.length());
    const auto presets = allFactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].xml == file)
            return (int) i;
    return std::nullopt;
}

juce::String VelmoraAudioProcessor::sourceForProgram (int program)
{
    const auto presets = allFactoryPresets();
    if (program < 0 || program >= (int) presets.size())
        return {};
    return factorySourcePrefix + presets[(size_t) program].xml;
}

velmora::UndoRecorder::Action VelmoraAudioProcessor::beginUndoStep (juce::AudioProcessorValueTreeState& tree,
                                                                     const juce::String& name)
{
    if (auto* owner = dynamic_cast<VelmoraAudioProcessor*> (&tree.processor))
        return owner->getUndoRecorder().beginAction (name);
    return {};
}

//==============================================================================
void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock lock (stateLock);
        auto uiState = currentUiState();
        juce::ValueTree tree;
        // An auditioned preset only plays: the project keeps the user's sound.
        if (const auto* snapshot = auditionSnapshot.get())
        {
            tree = snapshot->state.createCopy();
            uiState.presetDirty = snapshot->presetDirty;
        }
        else
        {
            tree = copyParameterState();
            velmora::writeMacros (tree, macros);
            velmora::writePattern (tree, performEngine.pattern());
        }
        velmora::stampStateVersion (tree);
        velmora::writeMidiLearn (tree, midiLearn);
        velmora::writeUiState (tree, uiState);
        xml = tree.createXml();
    }

    if (xml != nullptr)
        copyXmlToBinary (*xml, destination);
}

// Anything that is not a plain, well-formed state in the framework's wrapper
// is refused before a single value changes; what is well-formed is applied
// whole, each section falling back to its defaults.
void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = velmora::xmlFromPluginState (data, sizeInBytes);
    if (xml == nullptr)
        return;
    auto tree = stateTreeFromXml (*xml);
    if (! tree.isValid())
        return;

    {
        // The sections are read while the tree is still this call's own:
        // once it is the parameter state, the message thread's flush writes it.
        const juce::ScopedLock lock (stateLock);
        auditionSnapshot.drop();
        velmora::readMidiLearn (tree, midiLearn);
        const auto uiState = velmora::readUiState (tree);
        velmora::readMacros (tree, macros);
        velmora::readPattern (tree, performEngine.pattern());
        const auto values = velmora::boundParameterValues (tree);

        // A reopened project plays exactly what was saved.
        replaceParameterState (tree, values);
        applyUiState (uiState);
        macros.takeLoadedValues();
    }

    macrosChangedBroadcaster.sendChangeMessage();
    stateLoadedBroadcaster.sendChangeMessage();

    // Held notes, the voice and the effects belong to the previous state.
    resetRequested.store (true);

    // Every value may have moved, and the host re-reads them (a CLAP host
    // its values, their texts and their info), once the state is in place
    // and with no lock held, as it may call back at once. Not announced as
    // a program change, after which the VST3 wrapper would move the host's
    // program, nor as a change beside the parameters, which marks the
    // host's project as edited.
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
}

juce::ValueTree VelmoraAudioProcessor::stateTreeFromXml (const juce::XmlElement& xml) const
{
    const auto loaded = juce::ValueTree::fromXml (xml);
    if (! loaded.isValid())
        return {};

    juce::ValueTree tree (parameters.state.getType());
    tree.copyPropertiesAndChildrenFrom (loaded, nullptr);
    sanitiseStateTree (tree);
    return tree;
}

void VelmoraAudioProcessor::sanitiseStateTree (juce::ValueTree& tree) const
{
    velmora::sanitiseStateTree (tree, parameters);
}

void VelmoraAudioProcessor::replaceParameterState (juce::ValueTree tree,
                                                   const std::map<juce::String, juce::var>& exactValues)
{
    const juce::ScopedLock lock (stateLock);
    velmora::keepUnnamedParameters (tree, parameters);

    suppressDirty.store (true);
    applyParameterValues (tree, exactValues);
    parameters.replaceState (tree);
    syncParametersFromRaw();
    takeExactRawValues (exactValues);
    suppressDirty.store (false);

    undoRecorder->clearHistory();
}

void VelmoraAudioProcessor::recallSnapshot (
    const juce::ValueTree& parameterState,
    const std::array<velmora::MacroAssignment, velmora::MacroBank::numMacros>& macroAssignments)
{
    auto tree = parameterState.createCopy();
    const auto values = velmora::boundParameterValues (tree);

    {
        const juce::ScopedLock lock (stateLock);
        applyParameterValues (tree, values);
        parameters.replaceState (tree);
        takeExactRawValues (values);
        macros.setAssignments (macroAssignments);
        undoRecorder->clearHistory();
    }

    macrosChangedBroadcaster.sendChangeMessage();
}

void VelmoraAudioProcessor::applyParameterValues (juce::ValueTree& tree,
                                                  const std::map<juce::String, juce::var>& exactValues)
{
    // Replacing the state, the tree would hand each value to its parameter
    // itself, in the normalised form, and leave its own PARAM child at the
    // value given, which can be a float step from what then plays; the
    // exact values would be put right only afterwards. The state would trail
    // what plays until a write on the message thread, and that write meets
    // whatever a host sets meanwhile: it would call the host back from a
    // thread of the plug-in's own. So every value goes to its parameter (and
    // from there to the host) first, on the thread that loads, and the tree
    // takes the value that plays; replaced, it finds each one equal.
    auto bound = velmora::boundParameterChildren (tree);
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        auto* parameter = parameterTable[i];
        auto* raw = rawValues[i];
        if (parameter == nullptr || raw == nullptr)
            continue;
        const auto& id = parameter->getParameterID();
        const auto child = bound.find (id);
        if (child == bound.end() || ! child->second.hasProperty ("value"))
            continue;

        const auto exact = exactValues.find (id);
        const auto value = (float) (exact != exactValues.end() ? exact->second : child->second["value"]);
        if (raw->load() != value)
        {
            // What the tree itself would do: the normalised value, rounded on
            // its way back (the rounding the factory sounds were tuned with).
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            if (exact != exactValues.end())
                raw->store (value);
        }
        if ((float) child->second["value"] != raw->load())
            child->second.setProperty ("value", raw->load(), nullptr);
    }
}

void VelmoraAudioProcessor::takeExactRawValues (const std::map<juce::String, juce::var>& values)
{
    // What the tree moved after applyParameterValues (a tree that names a
    // parameter twice, a value written in place) is put right here.
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        if (parameterTable[i] == nullptr || rawValues[i] == nullptr)
            continue;
        if (const auto value = values.find (parameterTable[i]->getParameterID()); value != values.end())
            rawValues[i]->store ((float) value->second);
    }
    syncParametersFromRaw();

    // The state itself only on the message thread, beside the tree's flush:
    // elsewhere it may trail by that float step, which nothing reads (saves
    // and snapshots take the raw values) and the next move of the parameter
    // writes over.
    if (juce::MessageManager::existsAndIsCurrentThread())
        writeRawValuesIntoState();
}

void VelmoraAudioProcessor::writeRawValuesIntoState()
{
    // The tree finds each raw value equal to what it is told and leaves both alone.
    const juce::ScopedLock lock (stateLock);
    auto bound = velmora::boundParameterChildren (parameters.state);
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        if (parameterTable[i] == nullptr || rawValues[i] == nullptr)
            continue;
        const float raw = rawValues[i]->load();
        if (auto child = bound.find (parameterTable[i]->getParameterID());
            child != bound.end() && (float) child->second["value"] != raw)
            child->second.setProperty ("value", raw, nullptr);
    }
}

void VelmoraAudioProcessor::writeParameterValuesInPlace (const juce::ValueTree& tree,
                                                         const std::map<juce::String, juce::var>& exactValues)
{
    const juce::ScopedLock lock (stateLock);

    // The value a replaced state would give each parameter, and the child
    // each parameter is bound to: in both trees the last child with the ID.
    const auto values = velmora::boundParameterValues (tree);

    auto bound = velmora::boundParameterChildren (parameters.state);

    suppressDirty.store (true);
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        if (parameterTable[i] == nullptr || rawValues[i] == nullptr)
            continue;
        const auto& id = parameterTable[i]->getParameterID();
        const auto value = values.find (id);
        const auto child = bound.find (id);
        if (value == values.end() || child == bound.end())
            continue;
        child->second.setProperty ("value", value->second, nullptr);
    }
    takeExactRawValues (exactValues);
    suppressDirty.store (false);
}

//==============================================================================
juce::ValueTree VelmoraAudioProcessor::copyParameterState()
{
    const juce::ScopedLock lock (stateLock);
    auto tree = parameters.copyState();

    auto bound = velmora::boundParameterChildren (tree);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        if (parameterTable[i] == nullptr || rawValues[i] == nullptr)
            continue;
        const float raw = rawValues[i]->load();
        if (auto child = bound.find (parameterTable[i]->getParameterID()); child == bound.end())
            velmora::addParamChild (tree, parameterTable[i]->getParameterID(), raw);
        else if ((float) child->second["value"] != raw)
            child->second.setProperty ("value", raw, nullptr);
    }
    return tree;
}

void VelmoraAudioProcessor::holdAuditionSnapshot()
{
    const juce::ScopedLock lock (stateLock);
    if (! auditionSnapshot.isHeld())
        auditionSnapshot.hold (copyParameterState(), macros, performEngine.pattern(), presetDirty.load());
}

std::optional<velmora::AuditionSnapshot::Sound> VelmoraAudioProcessor::getAuditionSnapshot()
{
    const juce::ScopedLock lock (stateLock);
    if (const auto* sound = auditionSnapshot.get())
        return *sound;
    return std::nullopt;
}

void VelmoraAudioProcessor::dropAuditionSnapshot()
{
    const juce::ScopedLock lock (stateLock);
    auditionSnapshot.drop();
}

std::unique_ptr<juce::XmlElement> VelmoraAudioProcessor::createPresetXml()
{
    const juce::ScopedLock lock (stateLock);
    auto tree = copyParameterState();
    // A project loaded earlier leaves its controller map and UI state in the tree.
    velmora::removeProjectSections (tree);
    velmora::writeMacros (tree, macros);
    velmora::writePattern (tree, performEngine.pattern());
    velmora::stampStateVersion (tree);
    return tree.createXml();
}

void VelmoraAudioProcessor::loadPresetXml (const juce::XmlElement& xml, bool keepPattern)
{
    auto tree = stateTreeFromXml (xml);
    if (! tree.isValid())
        return;

    {
        const juce::ScopedLock lock (stateLock);
        auditionSnapshot.drop();
        zeroMacroValues (tree);

        // The kept pattern goes into the tree before it replaces the state: the
        // state the tree becomes is not to be edited afterwards by anyone but
        // its own flush.
        const bool previewLoop = isPreviewLoopOn();
        if (keepPattern)
        {
            velmora::writePattern (tree, performEngine.pattern());
            keepCurrentValues (tree, parameters, { "patternRoot", "patternSyncDiv" });
        }

        velmora::readMacros (tree, macros);
        velmora::readPattern (tree, performEngine.pattern());

        // A preset is a whole sound: what it leaves out is the layout's
        // default, not what the sound before it had there.
        const auto defaults = velmora::defaultUnnamedParameters (tree, parameters);
        replaceParameterState (tree, defaults);
        presetDirty.store (false);
        macros.zeroValues();
        if (keepPattern)
            setPreviewLoop (previewLoop);
    }

    macrosChangedBroadcaster.sendChangeMessage();
    stateLoadedBroadcaster.sendChangeMessage();
}

velmora::UiState VelmoraAudioProcessor::currentUiState() const
{
    return { currentPreset.getName(), currentPreset.getSource(), presetDirty.load(), activeView.load(),
             canvasDisclosure.load(), currentProgram.load() };
}

void VelmoraAudioProcessor::applyUiState (const velmora::UiState& state)
{
    // The program the host showed when the project was saved: a host that
    // sends it again while it restores the project changes nothing. A state
    // from before the number was kept takes the factory preset it names.
    // The host reads it when it brings its view of the plug-in in line with
    // the state it has just set; told from here, it would hear of its own
    // load while it is still loading.
    if (state.hostProgram.has_value())
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, *state.hostProgram);
    else
        currentProgram = programForSource (state.presetSource).value_or (0);

    // Announced once the program is in place: an editor on the message
    // thread may read it while this thread is still loading.
    presetDirty.store (state.presetDirty);
    currentPreset.setFromState (state.presetName, state.presetSource);
    activeView.store (state.activeView);
    canvasDisclosure = state.canvasDisclosure;
}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraAudioProcessor();
}
