// The built VST3 in a host made of the SDK's interfaces alone, driven as a
// Linux host drives it: the component and the edit controller are created,
// initialised and connected, and nothing brings the controller in line with
// the component's state afterwards. The framework's own VST3 host calls
// setComponentState right after creating a plug-in and so hides what such a
// host sees: the values the controller reports are what the host lists,
// saves beside the state and applies again on load.

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// The SDK's own sources do not build warning-free at the project's level.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wextra")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using namespace Steinberg;

juce::String fromVst (const Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// One value a parameter, at the block's start: what a host hands the
// processor when it applies values. The host owns them on its stack.
class ValueQueue final : public Vst::IParamValueQueue
{
public:
    ValueQueue (Vst::ParamID idToSet, Vst::ParamValue valueToSet) : id (idToSet), value (valueToSet) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut) override
    {
        if (index != 0)
            return kInvalidArgument;
        sampleOffset = 0;
        valueOut = value;
        return kResultTrue;
    }
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { *object = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id;
    Vst::ParamValue value;
};

class ValueChanges final : public Vst::IParameterChanges
{
public:
    explicit ValueChanges (const std::map<Vst::ParamID, Vst::ParamValue>& values)
    {
        for (const auto& [id, value] : values)
            queues.emplace_back (id, value);
    }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { *object = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ValueQueue> queues;
};

// The changes a plug-in reports in a block: the last value of each parameter.
class ReportedChanges final : public Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = getParameterCount();
        return &queues.emplace_back (id);
    }

    std::map<Vst::ParamID, Vst::ParamValue> values() const
    {
        std::map<Vst::ParamID, Vst::ParamValue> last;
        for (const auto& queue : queues)
            if (queue.value.has_value())
                last[queue.id] = *queue.value;
        return last;
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { *object = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    struct Queue final : public Vst::IParamValueQueue
    {
        explicit Queue (Vst::ParamID idToKeep) : id (idToKeep) {}
        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return value.has_value() ? 1 : 0; }
        tresult PLUGIN_API getPoint (int32, int32& offset, Vst::ParamValue& valueOut) override
        {
            offset = 0;
            valueOut = value.value_or (0.0);
            return value.has_value() ? kResultTrue : kResultFalse;
        }
        tresult PLUGIN_API addPoint (int32, Vst::ParamValue valueIn, int32& index) override
        {
            value = valueIn;
            index = 0;
            return kResultTrue;
        }
        tresult PLUGIN_API queryInterface (const TUID, void** object) override { *object = nullptr; return kNoInterface; }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID id;
        std::optional<Vst::ParamValue> value;
    };
    std::deque<Queue> queues;
};

// What the plug-in's controller tells the host: its edits, and each request
// to restart with its flags. Either may come from the plug-in's own message
// thread: a test that reads them while the plug-in runs reads a copy.
class RecordingHandler final : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        const std::scoped_lock lock (mutex);
        edits.emplace_back (id, value);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        const std::scoped_lock lock (mutex);
        restarts.push_back (flags);
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override { *object = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int editsOf (Vst::ParamID id) const
    {
        const std::scoped_lock lock (mutex);
        return (int) std::count_if (edits.begin(), edits.end(), [id] (const auto& edit) { return edit.first == id; });
    }
    std::vector<int32> restartsSoFar() const
    {
        const std::scoped_lock lock (mutex);
        return restarts;
    }

    std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> edits;

private:
    mutable std::mutex mutex;
    std::vector<int32> restarts;
};

// The bundle's shared object, entered and left as the VST3 module rules ask.
class BareModule
{
public:
    BareModule()
    {
        const auto objects = juce::File (VELMORA_VST3_BUNDLE).getChildFile ("Contents")
                                 .findChildFiles (juce::File::findFiles, true, "*.so");
        if (objects.size() != 1 || ! library.open (objects.getFirst().getFullPathName()))
            return;

        using ModuleEntry = bool (*) (void*);
        auto* entry = reinterpret_cast<ModuleEntry> (library.getFunction ("ModuleEntry"));
        if (entry == nullptr || ! entry (library.getNativeHandle()))
            return;
        entered = true;

        using GetPluginFactory = IPluginFactory* (PLUGIN_API*) ();
        if (auto* get = reinterpret_cast<GetPluginFactory> (library.getFunction ("GetPluginFactory")))
            factory = owned (get());
        if (factory == nullptr)
            return;

        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && juce::String (info.category) == kVstAudioEffectClass)
            {
                std::copy (std::begin (info.cid), std::end (info.cid), std::begin (componentClass));
                hasComponent = true;
            }
        }
    }

    ~BareModule()
    {
        factory = nullptr;
        using ModuleExit = bool (*)();
        if (entered)
            if (auto* exit = reinterpret_cast<ModuleExit> (library.getFunction ("ModuleExit")))
                exit();
    }

    bool isReady() const { return factory != nullptr && hasComponent; }

    IPtr<IPluginFactory> factory;
    TUID componentClass {};

private:
    juce::DynamicLibrary library;
    bool entered = false;
    bool hasComponent = false;
};

// One plug-in instance: the component and its edit controller, initialised
// and connected to each other, and nothing more.
class BareInstance
{
public:
    BareInstance (BareModule& module, Vst::IHostApplication& host)
    {
        Vst::IComponent* createdComponent = nullptr;
        if (module.factory->createInstance (module.componentClass, Vst::IComponent::iid, (void**) &createdComponent) != kResultOk)
            return;
        component = owned (createdComponent);
        if (component->initialize (&host) != kResultOk)
            return;

        TUID controllerClass {};
        Vst::IEditController* createdController = nullptr;
        if (component->getControllerClassId (controllerClass) != kResultOk
            || module.factory->createInstance (controllerClass, Vst::IEditController::iid, (void**) &createdController) != kResultOk)
            return;
        controller = owned (createdController);
        if (controller->initialize (&host) != kResultOk)
            return;

        componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
        controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);
        processor = FUnknownPtr<Vst::IAudioProcessor> (component);
        if (componentPoint == nullptr || controllerPoint == nullptr || processor == nullptr)
            return;
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        connected = true;
    }

    ~BareInstance()
    {
        if (connected)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        if (controller != nullptr)
            controller->terminate();
        if (component != nullptr)
            component->terminate();
    }

    bool isReady() const { return connected; }

    juce::MemoryBlock state() const
    {
        auto stream = owned (new MemoryStream());
        if (component->getState (stream) != kResultOk)
            return {};
        return { stream->getData(), (size_t) stream->getSize() };
    }

    // The values of the parameters a host records and automates, by their ID.
    std::map<Vst::ParamID, Vst::ParamValue> automatableValues() const
    {
        std::map<Vst::ParamID, Vst::ParamValue> values;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk
                && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0
                && (info.flags & Vst::ParameterInfo::kIsProgramChange) == 0)
                values[info.id] = controller->getParamNormalized (info.id);
        }
        return values;
    }

    // The plug-in's own parameters as the controller lists them, by title.
    std::map<juce::String, Vst::ParamID> parameterIds() const
    {
        std::map<juce::String, Vst::ParamID> ids;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk)
                ids.emplace (fromVst (info.title), info.id);
        }
        return ids;
    }

    // A reopened project: the saved state first, then the values saved
    // beside it, to the controller and, as parameter changes in a block
    // without audio, to the processor.
    void restore (const juce::MemoryBlock& saved, const std::map<Vst::ParamID, Vst::ParamValue>& values)
    {
        restoreState (saved);
        applyValues (values);
    }

    // A host's own editing: each value to the controller and to the processor.
    void applyValues (const std::map<Vst::ParamID, Vst::ParamValue>& values)
    {
        for (const auto& [id, value] : values)
            controller->setParamNormalized (id, value);
        play (values);
    }

    // One block carrying the values to the processor, without audio unless
    // samples are asked for (the wrapper hands the controllers' values to the
    // processor as MIDI only in a block that plays); what the plug-in
    // reports back in it.
    std::map<Vst::ParamID, Vst::ParamValue> play (const std::map<Vst::ParamID, Vst::ParamValue>& values = {},
                                                  int samples = 0)
    {
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
        ValueChanges changes (values);
        ReportedChanges reported;
        Vst::ProcessData flush;
        flush.processMode = Vst::kRealtime;
        flush.symbolicSampleSize = Vst::kSample32;
        flush.inputParameterChanges = &changes;
        flush.outputParameterChanges = &reported;
        std::vector<float> left ((size_t) samples), right ((size_t) samples);
        std::array<Vst::Sample32*, 2> channels { left.data(), right.data() };
        Vst::AudioBusBuffers output {};
        output.numChannels = 2;
        output.channelBuffers32 = channels.data();
        if (samples > 0)
        {
            flush.numSamples = samples;
            flush.numOutputs = 1;
            flush.outputs = &output;
        }
        processor->process (flush);
        processor->setProcessing (false);
        component->setActive (false);
        return reported.values();
    }

    // The host's list of programs, as the controller's program parameter
    // gives it: choosing a program sets that parameter. Its id is
    // Vst::kNoParamId when there is none.
    Vst::ParameterInfo programInfo() const
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                return info;
        }
        Vst::ParameterInfo none {};
        none.id = Vst::kNoParamId;
        return none;
    }
    Vst::ParamID programParameter() const { return programInfo().id; }
    void chooseProgram (int program)
    {
        const auto info = programInfo();
        controller->setParamNormalized (info.id, (double) program / info.stepCount);
    }
    int shownProgram() const
    {
        const auto info = programInfo();
        return juce::roundToInt (controller->getParamNormalized (info.id) * info.stepCount);
    }

    // A host that reads back what the plug-in reported, as Ardour does: the
    // values go to the controller, and with the next block to the processor.
    void takeReported (const std::map<Vst::ParamID, Vst::ParamValue>& reported) { applyValues (reported); }

    void restoreState (const juce::MemoryBlock& saved)
    {
        auto stream = streamOf (saved);
        component->setState (stream);
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (stream);
    }

    // The component's half of a restore: the state, without the controller's
    // own read of it (which asks the host to read its values again itself).
    void loadComponentState (const juce::MemoryBlock& saved) { component->setState (streamOf (saved)); }

    // The parameter through which the host sends a MIDI controller on the
    // first channel.
    Vst::ParamID controllerParameter (int controllerNumber) const
    {
        Vst::ParamID id = Vst::kNoParamId;
        if (FUnknownPtr<Vst::IMidiMapping> mapping (controller); mapping != nullptr)
            mapping->getMidiControllerAssignment (0, 0, (Vst::CtrlNumber) controllerNumber, id);
        return id;
    }

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;

private:
    static IPtr<MemoryStream> streamOf (const juce::MemoryBlock& saved)
    {
        auto stream = owned (new MemoryStream());
        stream->write (const_cast<void*> (saved.getData()), (int32) saved.getSize(), nullptr);
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
    IPtr<Vst::IAudioProcessor> processor;
    bool connected = false;
};

class Vst3BareHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (module.isReady()) << "no VST3 module in " << VELMORA_VST3_BUNDLE;
        for (auto* parameter : reference->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                ownParameters.emplace (ranged->getName (128), ranged);
                titles.emplace (ranged->getParameterID(), ranged->getName (128));
            }
        ASSERT_EQ (ownParameters.size(), (size_t) 365) << "every parameter has a title of its own";
    }

    // Each of the plug-in's parameters as its component's state holds it,
    // normalised, by title.
    std::map<juce::String, double> valuesInState (const juce::MemoryBlock& state) const
    {
        std::map<juce::String, double> values;
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        if (xml == nullptr)
            return values;
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (const auto title = titles.find (child->getStringAttribute ("id")); title != titles.end())
                values[title->second] = ownParameters.at (title->second)->convertTo0to1 ((float) child->getDoubleAttribute ("value"));
        return values;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    BareModule module;
    // Not reference-counted (its release does nothing): the fixture owns it.
    Vst::HostApplication host;
    // This build's processor: its parameters name the state's values and normalise them.
    std::unique_ptr<juce::AudioProcessor> reference { createPluginFilter() };
    std::map<juce::String, juce::RangedAudioParameter*> ownParameters;
    std::map<juce::String, juce::String> titles; // by parameter ID
};
} // namespace

TEST_F (Vst3BareHostTest, TheControllerReportsTheProcessorsValuesFromCreation)
{
    BareInstance instance (module, host);
    ASSERT_TRUE (instance.isReady());

    const auto inState = valuesInState (instance.state());
    ASSERT_EQ (inState.size(), ownParameters.size());
    const auto ids = instance.parameterIds();
    int compared = 0;
    for (const auto& [title, value] : inState)
    {
        const auto id = ids.find (title);
        ASSERT_NE (id, ids.end()) << title;
        EXPECT_NEAR (instance.controller->getParamNormalized (id->second), value, 1.0e-6) << title;
        ++compared;
    }
    EXPECT_EQ (compared, 365);

    // The initial preset's own values, which differ from the defaults.
    for (const auto* title : { "osc 1 dcw", "amp release" })
    {
        ASSERT_TRUE (ids.count (title)) << title;
        EXPECT_NE (ownParameters.at (title)->getDefaultValue(), instance.controller->getParamNormalized (ids.at (title))) << title;
    }
}

TEST_F (Vst3BareHostTest, AProjectSavedWithTheControllersValuesReopensAsItWasSaved)
{
    juce::MemoryBlock saved;
    std::map<Vst::ParamID, Vst::ParamValue> savedValues;
    {
        BareInstance instance (module, host);
        ASSERT_TRUE (instance.isReady());
        // The user's edit in the host's own parameter editor.
        const auto ids = instance.parameterIds();
        instance.applyValues ({ { ids.at ("cutoff"), 0.35 }, { ids.at ("resonance"), 0.6 } });

        saved = instance.state();
        savedValues = instance.automatableValues();
    }
    ASSERT_FALSE (saved.isEmpty());
    ASSERT_GE (savedValues.size(), ownParameters.size());

    BareInstance reopened (module, host);
    ASSERT_TRUE (reopened.isReady());
    reopened.restore (saved, savedValues);
    const auto resaved = reopened.state();

    const auto before = valuesInState (saved), after = valuesInState (resaved);
    ASSERT_EQ (before.size(), after.size());
    for (const auto& [title, value] : before)
        EXPECT_NEAR (after.at (title), value, 1.0e-6) << title;
    EXPECT_NEAR (before.at ("cutoff"), 0.35, 1.0e-6);
    EXPECT_TRUE (resaved == saved) << "the reopened project's state differs from the saved one";
}

namespace
{
// A host's program list over an instance whose controller reports to a host.
class Vst3ProgramTest : public Vst3BareHostTest
{
protected:
    std::unique_ptr<BareInstance> createInstance (RecordingHandler& handler)
    {
        auto instance = std::make_unique<BareInstance> (module, host);
        if (instance->isReady())
            instance->controller->setComponentHandler (&handler);
        return instance;
    }

    int programNamed (const juce::String& name) const
    {
        for (int i = 0; i < reference->getNumPrograms(); ++i)
            if (reference->getProgramName (i) == name)
                return i;
        return -1;
    }

    // The preset the state says plays.
    static juce::String presetNameIn (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* ui = xml != nullptr ? xml->getChildByName ("UISTATE") : nullptr;
        return ui != nullptr ? ui->getStringAttribute ("presetName") : juce::String();
    }

    // The state as an older version saved it: with no program number, and
    // naming the preset source given.
    static juce::MemoryBlock olderState (const juce::MemoryBlock& state, const juce::String& source)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* ui = xml->getChildByName ("UISTATE");
        ui->removeAttribute ("hostProgram");
        ui->setAttribute ("presetSource", source);
        juce::MemoryBlock older;
        juce::AudioProcessor::copyXmlToBinary (*xml, older);
        return older;
    }

    // "title: saved / now" for each parameter whose value differs.
    static juce::String differences (const std::map<juce::String, double>& saved, const std::map<juce::String, double>& now)
    {
        juce::StringArray lines;
        for (const auto& [title, value] : saved)
            if (std::abs (now.at (title) - value) > 1.0e-6)
                lines.add (title + ": " + juce::String (value) + " / " + juce::String (now.at (title)));
        return lines.joinIntoString (", ");
    }
};
} // namespace

// The program the host shows is the one that plays: a project reopens on the
// program it was saved on, one from before the number was kept on the
// factory preset it names, else the first. Choosing the program shown
// changes nothing, also after an edit; choosing another loads it. The host's
// own choices come back to it as no edit of its own.
TEST_F (Vst3ProgramTest, AProgramChosenInTheHostsListLoadsWhenItIsNotTheOneShown)
{
    const int bell = programNamed ("cosmic bell");
    ASSERT_GT (bell, 1);
    juce::MemoryBlock savedOnBell;
    {
        RecordingHandler handler;
        auto saving = createInstance (handler);
        ASSERT_TRUE (saving->isReady());
        saving->chooseProgram (bell);
        savedOnBell = saving->state();
        ASSERT_EQ (presetNameIn (savedOnBell), "cosmic bell");
    }

    struct Case
    {
        const char* what;
        std::function<void (BareInstance&)> change;
        int shows;
    };
    const Case cases[] {
        { "a program chosen in the host", [] (BareInstance& i) { i.chooseProgram (5); }, 5 },
        { "a project saved on another program", [&] (BareInstance& i) { i.restoreState (savedOnBell); }, bell },
        { "an older project on a factory preset",
          [&] (BareInstance& i) { i.restoreState (olderState (savedOnBell, "factory:bell_cosmic.xml")); }, bell },
        { "an older project on a user preset",
          [&] (BareInstance& i) { i.restoreState (olderState (savedOnBell, "user:/home/someone/Mine.xml")); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingHandler handler;
        auto instance = createInstance (handler);
        ASSERT_TRUE (instance->isReady());
        const auto program = instance->programParameter();
        ASSERT_NE (program, Vst::kNoParamId);

        c.change (*instance);
        EXPECT_EQ (instance->shownProgram(), c.shows) << "the number the host reads";

        const auto ids = instance->parameterIds();
        instance->applyValues ({ { ids.at ("cutoff"), 0.123 } });
        const auto edited = instance->state();
        instance->chooseProgram (c.shows);
        EXPECT_TRUE (instance->state() == edited) << "the program shown, chosen again, changed the sound";

        const int other = c.shows == 0 ? 1 : 0;
        instance->chooseProgram (other);
        EXPECT_EQ (presetNameIn (instance->state()), reference->getProgramName (other)) << "another program loads";
        EXPECT_EQ (instance->shownProgram(), other);

        for (const auto& [id, value] : handler.edits)
            EXPECT_NE (id, program) << "the host's own program choice came back to it as an edit, " << value;
    }
}

// A project reopened as Ardour 7.3 reopens it: it sends the program its list
// last showed, then the state (or the other way round), then applies to the
// plug-in whatever the plug-in reported in the first blocks. The project
// plays, and saves again, as it was saved.
TEST_F (Vst3ProgramTest, AProjectReopenedWithItsProgramSentAgainIsAsSaved)
{
    const int reese = programNamed ("init reese");
    ASSERT_GT (reese, 0);

    // The user's edits, on parameters the program itself sets.
    const auto initClean = valuesInState ([&] { juce::MemoryBlock b; reference->getStateInformation (b); return b; }());
    reference->setCurrentProgram (reese);
    const auto onReese = valuesInState ([&] { juce::MemoryBlock b; reference->getStateInformation (b); return b; }());
    std::vector<juce::String> edited;
    for (const auto& [title, value] : onReese)
        if (std::abs (initClean.at (title) - value) > 1.0e-3 && edited.size() < 8)
            edited.push_back (title);
    ASSERT_GE (edited.size(), 4u);

    juce::MemoryBlock saved;
    {
        RecordingHandler handler;
        auto instance = createInstance (handler);
        ASSERT_TRUE (instance->isReady());
        instance->chooseProgram (reese);
        const auto ids = instance->parameterIds();
        std::map<Vst::ParamID, Vst::ParamValue> edits;
        for (const auto& title : edited)
            edits[ids.at (title)] = onReese.at (title) > 0.5 ? 0.2 : 0.8;
        instance->applyValues (edits);
        saved = instance->state();
    }

    for (const bool programFirst : { true, false })
    {
        SCOPED_TRACE (programFirst ? "the program, then the state" : "the state, then the program");
        RecordingHandler handler;
        auto reopened = createInstance (handler);
        ASSERT_TRUE (reopened->isReady());
        if (programFirst)
            reopened->chooseProgram (reese);
        reopened->restoreState (saved);
        if (! programFirst)
            reopened->chooseProgram (reese);
        for (int block = 0; block < 2; ++block)
            reopened->takeReported (reopened->play());

        EXPECT_EQ (differences (valuesInState (saved), valuesInState (reopened->state())), "");
        EXPECT_EQ (reopened->shownProgram(), reese);
    }
}

// A state the host loads asks for no restart: the wrapper's controller finds
// its parameters' titles and units unchanged, moves no program and marks
// nothing edited. (The controller's own setComponentState, which a host calls
// after it, asks the host to read the values again.) The plug-in's message
// thread hands restart requests over in the order they were posted, and so
// does it the edits of a learned controller's moves, which its timer reports
// there: once the report of a move made after the load has arrived, so would
// any restart.
TEST_F (Vst3ProgramTest, ALoadedStateAsksForNoRestart)
{
    constexpr int learnedController = 20;
    const int bell = programNamed ("cosmic bell");
    ASSERT_GT (bell, 0);
    reference->setCurrentProgram (bell);
    juce::MemoryBlock state;
    reference->getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    auto* learned = xml->createNewChildElement ("MIDILEARN")->createNewChildElement ("MAP");
    learned->setAttribute ("cc", learnedController);
    learned->setAttribute ("param", "filterCutoff");
    state.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, state);

    RecordingHandler handler;
    auto instance = createInstance (handler);
    ASSERT_TRUE (instance->isReady());
    const auto before = valuesInState (instance->state());
    instance->loadComponentState (state);
    ASSERT_EQ (presetNameIn (instance->state()), "cosmic bell");
    ASSERT_NE (differences (before, valuesInState (instance->state())), "") << "the load changed no value";

    const auto cutoff = instance->parameterIds().at ("cutoff");
    const auto controller = instance->controllerParameter (learnedController);
    ASSERT_NE (controller, Vst::kNoParamId);
    // Twice: a timer's message posted before the load may report the first move.
    for (const auto& [moves, position] : { std::pair { 1, 0.25 }, std::pair { 2, 0.75 } })
    {
        instance->play ({ { controller, position } }, 64);
        ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&] { return handler.editsOf (cutoff) >= moves; }))
            << "the learned move was never reported";
    }

    EXPECT_EQ (handler.restartsSoFar(), std::vector<int32> {});
}
