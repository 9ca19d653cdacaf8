#pragma once

#include "kit/AsyncListeners.h"
#include "kit/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace skelda::widgets
{

// A card title; the badge is the header's right-hand text. Clicks pass through.
class SectionTitle : public SectionHeader
{
public:
    explicit SectionTitle (const juce::String& title);
    void setBadgeText (const juce::String& text);
};

// A power switch bound to a boolean-like parameter (on at 0.5 and above).
// Its state follows the parameter on the message thread; a click writes
// 1 or 0 inside one change gesture.
class BypassToggleChip : public juce::Button
{
public:
    BypassToggleChip (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                      const juce::String& title, const juce::String& helpText);
    ~BypassToggleChip() override;

    std::function<void (bool on)> onStateChange;

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool parameterSaysOn() const;
    void syncFromParameter();
    void writeParameter();

    juce::AudioProcessorValueTreeState& state;
    juce::String parameterId;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<AsyncParamListener> listener;
};

// The card frame of effect and filter cards: a title row, an optional
// enable chip and components whose opacity shows the section state. Nothing
// is disabled or hidden; the state is only marked.
class BypassablePanel : public SectionFrame
{
public:
    // Dim enough to show the state, not so dim that captions stop reading.
    static constexpr float bypassedAlpha = 0.9f;

    explicit BypassablePanel (const juce::String& title);
    ~BypassablePanel() override;

    void addDimmedComponent (juce::Component* component);
    void setSectionEnabled (bool enabled);
    bool isSectionEnabled() const noexcept { return sectionEnabled; }
    void setBypassText (const juce::String& text);
    SectionTitle& getTitle() noexcept { return title; }
    int headerRightInset() const noexcept;
    BypassToggleChip* getEnableChip() const noexcept { return enableChip; }

    void resized() override;

protected:
    // The card keeps the returned chip alive as long as the panel.
    std::unique_ptr<BypassToggleChip> installEnableControl (juce::AudioProcessorValueTreeState& state,
                                                            const juce::String& parameterId,
                                                            const juce::String& chipTitle,
                                                            const juce::String& helpText, int chipWidth);

private:
    SectionTitle title;
    std::vector<juce::Component::SafePointer<juce::Component>> dimmed;
    bool sectionEnabled = true;
    int defaultRightInset = 48;
    BypassToggleChip* enableChip = nullptr;
    int chipWidth = 24;
    juce::String bypassText { "BYPASS" };
};

} // namespace skelda::widgets
