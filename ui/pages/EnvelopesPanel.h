#pragma once

#include "kit/BypassablePanel.h"
#include "kit/Buttons.h"
#include "kit/ScrubField.h"
#include "kit/SectionFrame.h"
#include "ui/pages/AdsrRow.h"

#include <array>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// One envelope: its curve above four vertical fields A, D, S and R.
class EnvelopeCard : public juce::Component
{
public:
    EnvelopeCard (VelmoraAudioProcessor& processor, const juce::String& attackId, const juce::String& decayId,
                  const juce::String& sustainId, const juce::String& releaseId, AdsrRow::PreviewRole role,
                  const juce::String& title);
    ~EnvelopeCard() override;

    AdsrRow& getRow() noexcept { return *row; }
    skelda::widgets::ScrubField& getField (int index) noexcept { return *fields[(size_t) index]; }

    void resized() override;

private:
    std::unique_ptr<AdsrRow> row;
    std::array<std::unique_ptr<skelda::widgets::ScrubField>, 4> fields;
};

// The envelope section along the bottom of the Sound page: AMP (with the
// velocity amount), FILTER, and DCW, whose two cards take turns behind the
// OSC A / OSC B chips.
class EnvelopesPanel : public skelda::widgets::SectionFrame
{
public:
    EnvelopesPanel (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
    ~EnvelopesPanel() override;

    // 0 shows OSC A's phase-distortion envelope, 1 OSC B's; no parameter changes.
    void showDcwCard (int oscillatorIndex);

    EnvelopeCard& getAmpCard() noexcept { return *ampCard; }
    EnvelopeCard& getFilterCard() noexcept { return *filterCard; }
    EnvelopeCard& getDcwCard (int index) noexcept { return index == 0 ? *dcwACard : *dcwBCard; }
    skelda::widgets::ScrubField& getVelocityField() noexcept { return *velocityField; }
    skelda::widgets::ChipButton& getDcwChip (int index) noexcept { return index == 0 ? *oscAChip : *oscBChip; }
    skelda::widgets::SectionTitle& getColumnTitle (int index) noexcept { return *titles[(size_t) index]; }
    const std::array<juce::Rectangle<int>, 2>& getDividers() const noexcept { return dividers; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<skelda::widgets::SectionTitle>, 3> titles;
    std::unique_ptr<EnvelopeCard> ampCard, filterCard, dcwACard, dcwBCard;
    std::unique_ptr<skelda::widgets::ScrubField> velocityField;
    std::unique_ptr<skelda::widgets::ChipButton> oscAChip, oscBChip;
    std::array<juce::Rectangle<int>, 2> dividers;
};

} // namespace velmora::ui::widgets
