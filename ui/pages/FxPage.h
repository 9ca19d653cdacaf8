#pragma once

#include "kit/SectionFrame.h"
#include "ui/pages/EffectCards.h"
#include "ui/pages/PageHeader.h"

#include <memory>
#include <vector>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// A titled row of effect cards in processing order, with arrows between
// neighbours for the serial flow. The cards belong to the page.
class FxRackSection : public juce::Component
{
public:
    explicit FxRackSection (juce::String title);

    // Replaces the list and adds every card as a child; cards of an earlier
    // list stay children. A null entry keeps its place empty.
    void setCards (std::vector<juce::Component*> newCards);

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    const std::vector<juce::Component*>& getCards() const noexcept { return cards; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label titleLabel;
    std::vector<juce::Component*> cards;
};

// The Effects page: the voice rack (multiband drive, mod FX, post EQ) over
// the master rack (delay, reverb, bit crush, limiter).
class FxPage : public skelda::widgets::SectionFrame
{
public:
    explicit FxPage (VelmoraAudioProcessor& processor);
    ~FxPage() override;

    primitives::PageHeader& getHeader() noexcept { return header; }
    FxRackSection& getVoiceRack() noexcept { return voiceRack; }
    FxRackSection& getMasterRack() noexcept { return masterRack; }
    // In processing order: the voice effects, then the master effects.
    std::vector<EffectCard*> getCards() const;

    void resized() override;

private:
    VelmoraAudioProcessor& processor;
    primitives::PageHeader header;
    FxRackSection voiceRack { "VOICE" };
    FxRackSection masterRack { "MASTER" };
    std::unique_ptr<MultibandDriveCard> multibandDrive;
    std::unique_ptr<ModFxCard> modFx;
    std::unique_ptr<PostEqCard> postEq;
    std::unique_ptr<DelayCard> delay;
    std::unique_ptr<ReverbCard> reverb;
    std::unique_ptr<BitCrushCard> bitCrush;
    std::unique_ptr<LimiterCard> limiter;
};

} // namespace velmora::ui::widgets
