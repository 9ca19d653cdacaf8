#include "processor/PluginProcessor.h"

#include "ui/editor/Editor.h"

#include <cmath>

namespace
{
constexpr std::array<const char*, 4> macroValueIds { "macro1Value", "macro2Value", "macro3Value", "macro4Value" };

constexpr float minimumTempo = 40.0f;
constexpr float maximumTempo = 240.0f;
constexpr float fallbackTempo = 120.0f;
constexpr double performMinimumTempo = 20.0;
} // namespace

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "PARAMS", createParameterLayout()),
      engine (parameters, *this)
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        parameterTable.push_back (ranged);
        rawValues.push_back (ranged != nullptr ? parameters.getRawParameterValue (ranged->getParameterID()) : nullptr);
    }

    tempoParameter = parameters.getRawParameterValue ("lfoSyncBpm");
    for (size_t m = 0; m < macroValueIds.size(); ++m)
    {
        macroParameters[m] = parameters.getParameter (macroValueIds[m]);
        macroRawValues[m] = parameters.getRawParameterValue (macroValueIds[m]);
    }

    engine.bindEffectParameters (parameters);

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
    currentSampleRate = sampleRate;
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    engine.reset();
    setLatencySamples (engine.getLatencySamples());

    lastNote.store (-1);
    for (auto& word : heldNoteMask)
        word.store (0);

    performEngine.setSampleRate (std::max (sampleRate, 1.0));
    performEngine.resetRunState();
}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTicks = juce::Time::getHighResolutionTicks();
    const int numSamples = buffer.getNumSamples();

    if (! buffer.hasBeenCleared())
        buffer.clear();

    if (resetRequested.exchange (false))
        flushNotes();

    drainEventQueue();
    readMacroValues();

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

    std::array<velmora::PerformEvent, velmora::PerformEngine::maxEventsPerBlock> events {};
    const int numEvents = performEngine.process (nullptr, 0, numSamples, events.data(), (int) events.size());

    renderWithEvents (buffer, events.data(), numEvents, midi);
    engine.processMaster (buffer, getSampleRate());

    updateCpuLoad (startTicks, numSamples);
}

void VelmoraAudioProcessor::readMacroValues() noexcept
{
    for (size_t m = 0; m < macroValues.size(); ++m)
    {
        float value;
        if (macroParameters[m] != nullptr)
            value = macroParameters[m]->getValue();
        else if (macroRawValues[m] != nullptr)
            value = macroRawValues[m]->load();
        else
            continue;

        value = juce::jlimit (0.0f, 1.0f, value);
        const bool wasDirty = macroDirty[m].exchange (false);
        const float difference = std::abs (value - macroValues[m].load (std::memory_order_relaxed));
        if (wasDirty || ! (difference <= 1.0e-6f))
            macroValues[m].store (value, std::memory_order_relaxed);
    }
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
// Held notes, the UI event queue and MIDI arrive with their own classes; until
// then the road keeps its final shape and these steps do the least they can.
void VelmoraAudioProcessor::flushNotes() noexcept
{
    lastNote.store (-1);
    for (auto& word : heldNoteMask)
        word.store (0);
    latchNotes.store (false);
    performEngine.resetRunState();
    engine.reset();
}

void VelmoraAudioProcessor::drainEventQueue() noexcept {}

void VelmoraAudioProcessor::handleMidiMessage (const std::uint8_t*, int) noexcept {}

void VelmoraAudioProcessor::timerCallback() {}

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

float VelmoraAudioProcessor::getMacroValue (int macro) const noexcept
{
    return juce::isPositiveAndBelow (macro, (int) macroValues.size()) ? macroValues[(size_t) macro].load (std::memory_order_relaxed) : 0.0f;
}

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
