// Loads the built Velmora.clap as a CLAP host does (dlopen, clap_entry, the
// plug-in factory, the C interface of the plug-in and its extensions) and holds
// what it reports and plays against the processor run in this process. The
// module carries its own copy of the framework, so the two never share state.

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/clap.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr uint32_t blockSize = 512;
constexpr int numChannels = 2;
constexpr const char* pluginId = "com.quillfen.velmora";

using Audio = std::array<std::vector<float>, numChannels>;

// One event of a test's performance, placed by block and sample offset. Notes
// go in as CLAP note events or as raw MIDI; `value` is a note's velocity or a
// parameter's normalised value.
struct Event
{
    enum class Kind { noteOn, noteOff, midiNoteOn, midiNoteOff, parameter };

    Kind kind;
    int block;
    uint32_t offset;
    double value = 0.9;
    const char* parameterId = nullptr;
    int key = 45;
};

bool isParameter (const Event& event) { return event.kind == Event::Kind::parameter; }

// The MIDI message the processor should receive for a note event, whichever
// way the host sent it.
juce::MidiMessage midiFor (const Event& event)
{
    const bool on = event.kind == Event::Kind::noteOn || event.kind == Event::Kind::midiNoteOn;
    return on ? juce::MidiMessage::noteOn (1, event.key, (float) event.value)
              : juce::MidiMessage::noteOff (1, event.key, (float) event.value);
}

// The kit's parameter id: the 32-bit hash of the parameter ID.
clap_id clapIdOf (const juce::String& parameterId) { return static_cast<clap_id> (parameterId.hashCode()); }

// The largest difference between two renders over [from, to); a NaN or a
// length mismatch counts as infinitely different.
float maxDifference (const Audio& a, const Audio& b, size_t from = 0, size_t to = SIZE_MAX)
{
    constexpr auto infinite = std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        if (a[c].size() != b[c].size())
            return infinite;
        for (size_t i = from; i < std::min (to, a[c].size()); ++i)
            if (const float difference = std::abs (a[c][i] - b[c][i]); ! (difference <= largest))
                largest = std::isnan (difference) ? infinite : difference;
    }
    return largest;
}

// The module is opened once and stays loaded until the process ends: its copy
// of the framework keeps statics (the message manager, singletons) that must
// not be torn down under anything the test still holds.
const clap_plugin_entry* pluginEntry()
{
    static const clap_plugin_entry* const entry = []() -> const clap_plugin_entry* {
        void* module = dlopen (VELMORA_CLAP_FILE, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            ADD_FAILURE() << dlerror();
            return nullptr;
        }
        const auto* found = static_cast<const clap_plugin_entry*> (dlsym (module, "clap_entry"));
        if (found == nullptr || ! clap_version_is_compatible (found->clap_version) || ! found->init (VELMORA_CLAP_FILE))
            return nullptr;
        return found;
    }();
    return entry;
}

// The events of one process call, as the plug-in reads them.
class InputEvents
{
public:
    void add (const Event& event, const std::map<clap_id, void*>& cookies)
    {
        Any any;
        std::memset (&any, 0, sizeof (any));
        auto& header = any.header;
        header.time = event.offset;
        header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        switch (event.kind)
        {
            case Event::Kind::noteOn:
            case Event::Kind::noteOff:
                header.size = sizeof (clap_event_note);
                header.type = event.kind == Event::Kind::noteOn ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF;
                any.note.note_id = -1;
                any.note.port_index = 0;
                any.note.channel = 0;
                any.note.key = (int16_t) event.key;
                any.note.velocity = event.value;
                break;
            case Event::Kind::midiNoteOn:
            case Event::Kind::midiNoteOff:
            {
                const auto message = midiFor (event);
                header.size = sizeof (clap_event_midi);
                header.type = CLAP_EVENT_MIDI;
                any.midi.port_index = 0;
                std::memcpy (any.midi.data, message.getRawData(), 3);
                break;
            }
            case Event::Kind::parameter:
            {
                const auto id = clapIdOf (event.parameterId);
                const auto cookie = cookies.find (id);
                header.size = sizeof (clap_event_param_value);
                header.type = CLAP_EVENT_PARAM_VALUE;
                any.parameter.param_id = id;
                any.parameter.cookie = cookie != cookies.end() ? cookie->second : nullptr;
                any.parameter.note_id = -1;
                any.parameter.port_index = -1;
                any.parameter.channel = -1;
                any.parameter.key = -1;
                any.parameter.value = event.value;
                break;
            }
        }
        events.push_back (any);
    }

    InputEvents() = default;
    InputEvents (const InputEvents&) = delete;
    InputEvents& operator= (const InputEvents&) = delete;

    const clap_input_events* list() const { return &view; }

private:
    union Any
    {
        clap_event_header header;
        clap_event_note note;
        clap_event_midi midi;
        clap_event_param_value parameter;
    };

    static uint32_t size (const clap_input_events* list)
    {
        return (uint32_t) static_cast<const InputEvents*> (list->ctx)->events.size();
    }
    static const clap_event_header* get (const clap_input_events* list, uint32_t index)
    {
        return &static_cast<const InputEvents*> (list->ctx)->events[index].header;
    }

    std::vector<Any> events;
    const clap_input_events view { this, size, get };
};

// The plug-in's outgoing events (parameter feedback): read and dropped.
constexpr clap_output_events discardedEvents {
    nullptr, [] (const clap_output_events*, const clap_event_header*) { return true; }
};

// One plug-in instance driven from the host side, all on the test's thread.
// The host offers latency, thread-check and params, as Qtractor does, for
// one: the test's thread is the audio thread while it is in start_processing,
// process or stop_processing, and the main thread otherwise.
class ClapInstance
{
public:
    // A request of the plug-in to read its parameters again: its flags, and
    // every value as the host reads it back when asked.
    struct Rescan
    {
        clap_param_rescan_flags flags;
        std::map<clap_id, double> values;
    };

    // What the host hears from the plug-in over one activation: the activate
    // call and the main-thread callbacks run right after it. The latency is
    // read from the plug-in inside each restart request and latency change
    // (CLAP allows it during activate), then once after activate returns.
    struct Activation
    {
        int restartRequests = 0;
        int latencyChanges = 0;
        std::vector<uint32_t> latencies;
    };

    ClapInstance (const clap_plugin_factory& factory, const char* id)
    {
        plugin = factory.create_plugin (&factory, &host, id);
        if (plugin != nullptr && ! plugin->init (plugin))
        {
            plugin->destroy (plugin);
            plugin = nullptr;
        }
        if (plugin == nullptr)
            return;

        params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
        latency = extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
        for (uint32_t i = 0; params != nullptr && i < params->count (plugin); ++i)
        {
            clap_param_info info {};
            if (params->get_info (plugin, i, &info))
                cookies[info.id] = info.cookie;
        }
    }

    ~ClapInstance()
    {
        if (plugin == nullptr)
            return;
        if (active)
            deactivate();
        plugin->destroy (plugin);
    }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    bool activate()
    {
        activations.emplace_back();
        activating = true;
        active = plugin->activate (plugin, sampleRate, 1, blockSize);
        runMainThreadCallbacks();
        activating = false;
        if (active && latency != nullptr)
            activations.back().latencies.push_back (latency->get (plugin));
        return active;
    }

    void deactivate()
    {
        if (processing)
        {
            const AudioThreadCall call (*this);
            plugin->stop_processing (plugin);
            processing = false;
        }
        plugin->deactivate (plugin);
        active = false;
        runMainThreadCallbacks();
    }

    // Plays the events over the given number of blocks. The host's output
    // buffers start dirty, as a host's may: every sample is the plug-in's.
    Audio render (const std::vector<Event>& events, int blocks)
    {
        Audio out;
        if (! processing)
        {
            const AudioThreadCall call (*this);
            processing = plugin->start_processing (plugin);
        }
        EXPECT_TRUE (processing);

        Audio channels;
        std::array<float*, numChannels> pointers {};
        for (int block = 0; block < blocks; ++block)
        {
            InputEvents in;
            for (const auto& event : eventsOfBlock (events, block))
                in.add (event, cookies);

            for (int c = 0; c < numChannels; ++c)
            {
                channels[c].assign (blockSize, 0.25f);
                pointers[c] = channels[c].data();
            }
            clap_audio_buffer output { pointers.data(), nullptr, numChannels, 0, 0 };
            const clap_process process { (int64_t) block * blockSize, blockSize, nullptr, nullptr, &output, 0, 1,
                                         in.list(), &discardedEvents };
            {
                const AudioThreadCall call (*this);
                EXPECT_NE (plugin->process (plugin, &process), CLAP_PROCESS_ERROR);
            }
            runMainThreadCallbacks();

            for (int c = 0; c < numChannels; ++c)
                out[c].insert (out[c].end(), channels[c].begin(), channels[c].end());
        }
        return out;
    }

    // The host's reset, on the audio thread between two process calls.
    void reset()
    {
        const AudioThreadCall call (*this);
        plugin->reset (plugin);
    }

    // Sets parameters from the main thread while not processing.
    void flush (const std::vector<Event>& events)
    {
        InputEvents in;
        for (const auto& event : events)
            in.add (event, cookies);
        params->flush (plugin, in.list(), &discardedEvents);
    }

    double value (clap_id id) const
    {
        double result = std::nan ("");
        EXPECT_TRUE (params->get_value (plugin, id, &result)) << id;
        return result;
    }

    std::vector<uint8_t> saveState() const
    {
        std::vector<uint8_t> bytes;
        const clap_ostream stream { &bytes, [] (const clap_ostream* s, const void* data, uint64_t size) -> int64_t {
            auto* target = static_cast<std::vector<uint8_t>*> (s->ctx);
            const auto* first = static_cast<const uint8_t*> (data);
            target->insert (target->end(), first, first + size);
            return (int64_t) size;
        } };
        EXPECT_TRUE (extension<clap_plugin_state> (CLAP_EXT_STATE)->save (plugin, &stream));
        return bytes;
    }

    // Hands the state over in small pieces, as a host streaming from a file may.
    bool loadState (const std::vector<uint8_t>& bytes)
    {
        struct Reader { const std::vector<uint8_t>& bytes; size_t position = 0; } reader { bytes };
        const clap_istream stream { &reader, [] (const clap_istream* s, void* data, uint64_t size) -> int64_t {
            auto& r = *static_cast<Reader*> (s->ctx);
            const auto count = std::min<uint64_t> ({ size, 1000, r.bytes.size() - r.position });
            std::memcpy (data, r.bytes.data() + r.position, count);
            r.position += count;
            return (int64_t) count;
        } };
        return extension<clap_plugin_state> (CLAP_EXT_STATE)->load (plugin, &stream);
    }

    // Every value, by id, as the host reads it.
    std::map<clap_id, double> values() const
    {
        std::map<clap_id, double> all;
        for (const auto& [id, cookie] : cookies)
            all[id] = value (id);
        return all;
    }

    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_latency* latency = nullptr;
    std::vector<Activation> activations;
    Activation outsideActivations; // what the host heard at any other time
    std::vector<Rescan> rescans;

private:
    // Marks the test's thread as the audio thread for one call.
    struct AudioThreadCall
    {
        explicit AudioThreadCall (ClapInstance& i) : instance (i) { instance.inAudioCall = true; }
        ~AudioThreadCall() { instance.inAudioCall = false; }
        ClapInstance& instance;
    };

    static std::vector<Event> eventsOfBlock (const std::vector<Event>& events, int block)
    {
        std::vector<Event> found;
        std::copy_if (events.begin(), events.end(), std::back_inserter (found),
                      [block] (const Event& e) { return e.block == block; });
        std::stable_sort (found.begin(), found.end(), [] (const Event& a, const Event& b) { return a.offset < b.offset; });
        return found;
    }

    // The plug-in asks for the main thread through request_callback; this
    // host answers after each call, on the one thread it has.
    void runMainThreadCallbacks()
    {
        while (callbackRequested.exchange (false))
            plugin->on_main_thread (plugin);
    }

    static ClapInstance& of (const clap_host* h) { return *static_cast<ClapInstance*> (h->host_data); }

    bool onHostThread() const { return std::this_thread::get_id() == hostThread; }

    // Records a restart request or a latency change, with the latency the
    // plug-in reports at that moment when it is being activated. (The plug-in
    // makes both calls on the main thread, the test's.)
    void heard (int Activation::*counter)
    {
        EXPECT_TRUE (onHostThread());
        auto& record = activating ? activations.back() : outsideActivations;
        ++(record.*counter);
        if (activating && latency != nullptr)
            record.latencies.push_back (latency->get (plugin));
    }

    static const void* hostExtension (const clap_host*, const char* id)
    {
        static constexpr clap_host_latency latencyExtension {
            [] (const clap_host* h) { of (h).heard (&Activation::latencyChanges); }
        };
        static constexpr clap_host_thread_check threadCheck {
            [] (const clap_host* h) { return of (h).onHostThread() && ! of (h).inAudioCall; },
            [] (const clap_host* h) { return of (h).onHostThread() && of (h).inAudioCall; }
        };
        // The plug-in calls rescan on the main thread; the kit uses the
        // extension only when all three functions are there.
        static constexpr clap_host_params paramsExtension {
            [] (const clap_host* h, clap_param_rescan_flags flags)
            {
                auto& instance = of (h);
                EXPECT_TRUE (instance.onHostThread() && ! instance.inAudioCall);
                instance.rescans.push_back ({ flags, instance.values() });
            },
            [] (const clap_host*, clap_id, clap_param_clear_flags) {},
            [] (const clap_host*) {}
        };
        if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
            return &latencyExtension;
        if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
            return &threadCheck;
        if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
            return &paramsExtension;
        return nullptr;
    }

    clap_host host { CLAP_VERSION, this, "Velmora tests", "Quillfen", "", "1",
                     hostExtension,
                     [] (const clap_host* h) { of (h).heard (&Activation::restartRequests); },
                     [] (const clap_host*) {},
                     [] (const clap_host* h) { of (h).callbackRequested = true; } };
    const std::thread::id hostThread = std::this_thread::get_id();
    std::atomic<bool> inAudioCall { false };
    std::atomic<bool> callbackRequested { false };
    std::map<clap_id, void*> cookies;
    bool active = false;
    bool activating = false;
    bool processing = false;
};

class ClapHostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* entry = pluginEntry();
        ASSERT_NE (entry, nullptr) << "cannot load " << VELMORA_CLAP_FILE;
        factory = static_cast<const clap_plugin_factory*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE (factory, nullptr);
    }

    std::unique_ptr<ClapInstance> create (const char* id = pluginId)
    {
        auto instance = std::make_unique<ClapInstance> (*factory, id);
        EXPECT_NE (instance->plugin, nullptr) << id;
        return instance;
    }

    // The processor from the same entry, run in this process as the CLAP
    // client runs it: parameter events take effect at their block's start,
    // notes at their sample.
    static std::unique_ptr<juce::AudioProcessor> prepareInProcess()
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        processor->setPlayConfigDetails (0, numChannels, sampleRate, (int) blockSize);
        processor->prepareToPlay (sampleRate, (int) blockSize);
        return processor;
    }

    static Audio renderInProcess (const std::vector<Event>& events, int blocks)
    {
        auto processor = prepareInProcess();
        Audio out;
        juce::AudioBuffer<float> buffer (numChannels, (int) blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            for (const auto& event : events)
            {
                if (event.block != block)
                    continue;
                if (! isParameter (event))
                    midi.addEvent (midiFor (event), (int) event.offset);
                else if (auto* parameter = parameterOf (*processor, event.parameterId))
                    parameter->setValueNotifyingHost ((float) event.value);
            }
            processor->processBlock (buffer, midi);
            for (int c = 0; c < numChannels; ++c)
                out[c].insert (out[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
        }
        return out;
    }

    static juce::AudioProcessorParameterWithID* parameterOf (juce::AudioProcessor& processor, const juce::String& id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withId != nullptr && withId->paramID == id)
                return withId;
        ADD_FAILURE() << "no parameter " << id;
        return nullptr;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const clap_plugin_factory* factory = nullptr;
};
} // namespace

TEST_F (ClapHostingTest, DescriptorCarriesThePluginIdentity)
{
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));
    EXPECT_STREQ (descriptor->id, pluginId);
    EXPECT_STREQ (descriptor->name, "Velmora");
    EXPECT_STREQ (descriptor->vendor, "Quillfen");
    EXPECT_STREQ (descriptor->version, "0.10.0");

    std::vector<std::string> features;
    for (auto* feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "bass", "phase distortion" }));

    EXPECT_NE (create()->plugin, nullptr);
    EXPECT_EQ (ClapInstance (*factory, "com.quillfen.other").plugin, nullptr);
}

TEST_F (ClapHostingTest, HasOneMidiNoteInputAndOneStereoOutputWithTheProcessorsLatencyAndTail)
{
    auto clap = create();
    ASSERT_NE (clap->plugin, nullptr);
    const auto* plugin = clap->plugin;

    const auto* notePorts = clap->extension<clap_plugin_note_ports> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notePorts, nullptr);
    ASSERT_EQ (notePorts->count (plugin, true), 1u);
    EXPECT_EQ (notePorts->count (plugin, false), 0u);
    clap_note_port_info noteInput {};
    ASSERT_TRUE (notePorts->get (plugin, 0, true, &noteInput));
    EXPECT_NE (noteInput.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u);
    EXPECT_EQ (noteInput.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_MIDI);

    const auto* audioPorts = clap->extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (audioPorts, nullptr);
    EXPECT_EQ (audioPorts->count (plugin, true), 0u);
    ASSERT_EQ (audioPorts->count (plugin, false), 1u);
    clap_audio_port_info output {};
    ASSERT_TRUE (audioPorts->get (plugin, 0, false, &output));
    EXPECT_EQ (output.channel_count, 2u);
    EXPECT_STREQ (output.port_type, CLAP_PORT_STEREO);
    EXPECT_NE (output.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);

    ASSERT_TRUE (clap->activate());
    const auto processor = prepareInProcess();
    const auto* latency = clap->extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
    const auto* tail = clap->extension<clap_plugin_tail> (CLAP_EXT_TAIL);
    ASSERT_NE (latency, nullptr);
    ASSERT_NE (tail, nullptr);
    EXPECT_GT (processor->getLatencySamples(), 0);
    EXPECT_EQ (latency->get (plugin), (uint32_t) processor->getLatencySamples());
    EXPECT_EQ (tail->get (plugin), (uint32_t) std::lround (processor->getTailLengthSeconds() * sampleRate));
}

// A host that offers latency and thread-check hears of no change: the
// latency it reads during and after the first activation is already the
// oversampler's. (A restart request from inside activate sends a host such as
// Qtractor round re-creating and re-activating the plug-in forever.)
TEST_F (ClapHostingTest, ReportsItsLatencyFromTheFirstActivationWithoutARestart)
{
    const auto expected = (uint32_t) prepareInProcess()->getLatencySamples();
    ASSERT_GT (expected, 0u);

    auto clap = create();
    ASSERT_NE (clap->plugin, nullptr);
    ASSERT_NE (clap->latency, nullptr);
    ASSERT_TRUE (clap->activate());
    clap->render ({ { Event::Kind::noteOn, 0, 10 } }, 2);
    clap->deactivate();
    ASSERT_TRUE (clap->activate());

    ASSERT_EQ (clap->activations.size(), 2u);
    for (size_t i = 0; i < clap->activations.size(); ++i)
    {
        SCOPED_TRACE ("activation " + std::to_string (i + 1));
        const auto& activation = clap->activations[i];
        EXPECT_EQ (activation.restartRequests, 0);
        EXPECT_EQ (activation.latencyChanges, 0);
        EXPECT_FALSE (activation.latencies.empty());
        for (const auto latency : activation.latencies)
            EXPECT_EQ (latency, expected);
    }
    EXPECT_EQ (clap->outsideActivations.restartRequests, 0);
    EXPECT_EQ (clap->outsideActivations.latencyChanges, 0);
}

TEST_F (ClapHostingTest, ExposesEveryParameterInTheProcessorsOrder)
{
    auto clap = create();
    ASSERT_NE (clap->plugin, nullptr);
    ASSERT_NE (clap->params, nullptr);
    const auto processor = prepareInProcess();
    const auto& expected = processor->getParameters();
    ASSERT_EQ (expected.size(), 365);
    ASSERT_EQ (clap->params->count (clap->plugin), 365u);

    for (int i = 0; i < expected.size(); ++i)
    {
        const auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (expected[i]);
        ASSERT_NE (parameter, nullptr) << i;
        SCOPED_TRACE (parameter->paramID);

        clap_param_info info {};
        ASSERT_TRUE (clap->params->get_info (clap->plugin, (uint32_t) i, &info));
        EXPECT_EQ (info.id, clapIdOf (parameter->paramID));
        EXPECT_EQ (juce::String::fromUTF8 (info.name), parameter->getName (CLAP_NAME_SIZE));
        // The kit shows every range as 0 to 1: values travel normalised.
        EXPECT_EQ (info.min_value, 0.0);
        EXPECT_EQ (info.max_value, 1.0);
        EXPECT_EQ (info.default_value, (double) parameter->getDefaultValue());
        EXPECT_EQ (clap->value (info.id), (double) parameter->getValue());

        for (const float value : { 0.0f, 0.37f, 1.0f, parameter->getDefaultValue() })
        {
            char text[CLAP_NAME_SIZE] {};
            ASSERT_TRUE (clap->params->value_to_text (clap->plugin, info.id, value, text, sizeof (text)));
            EXPECT_EQ (juce::String::fromUTF8 (text), parameter->getText (value, CLAP_NAME_SIZE)) << value;
        }
    }
}

TEST_F (ClapHostingTest, PlaysNoteAndMidiEventsAtTheirSampleAsTheProcessorDoes)
{
    using K = Event::Kind;
    struct Case
    {
        const char* what;
        std::vector<Event> events;
    };
    const Case cases[] = {
        { "note event inside the first block", { { K::noteOn, 0, 200 } } },
        { "note event on a block's first sample", { { K::noteOn, 1, 0 } } },
        { "MIDI note-on on a block's last sample", { { K::midiNoteOn, 1, blockSize - 1 } } },
        { "note event, released by MIDI", { { K::noteOn, 0, 100 }, { K::midiNoteOff, 2, 300 } } },
        { "MIDI note-on, released by a note event", { { K::midiNoteOn, 0, 5, 0.4 }, { K::noteOff, 1, 450, 0.0 } } },
    };
    constexpr int blocks = 5;
    // The attack starts at the note's sample; the oversampling filters let
    // its first step through a sample or so later.
    constexpr size_t fewSamples = 4;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto clap = create();
        ASSERT_NE (clap->plugin, nullptr);
        ASSERT_TRUE (clap->activate());
        const auto played = clap->render (c.events, blocks);
        const size_t onset = (size_t) c.events.front().block * blockSize + c.events.front().offset;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto& samples = played[ch];
            ASSERT_TRUE (std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); }));
            EXPECT_TRUE (std::all_of (samples.begin(), samples.begin() + (long) onset, [] (float s) { return s == 0.0f; }))
                << "channel " << ch;
            const auto sounding = std::find_if (samples.begin() + (long) onset, samples.end(), [] (float s) { return s != 0.0f; });
            EXPECT_LE (sounding - samples.begin(), (long) (onset + fewSamples)) << "channel " << ch;
        }
        EXPECT_LE (maxDifference (played, renderInProcess (c.events, blocks)), 1e-6f);
    }
}

TEST_F (ClapHostingTest, StateLoadedIntoAFreshInstanceSavesTheSameBytesAndPlaysTheSame)
{
    using K = Event::Kind;
    auto first = create();
    auto fresh = create();
    ASSERT_NE (first->plugin, nullptr);
    ASSERT_NE (fresh->plugin, nullptr);
    ASSERT_NE (first->params, nullptr);
    ASSERT_NE (first->extension<clap_plugin_state> (CLAP_EXT_STATE), nullptr);

    first->flush ({ { K::parameter, 0, 0, 0.3, "filterCutoff" },
                    { K::parameter, 0, 0, 0.6, "osc1Wave" },
                    { K::parameter, 0, 0, 0.8, "outputGain" } });
    const auto saved = first->saveState();
    ASSERT_FALSE (saved.empty());
    EXPECT_NE (fresh->saveState(), saved) << "the parameter changes did not reach the state";

    ASSERT_TRUE (fresh->loadState (saved));
    EXPECT_EQ (fresh->saveState(), saved);
    for (uint32_t i = 0; i < first->params->count (first->plugin); ++i)
    {
        clap_param_info info {};
        ASSERT_TRUE (first->params->get_info (first->plugin, i, &info));
        EXPECT_EQ (fresh->value (info.id), first->value (info.id)) << info.name;
    }

    const std::vector<Event> phrase { { K::noteOn, 0, 64 }, { K::noteOff, 3, 0 } };
    ASSERT_TRUE (first->activate());
    ASSERT_TRUE (fresh->activate());
    EXPECT_EQ (maxDifference (first->render (phrase, 5), fresh->render (phrase, 5)), 0.0f);
}

TEST_F (ClapHostingTest, ParameterEventTakesEffectFromTheStartOfItsBlock)
{
    using K = Event::Kind;
    const Event note { K::noteOn, 0, 0 };
    const Event quieter { K::parameter, 2, 300, 0.5, "outputGain" };
    constexpr int blocks = 4;

    auto clap = create();
    ASSERT_NE (clap->plugin, nullptr);
    ASSERT_TRUE (clap->activate());
    const auto played = clap->render ({ note, quieter }, blocks);

    EXPECT_DOUBLE_EQ (clap->value (clapIdOf (quieter.parameterId)), quieter.value);
    EXPECT_LE (maxDifference (played, renderInProcess ({ note, quieter }, blocks)), 1e-6f);
    // Heard before the event's own sample: the change lands where its block starts.
    const auto unchanged = renderInProcess ({ note }, blocks);
    const size_t blockStart = 2 * blockSize;
    EXPECT_EQ (maxDifference (played, unchanged, 0, blockStart), 0.0f);
    EXPECT_GT (maxDifference (played, unchanged, blockStart, blockStart + quieter.offset), 1e-3f);
}

// A state the host loads may move every value, and the plug-in asks the host
// to read them again, as the CLAP parameter extension asks after a preset:
// once, with the loaded values already in place, while active, and never
// with the flag that needs a deactivated plug-in. Refused bytes change
// nothing and ask nothing.
TEST_F (ClapHostingTest, ALoadedStateAsksTheHostOnceToReadTheValuesAgain)
{
    using K = Event::Kind;
    auto source = create();
    ASSERT_NE (source->plugin, nullptr);
    ASSERT_NE (source->params, nullptr);
    source->flush ({ { K::parameter, 0, 0, 0.3, "filterCutoff" }, { K::parameter, 0, 0, 0.8, "outputGain" } });
    const auto saved = source->saveState();
    ASSERT_FALSE (saved.empty());
    const auto loadedValues = source->values();

    const std::vector<uint8_t> cut (saved.begin(), saved.begin() + (long) saved.size() / 2);
    const std::vector<uint8_t> noise (300, 0x5a);
    struct Case
    {
        const char* what;
        const std::vector<uint8_t>& bytes;
        bool accepted;
    };
    const Case cases[] = {
        { "a state whose values differ", saved, true },
        { "a state cut in the middle", cut, false },
        { "bytes that are no state", noise, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto clap = create();
        ASSERT_NE (clap->plugin, nullptr);
        ASSERT_TRUE (clap->activate());
        const auto before = clap->values();
        ASSERT_NE (before, loadedValues);
        clap->rescans.clear();

        const bool loaded = clap->loadState (c.bytes);

        if (! c.accepted)
        {
            EXPECT_TRUE (clap->rescans.empty());
            EXPECT_EQ (clap->values(), before);
            continue;
        }
        EXPECT_TRUE (loaded);
        ASSERT_EQ (clap->rescans.size(), 1u);
        const auto& rescan = clap->rescans.front();
        EXPECT_NE (rescan.flags & CLAP_PARAM_RESCAN_VALUES, 0u);
        EXPECT_EQ (rescan.flags & CLAP_PARAM_RESCAN_ALL, 0u);
        EXPECT_EQ (rescan.values, loadedValues) << "asked before the loaded values were in place";
        EXPECT_EQ (clap->values(), loadedValues);
    }
}

// The host's reset clears the processing state and kills the voice: what
// sounded stops at once, and the next note plays.
TEST_F (ClapHostingTest, AHostsResetSilencesTheSoundUntilTheNextNote)
{
    using K = Event::Kind;
    auto clap = create();
    ASSERT_NE (clap->plugin, nullptr);
    ASSERT_TRUE (clap->activate());

    // The loudest sample of both channels from `from` (in samples) on, over `blocks` blocks.
    const auto loudest = [] (const Audio& audio, size_t from, size_t blocks) {
        float peak = 0.0f;
        for (const auto& channel : audio)
            for (size_t i = from; i < std::min (from + blocks * blockSize, channel.size()); ++i)
                peak = std::max (peak, std::abs (channel[i]));
        return peak;
    };

    const auto held = clap->render ({ { K::noteOn, 0, 0, 0.9, nullptr, 60 } }, 20);
    ASSERT_GT (loudest (held, 19 * blockSize, 1), 0.01f) << "the note never sounded";

    clap->reset();
    constexpr int silentBlocks = 20;
    const auto after = clap->render ({ { K::noteOn, silentBlocks, 0, 0.9, nullptr, 60 } }, silentBlocks + 2);
    EXPECT_EQ (loudest (after, 0, silentBlocks), 0.0f);
    EXPECT_GT (loudest (after, silentBlocks * blockSize, 2), 0.01f) << "the next note is silent";
}
