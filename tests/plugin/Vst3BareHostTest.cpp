// The built VST3 in a host made of the SDK's interfaces alone, driven as a
// Linux host drives it: the component and the edit controller are created,
// initialised and connected, and nothing brings the controller in line with
// the component's state afterwards. The framework's own VST3 host calls
// setComponentState right after creating a plug-in and so hides what such a
// host sees: the values the controller reports are what the host lists,
// saves beside the state and applies again on load.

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
#include <map>
#include <memory>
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
        auto stream = owned (new MemoryStream());
        stream->write (const_cast<void*> (saved.getData()), (int32) saved.getSize(), nullptr);
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        component->setState (stream);
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (stream);
        applyValues (values);
    }

    // A host's own editing: each value to the controller and to the processor.
    void applyValues (const std::map<Vst::ParamID, Vst::ParamValue>& values)
    {
        for (const auto& [id, value] : values)
            controller->setParamNormalized (id, value);

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
        ValueChanges changes (values);
        Vst::ProcessData flush;
        flush.processMode = Vst::kRealtime;
        flush.symbolicSampleSize = Vst::kSample32;
        flush.inputParameterChanges = &changes;
        processor->process (flush);
        processor->setProcessing (false);
        component->setActive (false);
    }

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;

private:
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
    IPtr<Vst::HostApplication> host = owned (new Vst::HostApplication());
    // This build's processor: its parameters name the state's values and normalise them.
    std::unique_ptr<juce::AudioProcessor> reference { createPluginFilter() };
    std::map<juce::String, juce::RangedAudioParameter*> ownParameters;
    std::map<juce::String, juce::String> titles; // by parameter ID
};
} // namespace

TEST_F (Vst3BareHostTest, TheControllerReportsTheProcessorsValuesFromCreation)
{
    BareInstance instance (module, *host);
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
        BareInstance instance (module, *host);
        ASSERT_TRUE (instance.isReady());
        // The user's edit in the host's own parameter editor.
        const auto ids = instance.parameterIds();
        instance.applyValues ({ { ids.at ("cutoff"), 0.35 }, { ids.at ("resonance"), 0.6 } });

        saved = instance.state();
        savedValues = instance.automatableValues();
    }
    ASSERT_FALSE (saved.isEmpty());
    ASSERT_GE (savedValues.size(), ownParameters.size());

    BareInstance reopened (module, *host);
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
