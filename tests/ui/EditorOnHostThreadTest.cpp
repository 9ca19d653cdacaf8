// The editor as JUCE's Linux VST3 wrapper builds it: in createView, on the
// host's thread holding the message manager's lock, while the message thread
// runs on. Off the message thread the attachments give their controls a
// value asynchronously; once the message loop has run, the editor must show
// what one built on the message thread shows, and its power buttons must act
// on what they show. A host's change made on its own thread reaches the
// controls the same way.

#include "support/EditorFixture.h"

#include "kit/ComponentSearch.h"
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "processor/PresetCatalogue.h"
#include "support/ParameterSetting.h"
#include "support/RealValues.h"
#include "ui/pages/LfoCard.h"
#include "ui/pages/OscCard.h"
#include "ui/pages/SourceCards.h"

#include <cmath>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::test
{
namespace
{
// Every control's state by its place in the editor: the value text of
// knobs, fields and sliders, the toggle state of buttons, the text of
// labels and dropdowns, and the opacity, which shows a card switched off.
using ControlStates = std::map<juce::String, juce::String>;

void collectControlStates (juce::Component& component, const juce::String& path, ControlStates& states)
{
    juce::StringArray facts;
    if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (&component))
        facts.add ("value " + knob->getValueText());
    else if (auto* field = dynamic_cast<skelda::widgets::ScrubField*> (&component))
        facts.add ("value " + field->getShownValueText());
    else if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        facts.add ("value " + slider->getTextFromValue (slider->getValue()));
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        facts.add (button->getToggleState() ? "on" : "off");
    if (auto* combo = dynamic_cast<juce::ComboBox*> (&component))
        facts.add ("shows " + combo->getText());
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        facts.add ("reads " + label->getText());
    facts.add ("alpha " + juce::String (component.getAlpha(), 2));
    states[path] = facts.joinIntoString (", ");

    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto& child = *component.getChildComponent (i);
        const auto name = child.getTitle().isNotEmpty() ? child.getTitle() : child.getName();
        collectControlStates (child, path + "/" + juce::String (i) + " " + name, states);
    }
}

ControlStates controlStates (ui::Editor& editor)
{
    ControlStates states;
    collectControlStates (editor, "editor", states);
    return states;
}

// The places whose states differ, one line each.
juce::StringArray differences (const ControlStates& expected, const ControlStates& actual)
{
    juce::StringArray lines;
    for (const auto& [path, state] : expected)
    {
        const auto found = actual.find (path);
        const auto other = found != actual.end() ? found->second : juce::String ("(missing)");
        if (other != state)
            lines.add (path + ": " + state + " | " + other);
    }
    for (const auto& [path, state] : actual)
        if (expected.count (path) == 0)
            lines.add (path + ": (missing) | " + state);
    return lines;
}

struct PowerButton
{
    const char* title;
    const char* parameterId;
    float offValue;
    float firstOnValue; // what a click brings back when the source has been off since the card was built
    // The sub, noise and LFO cards remember the level or depth they were
    // built with (and each later one while on); the oscillator cards only
    // the level a click switched off.
    bool remembersBuiltValue;
};

const PowerButton kPowerButtons[] {
    { "Sub enable", "subLevel", -90.0f, 0.0f, true },
    { "Noise enable", "noiseLevel", -90.0f, 0.0f, true },
    { "LFO enable", "lfo1Depth", 0.0f, 1.0f, true },
    { "Oscillator A enable", "osc1Level", -90.0f, 0.0f, false },
    { "Oscillator B enable", "osc2Level", -90.0f, 0.0f, false },
};

struct SoundState
{
    const char* name;
    const char* preset; // a factory preset's file
    std::vector<Setting> values; // then set as a host would, in the parameters' units
};

// Each source on and off at least once, the oscillators included, and two factory presets.
const SoundState kStates[] {
    { "init clean", "init_clean.xml", {} },
    { "sub and noise at -12 dB, LFO depth 50 %, oscillator B on", "init_clean.xml",
      { { "subLevel", -12.0f }, { "noiseLevel", -12.0f }, { "lfo1Depth", 0.5f }, { "osc2Level", -6.0f } } },
    { "sub and noise at their minimum, LFO depth 0, oscillator A off", "init_clean.xml",
      { { "subLevel", -120.0f }, { "noiseLevel", -90.0f }, { "lfo1Depth", 0.0f }, { "osc1Level", -90.0f } } },
    { "sub at -12 dB, noise at its minimum, LFO depth 50 %", "init_clean.xml",
      { { "subLevel", -12.0f }, { "noiseLevel", -90.0f }, { "lfo1Depth", 0.5f } } },
    { "dark atmosphere", "dark_atmosphere.xml", {} },
    { "darkside roll reese", "darkside_roll_reese.xml", {} },
};

class EditorOnHostThreadTest : public EditorTest
{
protected:
    void setReal (const char* id, float value) { setRealValue (processor.parameters, id, value); }
    float real (const char* id) { return realValue (processor.parameters, id); }

    void load (const SoundState& state)
    {
        const auto preset = presets::loadFactoryPresetXml (state.preset);
        ASSERT_NE (preset, nullptr);
        processor.loadPreset (*preset);
        for (const auto& [id, value] : state.values)
            setReal (id, value);
        settle();
    }

    std::unique_ptr<ui::Editor> buildOnHostThread()
    {
        struct HostThread final : juce::Thread
        {
            explicit HostThread (VelmoraAudioProcessor& p) : juce::Thread ("host"), owner (p) {}

            void run() override
            {
                // Given this thread, the lock gives up waiting once the thread is told to exit.
                const juce::MessageManagerLock lock (this);
                if (lock.lockWasGained())
                    built = std::make_unique<ui::Editor> (owner);
            }

            VelmoraAudioProcessor& owner;
            std::unique_ptr<ui::Editor> built;
        };

        HostThread host (processor);
        host.startThread();
        const auto finished = pumpUntil ([&host] { return ! host.isThreadRunning(); }, 30000);
        if (! finished)
        {
            host.signalThreadShouldExit();
            EXPECT_TRUE (pumpUntil ([&host] { return ! host.isThreadRunning(); }, 30000)) << "the host thread never ended";
        }
        EXPECT_TRUE (finished) << "the host thread never finished building the editor";
        return std::move (host.built);
    }



    // The editor has had its first tick: its footer names the macros as the
    // processor does (or by their numbers, for unnamed ones).
    bool footerNamesTheMacros (ui::Editor& e)
    {
        for (int m = 0; m < 4; ++m)
        {
            const auto name = processor.getMacroName (m);
            if (e.getFooter().getMacroName (m) != (name.isEmpty() ? "M" + juce::String (m + 1) : name))
                return false;
        }
        return true;
    }

    // Whether the card holding the button counts its source as off, as its
    // parameter listener last found it.
    static std::optional<bool> cardSaysOff (juce::Button& button)
    {
        auto* card = button.getParentComponent();
        if (auto* source = dynamic_cast<ui::widgets::SourceCard*> (card))
            return source->isPowerOff();
        if (auto* lfo = dynamic_cast<ui::widgets::LfoCard*> (card))
            return lfo->isPoweredOff();
        if (auto* osc = dynamic_cast<ui::widgets::OscCard*> (card))
            return osc->isPowerOff();
        return std::nullopt;
    }

    // Sets the parameter as a host would and waits until the card has heard it.
    void setByHost (juce::Button& button, const char* id, float value, bool on)
    {
        setReal (id, value);
        EXPECT_TRUE (pumpUntil ([&] { return cardSaysOff (button) == ! on; })) << id << ": the card never heard the host";
        EXPECT_EQ (cardSaysOff (button), ! on);
    }

    // Clicks the button and waits until the card has heard the change, so
    // the next click finds it in its new state.
    void click (juce::Button& button, const char* id, float value, bool on)
    {
        button.triggerClick();
        const auto reached = [&]
        { return std::abs (real (id) - value) < 1.0e-3f && button.getToggleState() == on && cardSaysOff (button) == ! on; };
        EXPECT_TRUE (pumpUntil (reached)) << id << ": the card never heard the click";
        EXPECT_NEAR (real (id), value, 1.0e-3f);
        EXPECT_EQ (button.getToggleState(), on);
        EXPECT_EQ (cardSaysOff (button), ! on);
    }
};

TEST_F (EditorOnHostThreadTest, ShowsWhatAnEditorBuiltOnTheMessageThreadShows)
{
    for (const auto& state : kStates)
    {
        SCOPED_TRACE (state.name);
        load (state);

        auto reference = std::make_unique<ui::Editor> (processor);
        settle();
        ASSERT_TRUE (pumpUntil ([&] { return footerNamesTheMacros (*reference); }))
            << "the editor built on the message thread never had its first tick";
        const auto expected = controlStates (*reference);
        reference.reset();

        editor = buildOnHostThread();
        ASSERT_NE (editor, nullptr);
        settle();
        ASSERT_TRUE (pumpUntil ([&] { return footerNamesTheMacros (*editor); }))
            << "the editor built on the host thread never had its first tick";
        const auto lines = differences (expected, controlStates (*editor));
        EXPECT_TRUE (lines.isEmpty()) << "place: message thread | host thread\n"
                                      << lines.joinIntoString ("\n");
        editor.reset();
    }
}

TEST_F (EditorOnHostThreadTest, PowerButtonsDoWhatTheyShow)
{
    for (const auto& state : kStates)
    {
        load (state);
        editor = buildOnHostThread();
        ASSERT_NE (editor, nullptr);
        settle();

        for (const auto& power : kPowerButtons)
        {
            SCOPED_TRACE (juce::String (state.name) + ", " + power.title);
            auto* button = dynamic_cast<juce::Button*> (skelda::widgets::findByTitle (*editor, power.title));
            ASSERT_NE (button, nullptr);

            const auto built = real (power.parameterId);
            const auto on = button->getToggleState();
            EXPECT_EQ (on, built > power.offValue) << "the parameter is at " << built;
            if (on)
            {
                if (power.remembersBuiltValue)
                {
                    // Switched off by the host, then on by a click: the level it was built with.
                    setByHost (*button, power.parameterId, power.offValue, false);
                    click (*button, power.parameterId, built, true);
                }
                click (*button, power.parameterId, power.offValue, false);
                click (*button, power.parameterId, built, true);
            }
            else
            {
                click (*button, power.parameterId, power.firstOnValue, true);
                click (*button, power.parameterId, power.offValue, false);
            }
        }
        editor.reset();
    }
}

// A host's change made on its own thread reaches a card's parameter listener
// and the control's attachment as two deliveries to the message thread, in
// either order. Heard first by the card, the change must not be read from
// the control, which still shows the value from before.
TEST_F (EditorOnHostThreadTest, CardsHearAHostChangeBeforeTheirControlsShowIt)
{
    load (kStates[1]); // every source on
    openEditor();
    settle();

    for (const auto& power : kPowerButtons)
    {
        SCOPED_TRACE (power.title);
        auto* button = dynamic_cast<juce::Button*> (skelda::widgets::findByTitle (*editor, power.title));
        ASSERT_NE (button, nullptr);
        auto* sourceCard = dynamic_cast<ui::widgets::SourceCard*> (button->getParentComponent());
        auto* lfoCard = dynamic_cast<ui::widgets::LfoCard*> (button->getParentComponent());
        if (sourceCard == nullptr && lfoCard == nullptr)
            continue; // an oscillator card's listener is private, and reads the parameter

        const auto level = real (power.parameterId);
        ASSERT_GT (level, power.offValue);
        for (const auto& [value, on] : { std::pair { power.offValue, false }, std::pair { level, true } })
        {
            std::thread host ([this, id = power.parameterId, value = value] { setReal (id, value); });
            host.join();
            // The card's listener runs before the attachment's update is delivered.
            if (sourceCard != nullptr)
                sourceCard->onLevelChanged();
            else
                lfoCard->onDepthChanged();
            EXPECT_EQ (button->getToggleState(), on);

            settle();
            EXPECT_EQ (button->getToggleState(), on);
            EXPECT_EQ (cardSaysOff (*button), ! on);
        }
    }
}

} // namespace
} // namespace velmora::test
