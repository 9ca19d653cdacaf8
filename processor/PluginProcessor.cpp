#include "processor/PluginProcessor.h"

#include "ui/editor/Editor.h"

#include <cmath>

namespace
{
constexpr float minimumTempo = 40.0f;
constexpr float maximumTempo = 240.0f;
constexpr float fallbackTempo = 120.0f;
constexpr double performMinimumTempo = 20.0;

// Editor values may come from arithmetic gone wrong; a NaN must not reach the voice.
float clampFinite (float value, float low, float high, float fallback) noexcept
{
    return std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
}

int clampNote (int note) noexcept { return juce::jlimit (0, 127, note); }
} // namespace

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "PARAMS", createParameterLayout()),
      macros (parameters, [this] { macrosChangedBroadcaster.sendChangeMessage(); }, presetDirty),
      engine (parameters, macros.getValues())
{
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

    for (auto* parameter : parameterTable)
        if (parameter != nullptr)
            parameters.addParameterListener (parameter->getParameterID(), &dirtyTracker);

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
    setLatencySamples (engine.getLatencySamples());

    heldNotes.clear();

    performEngine.setSampleRate (std::max (sampleRate, 1.0));
    performEngine.resetRunState();
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) VELMORA_NONBLOCKING
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTicks = juce::Time::getHighResolutionTicks();
    const int numSamples = buffer.getNumSamples();

    if (! buffer.hasBeenCleared())
        buffer.clear();

    if (resetRequested.exchange (false))
        flushNotes();

    drainEventQueue();
    macros.readValuesFromParameters();

    float tempo = tempoParameter != nullptr ? juce::jlimit (minimumTempo, maximumTempo, tempoParameter->load())
                                            : fallbackTempo;
    double ppqPosition = -1.0;
    bool playing = false;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // A host that reports a nonsensical tempo must not drive the step timing.
            if (const auto hostBpm = position->getBpm(); hostBpm && std::isfinite (*hostBpm) && *hostBpm > 0.0)
                tempo = (float) *hostBpm;
            ppqPosition = position->getPpqPosition().orFallback (-1.0);
            playing = position->getIsPlaying();
        }
    }

    engine.setBpm (tempo);
    performEngine.setTransport (std::max ((double) tempo, performMinimumTempo), ppqPosition, playing);
    performEngine.syncPerformSettings (performParameters);

    velmora::PerformEngine::EventBlock events {};
    const int numEvents = performEngine.process (numSamples, heldNotes.notes(), heldNotes.count(), events);

    renderWithEvents (buffer, events.data(), numEvents, midi);
    engine.processMaster (buffer, getSampleRate());

    updateCpuLoad (startTicks, numSamples);
}

void VelmoraAudioProcessor::renderWithEvents (juce::AudioBuffer<float>& buffer, const velmora::PerformEvent* events,
                                              int numEvents, const juce::MidiBuffer& midi) noexcept
{
    const int numSamples = buffer.getNumSamples();
    int position = 0;
    int next = 0;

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
            const int offset = juce::jlimit (0, numSamples, (int) events[next].sampleOffset);
            if (offset > limit)
                break;
            renderTo (offset);
            applyPerformEvent (events[next]);
            ++next;
        }
    };

    for (const auto metadata : midi)
    {
        const int samplePosition = juce::jlimit (0, numSamples, metadata.samplePosition);
        applyEventsUpTo (samplePosition);
        renderTo (samplePosition);
        handleMidiMessage (metadata.data, metadata.numBytes);
    }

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
            if (first == 123 || first == 120) // all notes off, all sound off: never learned
            {
                flushNotes();
                break;
            }
            midiLearn.handleController (first, second);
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
    midiLearn.takePendingReports ([this] (juce::RangedAudioParameter& parameter, int index, float normalised)
    {
        parameter.setValueNotifyingHost (normalised);
        commitLearnedValue (parameter, index);
    });
}

// The audio thread has already written the raw value, so the tree's parameter
// adapter sees no change in the report above and neither updates the saved
// state nor tells its listeners. Do both here, as the adapter would have.
void VelmoraAudioProcessor::commitLearnedValue (juce::RangedAudioParameter& parameter, int index)
{
    auto* raw = rawValues[(size_t) index];
    auto child = parameters.state.getChildWithProperty ("id", parameter.getParameterID());
    if (raw == nullptr || ! child.isValid())
        return;

    const float value = raw->load (std::memory_order_relaxed);
    if (child.hasProperty ("value") && (float) child.getProperty ("value") == value)
        return;

    child.setProperty ("value", value, parameters.undoManager);
    markPresetModified();
}

void VelmoraAudioProcessor::markPresetModified() noexcept
{
    if (! suppressDirty.load (std::memory_order_relaxed))
        presetDirty.store (true, std::memory_order_relaxed);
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
int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return currentProgram; }
void VelmoraAudioProcessor::setCurrentProgram (int index) { currentProgram = juce::jmax (0, index); }
const juce::String VelmoraAudioProcessor::getProgramName (int) { return "Init"; }

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes); xml != nullptr && xml->hasTagName (parameters.state.getType()))
    {
        suppressDirty.store (true);
        parameters.replaceState (juce::ValueTree::fromXml (*xml));
        suppressDirty.store (false);
        resetRequested.store (true);
    }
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
