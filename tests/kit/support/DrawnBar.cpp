/*
 * Reads a scrub field's bar back from one paint of it and drives the field by that picture.
 * drawnBar scans the recorded colour fills for the theme's exact track and thumb colours, taking
 * the track's rectangle and the round thumb's centre. expectTheBarFollowsThePointer aims synthetic
 * presses and drags at those drawn positions and compares the parameter with the pointer's place
 * on the track. The bar is read again after each value change, because the thumb moves with the
 * value.
 */
#include "kit/support/DrawnBar.h"

#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

#include <cmath>
#include <utility>

namespace skelda::widgets::test
{

DrawnBar drawnBar (ScrubField& field)
{
    const auto& theme = currentTheme();
    // The track must match exactly, including the 0.62 alpha it is painted with; a fill at any
    // other alpha is not taken as the track.
    const auto trackColour = theme.colour (ColourRole::borderSubtle).withAlpha (0.62f);
    const auto thumbColour = theme.colour (ColourRole::accentDisplay);

    DrawnBar bar;
    bar.vertical = field.getVariant() == 5;
    for (const auto& op : paintOnce (field).fills())
    {
        if (! op.isColour())
            continue;
        const auto b = op.bounds();
        // When several fills match, the last one drawn wins, for the track and for the thumb
        // alike.
        if (op.colour() == trackColour)
            bar.track = b;
        // The thumb is a circle 8 px across, 10 px while hovered or pressed.
        const auto round = std::abs (b.getWidth() - b.getHeight()) < 0.01f
                        && (std::abs (b.getWidth() - 8.0f) < 0.01f || std::abs (b.getWidth() - 10.0f) < 0.01f);
        if (op.colour() == thumbColour && round)
            bar.thumb = b.getCentre();
    }
    return bar;
}

void expectTheBarFollowsThePointer (ScrubField& field, juce::AudioProcessorParameter& parameter)
{
    // A press at the end, middle or start that failed to set the value would leave 0.3 behind,
    // which none of the expected values match.
    constexpr float startValue = 0.3f; // normalised, away from every point pressed
    GestureCounter gestures (parameter);
    SyntheticMouse mouse (field);
    const auto expectOneGesture = [&] (const char* what)
    {
        EXPECT_EQ (gestures.begins, 1) << what;
        EXPECT_EQ (gestures.ends, 1) << what;
        EXPECT_EQ (gestures.changesOutsideGesture, 0) << what;
    };

    for (const auto& [where, proportion] : { std::pair { "end", 1.0f }, std::pair { "middle", 0.5f }, std::pair { "start", 0.0f } })
    {
        parameter.setValueNotifyingHost (startValue);
        const auto bar = drawnBar (field);
        ASSERT_FALSE (bar.track.isEmpty());
        gestures.reset();
        mouse.click (bar.at (proportion));
        // The tolerance is one pixel's worth of the range: on a 200 px track, 1/200 = 0.005.
        EXPECT_NEAR (parameter.getValue(), proportion, 1.0f / bar.length()) << "a press at the track's " << where;
        expectOneGesture (where);
    }

    parameter.setValueNotifyingHost (startValue);
    const auto bar = drawnBar (field);
    ASSERT_TRUE (bar.thumb.has_value());
    const auto pixel = 1.0f / bar.length();
    gestures.reset();
    mouse.down (*bar.thumb);
    // A press on the thumb must not make the value jump to the pointer.
    EXPECT_NEAR (parameter.getValue(), startValue, pixel) << "a press on the thumb";

    // Towards the range's end, in steps.
    constexpr float distance = 20.0f;
    // Four 5 px steps, going up on a vertical bar because its values grow upwards.
    const auto step = bar.vertical ? juce::Point<float> (0.0f, -distance / 4.0f) : juce::Point<float> (distance / 4.0f, 0.0f);
    auto pointer = *bar.thumb;
    for (int i = 0; i < 4; ++i)
        mouse.drag (pointer += step);
    // On a 200 px track, a 20 px drag from 0.3 should give 0.3 + 20 × 0.005 = 0.4, within 0.005.
    EXPECT_NEAR (parameter.getValue(), startValue + distance * pixel, pixel) << "a drag of " << distance << " px";
    // A missing thumb becomes (0, 0), so the position checks fail instead of the access throwing.
    const auto thumb = drawnBar (field).thumb.value_or (juce::Point<float>());
    EXPECT_NEAR (thumb.x, pointer.x, 1.0f) << "the thumb under the pointer";
    EXPECT_NEAR (thumb.y, pointer.y, 1.0f) << "the thumb under the pointer";
    mouse.up (pointer);
    expectOneGesture ("press on the thumb and drag");
}

} // namespace skelda::widgets::test
