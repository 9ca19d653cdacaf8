#pragma once

// What a person types into a parameter's text entry and the value it must
// give, one row per case, for the host's parser and the editor's fields
// alike. Texts are UTF-8.

namespace velmora::test
{

struct TypedText
{
    const char* id;
    const char* text;
    float value;            // in the parameter's units
    bool holdsValue = true; // false: the host takes the default (value), an editor field keeps its value
};

inline constexpr bool noValue = false;

inline constexpr TypedText kTypedTexts[] {
    // Levels: "OFF" and minus infinity are the minimum, which silences a source
    // (the master output's, -60 dB, still plays).
    { "subLevel", "OFF", -120.0f },
    { "subLevel", "off", -120.0f },
    { "subLevel", "-inf", -120.0f },
    { "subLevel", "-inf dB", -120.0f },
    { "subLevel", "\xe2\x88\x92\xe2\x88\x9e", -120.0f },
    { "outputGain", "OFF", -60.0f },
    { "osc1Level", "-INF dB", -90.0f },
    { "osc2Level", "\xe2\x88\x92\xe2\x88\x9e dB", -90.0f },
    { "noiseLevel", "Off", -90.0f },
    { "outputGain", "-6,5 dB", -6.5f },
    { "outputGain", "-6.5", -6.5f },
    { "outputGain", "abc", -6.0f, noValue },
    { "outputGain", "nan", -6.0f, noValue },
    { "subLevel", "abc", -90.0f, noValue },
    // Times stored in seconds: a bare number is milliseconds, as shown below a second.
    { "ampAttack", "250", 0.25f },
    { "ampAttack", "250 ms", 0.25f },
    { "ampAttack", "0.5 s", 0.5f },
    { "ampAttack", "1,5 s", 1.5f },
    { "filterRelease", "2", 0.002f },
    { "osc2DcwDecay", "12,5", 0.0125f },
    { "glideTime", "100", 0.1f },
    { "glideTime", "0,25 s", 0.25f },
    { "ampDecay", "abc", 0.1f, noValue },
    // ... and so is a number before "k": a thousand milliseconds, not seconds.
    { "ampAttack", "1k", 1.0f },
    { "filterDecay", "2.5k", 2.5f },
    { "osc1DcwRelease", "0.5k", 0.5f },
    { "osc2DcwAttack", "1,5k", 1.5f },
    { "ampRelease", "1kms", 1.0f },
    { "ampAttack", "1 s", 1.0f },
    { "ampAttack", "1000", 1.0f },
    { "filterAttack", "3ks", 8.0f }, // a typed unit wins: 3000 s, held at the top
    // Times stored in milliseconds.
    { "delayTimeMs", "250", 250.0f },
    { "delayTimeMs", "0,5 s", 500.0f },
    { "reverbPredelayMs", "12,5 ms", 12.5f },
    { "limiterReleaseMs", "0.2 s", 200.0f },
    // A time's unit written out, in any letter case, with or without a space.
    { "ampAttack", "250 msec", 0.25f },
    { "filterDecay", "250 msecs", 0.25f },
    { "osc1DcwAttack", "250 milliseconds", 0.25f },
    { "osc2DcwRelease", "40 Millisecond", 0.04f },
    { "ampRelease", "1.5 seconds", 1.5f },
    { "filterAttack", "2SEC", 2.0f },
    { "osc1DcwDecay", "1 second", 1.0f },
    { "osc2DcwDecay", "0,5 secs", 0.5f },
    { "glideTime", "0.3 sec", 0.3f },
    { "delayTimeMs", "250 msec", 250.0f },
    { "delayTimeMs", "0.3 seconds", 300.0f },
    { "reverbPredelayMs", "50 msec", 50.0f },
    { "reverbPredelayMs", "50 MS", 50.0f },
    { "limiterReleaseMs", "0.1sec", 100.0f },
    { "ampRelease", "1k msec", 1.0f },
    // Any other word, or a unit of another kind, leaves the number bare: milliseconds.
    { "ampAttack", "45 deg", 0.045f },
    { "ampDecay", "45 foo", 0.045f },
    { "filterRelease", "250 Hz", 0.25f },
    { "osc1DcwRelease", "2.5 kHz", 0.0025f },
    { "osc2DcwAttack", "50%", 0.05f },
    { "ampAttack", "6 dB", 0.006f },
    { "glideTime", "100 foo", 0.1f },
    { "delayTimeMs", "300 bpm", 300.0f },
    { "reverbPredelayMs", "20 Hz", 20.0f },
    { "limiterReleaseMs", "120 foo", 120.0f },
    { "ampAttack", "ms", 0.005f, noValue },
    { "ampAttack", "1/4 sec", 0.005f, noValue },
    // Frequencies in hertz; a comma before three digits groups thousands.
    { "lfo1Rate", "0,5 Hz", 0.5f },
    { "filterCutoff", "2,500 Hz", 2500.0f },
    { "noiseHpf", "1,234.5 Hz", 1234.5f },
    { "noiseHpf", "440", 440.0f },
    { "filterCutoff", "abc", 20000.0f, noValue },
    // ... and in kilohertz.
    { "filterCutoff", "2,5 kHz", 2500.0f },
    { "delayTone", "12,5k", 12500.0f },
    // Per cent of a 0..1 or -1..1 range.
    { "character", "50,5%", 0.505f },
    { "character", "0,5", 0.5f },
    { "reverbMix", "35", 0.35f },
    { "mod1Target1Depth", "-12,5 %", -0.125f },
    // Semitones.
    { "osc1Semitone", "-7 st", -7.0f },
    { "subSemitone", "+12", 12.0f },
    { "filterEnvAmount", "-6,5 st", -6.5f },
    // Cents.
    { "osc2Detune", "-12,5 ct", -12.5f },
    { "osc1Fine", "12 cents", 12.0f },
    { "subFine", "-3,0 ct", -3.0f },
    { "lfoSyncBpm", "tempo", 120.0f, noValue },
    // Elsewhere a word behind the number is passed over.
    { "lfo1Phase", "45 deg", 45.0f },
    { "crushBits", "10 bits", 10.0f },
    // A fraction or a second number is no value, never its first number.
    { "lfo1Rate", "1/8", 1.0f, noValue },
    { "lfo1Rate", "3/8", 1.0f, noValue },
    { "delayTimeMs", "1/4", 250.0f, noValue },
    { "ampAttack", "1/4", 0.005f, noValue },
    { "filterCutoff", "2x3", 20000.0f, noValue },
};

} // namespace velmora::test
