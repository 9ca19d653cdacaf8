#pragma once

// A Pattern page over a processor prepared like a host would, so that the
// events the page queues reach the voice when a block runs.

#include "support/EditorFixture.h"

#include "kit/ComboBox.h"
#include "kit/PerformanceControls.h"
#include "kit/PianoKeyboard.h"
#include "kit/ScrubField.h"
#include "kit/StepPhraseGrid.h"
#include "ui/pages/PlayOverlay.h"

#include <memory>

namespace velmora::test
{

// The first component of the type under root (depth first) that passes the test.
template <typename Type, typename Predicate>
Type* findComponent (juce::Component& root, Predicate&& accept)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && accept (*typed))
            return typed;
        if (auto* found = findComponent<Type> (*child, accept))
            return found;
    }
    return nullptr;
}

template <typename Type>
Type* findComponent (juce::Component& root)
{
    return findComponent<Type> (root, [] (Type&) { return true; });
}

class PatternPageTest : public skelda::widgets::test::KitTest
{
protected:
    using Step = skelda::widgets::StepPhraseGrid::Step;
    static constexpr int pageWidth = 1336;
    static constexpr int pageHeight = 776;

    PatternPageTest()
    {
        processor.setPlayConfigDetails (0, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    // Built and shown the way the workspace host does it.
    ui::widgets::PlayOverlay& openPage()
    {
        page = std::make_unique<ui::widgets::PlayOverlay> (processor);
        page->setBounds (0, 0, pageWidth, pageHeight);
        page->setVisible (true);
        return *page;
    }

    // Applies the queued events (a short block, so the voice renders a little).
    void process (int numSamples = 64)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    void processMidi (const juce::MidiMessage& message)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        processor.processBlock (buffer, midi);
    }

    // A button by its text or its accessibility title.
    juce::Button& button (const juce::String& name)
    {
        auto* found = findComponent<juce::Button> (*page, [&name] (const juce::Button& b)
                                                   { return b.getButtonText() == name || b.getTitle() == name; });
        if (found == nullptr)
            throw std::runtime_error (("no button " + name).toStdString());
        return *found;
    }

    // Clicks as the framework does, then lets the click message arrive.
    void click (const juce::String& name)
    {
        button (name).triggerClick();
        settle();
    }

    skelda::widgets::ComboBox& menu (const juce::String& tooltip)
    {
        return *findComponent<skelda::widgets::ComboBox> (*page, [&tooltip] (skelda::widgets::ComboBox& c)
                                                          { return c.getTooltip() == tooltip; });
    }

    skelda::widgets::StepPhraseGrid& grid() { return *findComponent<skelda::widgets::StepPhraseGrid> (*page); }
    skelda::widgets::PianoKeyboard& keyboard() { return *findComponent<skelda::widgets::PianoKeyboard> (*page); }
    skelda::widgets::ScrubField& rootField() { return *findComponent<skelda::widgets::ScrubField> (*page); }

    skelda::widgets::PerformanceControl& control (const juce::String& caption)
    {
        return *findComponent<skelda::widgets::PerformanceControl> (
            *page, [&caption] (const skelda::widgets::PerformanceControl& c) { return c.getLabel() == caption; });
    }

    // Writes the pattern the way a state load does, leaving the modified flag clear.
    void writePattern (int count, std::initializer_list<std::pair<int, Step>> steps)
    {
        processor.clearPattern();
        processor.setSeqStepCount (count);
        for (const auto& [index, step] : steps)
            processor.setSeqStep (index, step.note, step.tie, step.accent, step.velocity);
        processor.presetDirty.store (false);
    }

    Step processorStep (int index)
    {
        const auto flags = processor.getSeqStepFlags (index);
        return { processor.getSeqStepNote (index), (flags & 1) != 0, (flags & 2) != 0,
                 processor.getSeqStepVelocity (index) };
    }

    bool isHeld (int note) const
    {
        return ((processor.heldNoteMask[(size_t) note / 64].load() >> (note % 64)) & 1) != 0;
    }

    const dsp::Voice& voice() { return processor.getEngine().getVoice(); }

    PrivateHome home;
    VelmoraAudioProcessor processor;
    std::unique_ptr<ui::widgets::PlayOverlay> page;
};

} // namespace velmora::test
