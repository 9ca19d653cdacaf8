#include "kit/ComboBox.h"

namespace skelda::widgets
{

ComboBox::ComboBox() : juce::ComboBox (juce::String())
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ComboBox::~ComboBox()
{
    attachment.reset();
}

void ComboBox::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The new binding first, so the box never sits without one in between.
    auto next = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId, *this);
    attachment = std::move (next);
}

SurfaceState ComboBox::surfaceState()
{
    SurfaceState state;
    state.highlighted = isMouseOver (false);
    state.focused = hasKeyboardFocus (false);
    state.enabled = isEnabled();
    state.kind = SurfaceKind::menuChoice;
    state.component = this;
    return state;
}

void ComboBox::paint (juce::Graphics& g)
{
    paintSurfaceState (g, getLocalBounds().toFloat(), surfaceState());
    // The shown text is the framework's label child; only the empty prompt is
    // painted here, as the framework would.
    auto* label = getNumChildComponents() > 0 ? dynamic_cast<juce::Label*> (getChildComponent (0)) : nullptr;
    if (label != nullptr && getSelectedId() == 0 && getTextWhenNothingSelected().isNotEmpty() && label->getText().isEmpty())
        getLookAndFeel().drawComboBoxTextWhenNothingSelected (g, *this, *label);
}

} // namespace skelda::widgets
