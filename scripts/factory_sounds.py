"""The factory sounds as readable recipes.

Every recipe starts from the complete parameter layout at its defaults
(`layout_defaults`), then the house settings every factory sound shares
(`HOUSE`), then its own moves. A preset file therefore names all 365
parameters: loading it leaves nothing behind from the sound before.

Recipes are plain dicts of parameter IDs; choice parameters take their choice
text ("diode", "1/16", "s&h"). Three keys are not parameters:

  "routes"  matrix slots 2..8 in order: (source, mode, [(destination, depth), ...])
            (slot 1 stays velocity -> amp unless "velAmp" changes its depth)
  "macros"  the four macros: (name, [(destination, depth), ...]) each
  "pattern" the step pattern as 16 tokens: "." rest, a semitone offset from
            the root, suffix "a" accent, "t" tie into the next step
  "centre"  False where a detuned pair already sounds on the note and is not
            to be centred (see centre_detune)
"""

import math

# The complete parameter layout in processor order with each parameter's
# default, so that a recipe starting from it names every parameter.
WAVES = ["saw", "square", "pulse", "sinepulse", "halfsine", "ressaw", "restriangle", "restrapezoid", "pwm", "respulse"]
DIVISIONS = ["1/4", "1/4t", "1/8", "1/8t", "1/16", "1/16t", "1/32"]
SOURCES = ["off", "velocity", "key", "mod wheel", "aftertouch", "lfo 1", "dcw env osc 1", "dcw env osc 2",
           "filter env", "amp env", "note random", "smooth random", "beat phase", "macro 1", "macro 2", "macro 3",
           "macro 4"]
DESTS = ["off", "cutoff", "drive", "amp", "osc1 dcw", "osc2 dcw", "sub level", "pitch", "osc1 level", "osc2 level",
         "osc2 detune", "osc2 detune hz", "osc2 phase", "sub dcw", "resonance", "filter env", "drift", "lfo1 rate",
         "lfo1 depth", "output", "noise level", "osc1 pw", "osc2 pw", "pd morph", "reese beat", "reese spread",
         "phase mix", "phase notch", "feedback", "mbd low", "mbd mid", "mbd high", "modfx rate", "modfx depth",
         "eq notch hz", "osc1 dcw atk", "osc1 dcw dec", "osc1 dcw sus", "osc1 dcw rel", "osc2 dcw atk",
         "osc2 dcw dec", "osc2 dcw sus", "osc2 dcw rel", "amp atk", "amp dec", "amp sus", "amp rel", "filter atk",
         "filter dec", "filter sus", "filter rel", "macro 1", "macro 2", "macro 3", "macro 4", "osc1 semi",
         "osc1 fine", "osc2 semi", "osc2 fine"]
# The parameter behind a destination, for the macro assignments' names.
DEST_PARAMETER = {"cutoff": "filterCutoff", "drive": "drive", "osc1 dcw": "osc1DcwDepth", "osc2 dcw": "osc2DcwDepth",
                  "sub level": "subLevel", "osc1 level": "osc1Level", "osc2 level": "osc2Level",
                  "osc2 detune": "osc2Detune", "sub dcw": "subDcwDepth", "resonance": "filterReso",
                  "filter env": "filterEnvAmount", "drift": "oscDrift", "lfo1 rate": "lfo1Rate",
                  "lfo1 depth": "lfo1Depth", "output": "outputGain", "noise level": "noiseLevel",
                  "osc1 pw": "osc1PulseWidth", "osc2 pw": "osc2PulseWidth", "pd morph": "pdMorphAmount",
                  "reese beat": "reeseBeat", "reese spread": "reeseSpread", "phase mix": "phaseMix",
                  "feedback": "feedbackAmount", "mbd low": "mbdLowAmount", "mbd mid": "mbdMidAmount",
                  "mbd high": "mbdHighAmount", "modfx rate": "modFxRate", "modfx depth": "modFxDepth",
                  "eq notch hz": "postEqNotchHz", "osc2 detune hz": "osc2DetuneHz"}
OCTAVES = ["-2", "-1", "0", "+1", "+2"]
MBD_MODES = ["follow", "soft", "diode", "fold"]
CHOICES = {
    "osc1Wave": WAVES, "osc2Wave": WAVES, "subWave": WAVES, "detuneMode": ["ct", "hz"],
    "oscRelation": ["free", "linked", "clone"], "subMode": ["sine", "pd"], "subOctave": OCTAVES,
    "subRouting": ["drive blend", "clean post"], "noiseColour": ["white", "pink", "brown"], "mode": ["mix", "ring"],
    "driveMode": ["soft", "diode", "fold"], "drivePosition": ["pre filter", "post filter"],
    "feedbackPosition": ["pre drive", "post filter"], "filterModel": ["ladder", "diode", "state", "phase"],
    "ampEnvCurve": ["lin", "log", "exp"], "phaseMode": ["free", "1st", "per"], "stereoMode": ["wide", "mono"],
    "octave": OCTAVES, "lfo1Shape": ["sine", "tri", "sqr", "s&h"], "lfo1Sync": ["free", "sync"],
    "lfo1Retrig": ["free", "retrig"], "mbdLowMode": MBD_MODES, "mbdMidMode": MBD_MODES, "mbdHighMode": MBD_MODES,
    "modFxMode": ["chorus", "flanger", "phaser"], "delayPingPong": ["stereo", "ping-pong"],
    "crushDither": ["off", "tpdf"],
    "keyRoot": ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"],
    "keyScale": ["chromatic", "major", "minor", "harm minor", "dorian", "phrygian", "lydian", "mixolydian", "locrian",
                 "pent major", "pent minor", "blues"],
    "performMode": ["off", "sequencer", "arp"], "holdReleaseMode": ["stop", "finish loop", "latch"],
    "patternSyncDiv": DIVISIONS, "arpMode": ["up", "down", "up-down", "random", "as played"], "arpRate": DIVISIONS,
}
for _j in range(1, 9):
    CHOICES["mod%dSource" % _j] = SOURCES
    CHOICES["matrix%dMode" % _j] = ["up", "down", "bidir", "abs"]
    CHOICES["matrix%dCurve" % _j] = ["lin", "exp"]
    for _k in range(1, 9):
        CHOICES["mod%dTarget%dDest" % (_j, _k)] = DESTS
for _m in range(1, 5):
    for _t in range(1, 9):
        CHOICES["macro%dTarget%dDest" % (_m, _t)] = DESTS

FIXED = [
    ("osc1Wave", 0), ("osc1DcwDepth", 0), ("osc1DcwAttack", 0.005), ("osc1DcwDecay", 0.5), ("osc1DcwSustain", 0.8),
    ("osc1DcwRelease", 0.3), ("osc1Level", 0), ("osc1PulseWidth", 0.5), ("osc1Semitone", 0), ("osc1Fine", 0),
    ("syncOsc1", 0), ("osc2Wave", 0), ("osc2DcwDepth", 0), ("osc2DcwAttack", 0.005), ("osc2DcwDecay", 0.5),
    ("osc2DcwSustain", 0.8), ("osc2DcwRelease", 0.3), ("osc2Level", -90), ("osc2Detune", 0), ("osc2DetuneHz", 0),
    ("detuneMode", 0), ("osc2PhaseOffset", 0), ("osc2PulseWidth", 0.5), ("osc2Semitone", 0), ("osc2Fine", 0),
    ("syncOsc2", 0), ("oscRelation", 0), ("oscDrift", 0), ("subMode", 0), ("subWave", 0), ("subOctave", 1),
    ("subSemitone", 0), ("subFine", 0), ("subDcwDepth", 0), ("subLevel", -90), ("subDriveSend", 1), ("subRouting", 0),
    ("noiseLevel", -90), ("noiseColour", 0), ("noiseRouting", 0), ("noiseHpf", 20), ("mode", 0), ("driveMix", 1),
    ("drive", 0), ("velToDrive", 0), ("driveGain", 0), ("driveAutoMakeup", 0), ("driveMode", 0), ("drivePosition", 0),
    ("feedbackAmount", 0), ("feedbackTone", 2500), ("feedbackPosition", 0), ("filterEnabled", 1),
    ("filterCutoff", 20000), ("filterReso", 0), ("filterEnvAmount", 0), ("velToFilterEnv", 0), ("filterModel", 0),
    ("phaseMix", 0.5), ("phaseStereo", 0), ("phaseNotch", 1), ("filterAttack", 0.005), ("filterDecay", 0.5),
    ("filterSustain", 0.6), ("filterRelease", 0.3), ("ampAttack", 0.005), ("ampDecay", 0.1), ("ampSustain", 1),
    ("ampRelease", 0.2), ("velToAmpEnv", 0), ("ampEnvCurve", 0), ("glideTime", 0), ("legato", 0), ("phaseMode", 2),
    ("stereoMode", 1), ("stereoWidth", 0), ("octave", 2), ("reeseBeat", 0), ("reeseSpread", 0), ("reeseLock", 0),
    ("pdMorphAmount", 0), ("monoLowEnabled", 1), ("monoLowFreq", 120), ("outputGain", -6), ("lfo1Rate", 1),
    ("lfo1Depth", 0), ("lfo1Shape", 0), ("lfo1Sync", 0), ("lfoSyncBpm", 120), ("lfo1Phase", 0), ("lfo1Retrig", 0),
    ("mbdEnable", 0), ("mbdMix", 1), ("mbdLowAmount", 0), ("mbdMidAmount", 0), ("mbdHighAmount", 0),
    ("mbdLowCross", 200), ("mbdHighCross", 2200), ("mbdLowMode", 0), ("mbdMidMode", 0), ("mbdHighMode", 0),
    ("modFxEnable", 0), ("modFxMode", 0), ("modFxRate", 0.6), ("modFxDepth", 0.5), ("modFxFeedback", 0),
    ("modFxMix", 0.5), ("postEqEnable", 0), ("postEqTilt", 0), ("postEqNotchHz", 800), ("postEqNotchDepth", 0),
    ("delayEnable", 0), ("delayPingPong", 0), ("delayTimeMs", 250), ("delayFeedback", 0.4), ("delayTone", 6000),
    ("delayMix", 0.3), ("reverbEnable", 0), ("reverbPredelayMs", 10), ("reverbBandwidth", 0.7), ("reverbDecay", 0.6),
    ("reverbDamping", 0.4), ("reverbMix", 0.25), ("crushEnable", 0), ("crushBits", 12), ("crushRateHz", 22050),
    ("crushJitter", 0), ("crushDither", 0), ("crushMix", 0.5), ("keyRoot", 0), ("keyScale", 0), ("performMode", 0),
    ("holdReleaseMode", 0), ("seqRetrigger", 0), ("patternRoot", 60), ("patternSyncDiv", 4), ("arpMode", 0),
    ("arpRate", 4), ("arpOctaves", 1), ("arpGate", 0.5), ("arpSwing", 0),
]
assert len(FIXED) == 141
MACRO_TARGET_DEFAULTS = {
    1: [("drive", 0.35), ("filter env", 0.25), ("resonance", 0.18), ("mbd mid", 0.22)],
    2: [("drift", 0.4), ("lfo1 depth", 0.25), ("lfo1 rate", 0.2), ("modfx depth", 0.22)],
    3: [("cutoff", -0.4), ("sub level", 0.35), ("sub dcw", 0.2), ("mbd low", 0.22)],
    4: [("noise level", 0.55), ("cutoff", 0.18), ("osc1 dcw", 0.14), ("eq notch hz", 0.18)],
}


def layout_defaults():
    """Every parameter, in processor order, at its layout default."""
    out = list(FIXED)
    out += [("macro%dValue" % m, 0) for m in range(1, 5)]
    for j in range(1, 9):
        out += [("mod%dSource" % j, 1 if j == 1 else 0), ("matrix%dMode" % j, 0), ("matrix%dCurve" % j, 0)]
        for k in range(1, 9):
            first = j == 1 and k == 1
            out += [("mod%dTarget%dDest" % (j, k), 3 if first else 0), ("mod%dTarget%dDepth" % (j, k), 0.5 if first else 0)]
    for m in range(1, 5):
        for t in range(1, 9):
            dest, depth = MACRO_TARGET_DEFAULTS[m][t - 1] if t <= 4 else ("off", 0)
            out += [("macro%dTarget%dDest" % (m, t), DESTS.index(dest)), ("macro%dTarget%dDepth" % (m, t), depth)]
    out += [("limiterEnable", 1), ("limiterCeilingDb", -0.3), ("limiterReleaseMs", 80), ("character", 0.35)]
    assert len(out) == 365
    return out


def _skew(start, end):
    return math.log(0.5) / math.log((math.sqrt(start * end) - start) / (end - start))


def synced(division):
    """The lfo1Rate value that picks a tempo division when the LFO is synced."""
    rows = ["1/1", "1/2", "1/3", "1/4", "1/6", "1/8", "1/12", "1/16", "1/24", "1/32"]
    proportion = rows.index(division) / 9.0
    return round(0.05 + 19.95 * proportion ** (1.0 / _skew(0.05, 20.0)), 4)


# Shared by every factory sound: character named (a file without it would
# get 0 anyway), a limiter ceiling under -1 dBFS, velocity on level.
HOUSE = {"character": 0.0, "limiterCeilingDb": -1.0, "mod1Target1Depth": 0.4, "ampRelease": 0.18,
         "osc1DcwDepth": 1.0}

DEFAULT_MACROS = [("GROW", [("drive", 0.35), ("filter env", 0.25), ("resonance", 0.18), ("mbd mid", 0.22)]),
                  ("MOTION", [("drift", 0.4), ("lfo1 depth", 0.25), ("lfo1 rate", 0.2), ("modfx depth", 0.22)]),
                  ("WEIGHT", [("cutoff", -0.4), ("sub level", 0.35), ("sub dcw", 0.2), ("mbd low", 0.22)]),
                  ("AIR", [("noise level", 0.55), ("cutoff", 0.18), ("osc1 dcw", 0.14), ("eq notch hz", 0.18)])]
ACID_MACROS = [("CUTOFF", [("cutoff", 0.5)]), ("RESO", [("resonance", 0.3)]),
               ("ENV MOD", [("filter env", 0.4)]), ("DIRT", [("drive", 0.5), ("mbd mid", 0.3)])]
PAD_MACROS = [("BLOOM", [("amp atk", -0.5), ("cutoff", 0.3)]), ("MOTION", [("drift", 0.5), ("modfx depth", 0.4)]),
              ("DARK", [("cutoff", -0.5)]), ("AIR", [("noise level", 0.5), ("osc2 dcw", 0.3)])]
PLUCK_MACROS = [("TONE", [("osc1 dcw", 0.4), ("cutoff", 0.3)]), ("DECAY", [("amp dec", 0.5), ("osc1 dcw dec", 0.5)]),
                ("BODY", [("sub level", 0.4), ("osc2 level", 0.3)]), ("BREATH", [("noise level", 0.3)])]
LEAD_MACROS = [("BITE", [("cutoff", 0.4), ("drive", 0.3)]), ("VIBRATO", [("lfo1 depth", 0.6)]),
               ("WIDTH", [("osc2 detune", 0.3), ("modfx depth", 0.4)]), ("AIR", [("noise level", 0.4)])]
WOBBLE_MACROS = [("WOBBLE", [("lfo1 depth", 0.6)]), ("SPEED", [("lfo1 rate", 0.3)]),
                 ("GRIT", [("drive", 0.5), ("mbd mid", 0.4)]), ("WEIGHT", [("sub level", 0.4), ("cutoff", -0.3)])]
REESE_MACROS = [("GROW", [("drive", 0.35), ("resonance", 0.2)]), ("BEAT", [("reese beat", 0.3), ("drift", 0.4)]),
                ("WEIGHT", [("cutoff", -0.4), ("sub level", 0.35)]), ("SPREAD", [("reese spread", 0.6), ("osc2 detune", 0.2)])]
PERC_MACROS = [("PITCH", [("osc1 semi", 0.5)]), ("SNAP", [("osc1 dcw", 0.5), ("amp dec", -0.4)]),
               ("TONE", [("cutoff", 0.4)]), ("NOISE", [("noise level", 0.5)])]
FX_MACROS = [("SWEEP", [("filter env", 0.5)]), ("CHAOS", [("lfo1 depth", 0.6), ("lfo1 rate", 0.3)]),
             ("DARK", [("cutoff", -0.5)]), ("NOISE", [("noise level", 0.6)])]


# Building blocks --------------------------------------------------------------

def amp(a, d, s, r, curve="lin"):
    return {"ampAttack": a, "ampDecay": d, "ampSustain": s, "ampRelease": r, "ampEnvCurve": curve}


def fenv(amount, a, d, s, r=0.3, vel=0.0):
    return {"filterEnvAmount": amount, "filterAttack": a, "filterDecay": d, "filterSustain": s,
            "filterRelease": r, "velToFilterEnv": vel}


def dcw1(depth, a=0.005, d=0.5, s=0.8, r=0.3):
    return {"osc1DcwDepth": depth, "osc1DcwAttack": a, "osc1DcwDecay": d, "osc1DcwSustain": s, "osc1DcwRelease": r}


def dcw2(depth, a=0.005, d=0.5, s=0.8, r=0.3):
    return {"osc2DcwDepth": depth, "osc2DcwAttack": a, "osc2DcwDecay": d, "osc2DcwSustain": s, "osc2DcwRelease": r}


def osc2(wave, level, detune=0, semi=0, fine=0):
    return {"osc2Wave": wave, "osc2Level": level, "osc2Detune": detune, "osc2Semitone": semi, "osc2Fine": fine}


def sub(level, octave="-1", wave="saw", mode="sine", routing="drive blend"):
    return {"subLevel": level, "subOctave": octave, "subWave": wave, "subMode": mode, "subRouting": routing}


def noise(level, colour="white", hpf=20, routing=0.0):
    return {"noiseLevel": level, "noiseColour": colour, "noiseHpf": hpf, "noiseRouting": routing}


def filt(model, cutoff, reso=0.0):
    return {"filterModel": model, "filterCutoff": cutoff, "filterReso": reso}


def drive(amount, mode="soft", position="pre filter", makeup=1):
    return {"drive": amount, "driveMode": mode, "drivePosition": position, "driveAutoMakeup": makeup}


def lfo(rate, depth=1.0, shape="sine", sync=None, retrig="free"):
    out = {"lfo1Rate": rate, "lfo1Depth": depth, "lfo1Shape": shape, "lfo1Sync": "free", "lfo1Retrig": retrig}
    if sync is not None:
        out.update({"lfo1Rate": synced(sync), "lfo1Sync": "sync"})
    return out


def wide(width=0.8, low=120):
    return {"stereoMode": "wide", "stereoWidth": width, "monoLowEnabled": 1, "monoLowFreq": low}


def chorus(depth=0.5, mix=0.4, rate=0.6, mode="chorus", feedback=0.0):
    return {"modFxEnable": 1, "modFxMode": mode, "modFxRate": rate, "modFxDepth": depth, "modFxMix": mix,
            "modFxFeedback": feedback}


def delay(ms, feedback=0.4, mix=0.25, pingpong=True, tone=5000):
    return {"delayEnable": 1, "delayTimeMs": ms, "delayFeedback": feedback, "delayMix": mix,
            "delayPingPong": "ping-pong" if pingpong else "stereo", "delayTone": tone}


def reverb(decay=0.7, mix=0.25, predelay=20, damping=0.4):
    return {"reverbEnable": 1, "reverbDecay": decay, "reverbMix": mix, "reverbPredelayMs": predelay,
            "reverbDamping": damping}


def crush(bits, rate, mix=0.5, jitter=0.0):
    return {"crushEnable": 1, "crushBits": bits, "crushRateHz": rate, "crushMix": mix, "crushJitter": jitter}


def mbd(low, mid, high, mode="follow"):
    return {"mbdEnable": 1, "mbdLowAmount": low, "mbdMidAmount": mid, "mbdHighAmount": high,
            "mbdLowMode": mode, "mbdMidMode": mode, "mbdHighMode": mode}


def eq(tilt=0.0, notch=800, depth=0.0):
    return {"postEqEnable": 1, "postEqTilt": tilt, "postEqNotchHz": notch, "postEqNotchDepth": depth}


def reese(detune, beat=0.0, spread=0.0, wave="saw", level=0):
    return {"osc2Wave": wave, "osc2Level": level, "osc2Detune": detune, "reeseBeat": beat, "reeseSpread": spread}


def body(level):
    """A sine on the note itself after the drive and filter: the fundamental a
    bass keeps under a folded, resonant or bright tone."""
    return {"subLevel": level, "subOctave": "0", "subMode": "sine", "subRouting": "clean post"}


def R(*parts, **extra):
    out = {}
    for part in parts:
        out.update(part)
    out.update(extra)
    return out


def pitch_env(semitones, source="filter env"):
    """A route that lifts the pitch by `semitones` at the envelope's peak (negative: lowers it)."""
    return (source, "up", [("pitch", semitones / 48.0)])


VIBRATO = lambda depth_semitones: ("lfo 1", "bidir", [("pitch", depth_semitones / 48.0)])

BASS = {"octave": "0"}
# An electric-piano tine: a soft half-sine body and a bell an octave up whose
# brightness and level come with velocity.
TINE = R(osc1Wave="halfsine", **dcw1(0.4, 0.002, 1.5, 0.1), **osc2("restriangle", -16, 0, 12, 3),
         **dcw2(0.15, 0.001, 0.15, 0.0))
TINE_BELL = ("velocity", "up", [("osc2 dcw", 0.85), ("osc2 level", 0.15)])
# Performance tempo: no host tempo offline, so the LFO sync tempo is the clock.
SEQ = {"performMode": "sequencer", "patternRoot": 48, "holdReleaseMode": "stop"}
ARP = {"performMode": "arp", "holdReleaseMode": "stop"}

RECIPES = {
    # INIT ----------------------------------------------------------------------
    "init shape": R(dcw1(1.0, 0.005, 0.4, 0.2, 0.3)),
    "init reese": R(reese(18), dcw1(0.7), dcw2(0.7)),
    "init sub": R(dcw1(0.3), sub(-6), osc1Level=-18),
    "init morph lab": R(dcw1(0.5), dcw2(0.5), osc2("restriangle", -6), pdMorphAmount=0.5,
                        macros=[("MORPH", [("pd morph", 0.5)]), ("DCW 1", [("osc1 dcw", 0.5)]),
                                ("DCW 2", [("osc2 dcw", 0.5)]), ("DETUNE", [("osc2 detune", 0.25)])]),
    "init performance canvas": R(SEQ, dcw1(0.6), amp(0.005, 0.2, 0.6, 0.1), lfoSyncBpm=120,
                                 pattern="0 . . . 0 . . . 0 . . . 0 . . ."),

    # BASS · REESE ---------------------------------------------------------------
    "warm twin drift": R(BASS, reese(14, 0.8, 0.3), dcw1(0.9), dcw2(0.9), filt("ladder", 700, 0.15), sub(-10),
                         drive(3), oscDrift=0.35, macros=REESE_MACROS),
    "crate dust loop": R(BASS, osc1Wave="square", **reese(10, wave="saw", level=-2), **dcw1(0.6), **filt("ladder", 1200, 0.1),
                         **crush(10, 16000, 0.5), **noise(-34, "pink", 400), **eq(-3), macros=REESE_MACROS),
    "vowel furnace": R(BASS, osc1Wave="ressaw", **reese(12, wave="restrapezoid"), **dcw1(0.8), **dcw2(0.8),
                       **filt("state", 600, 0.55), **drive(8), **lfo(0.3, 1.0, "tri"), **body(-4),
                       routes=[("lfo 1", "bidir", [("cutoff", 0.12)]), ("mod wheel", "up", [("cutoff", 0.35)])],
                       macros=[("MOUTH", [("cutoff", 0.4)]), ("BEAT", [("reese beat", 0.3)]),
                               ("GROWL", [("drive", 0.4), ("resonance", 0.2)]), ("SPEED", [("lfo1 rate", 0.3)])]),
    "chrome throat": R(BASS, osc1Wave="ressaw", **reese(25, 1.5), **dcw1(1.0), **dcw2(0.7), **drive(10, "fold"),
                       **filt("state", 1800, 0.4), feedbackAmount=0.2, **body(-3), macros=REESE_MACROS),
    "folded glass bass": R(BASS, osc1Wave="restriangle", **reese(20, wave="restriangle"), **drive(6, "fold"),
                           **filt("ladder", 2200, 0.1), **eq(-1), **body(-2), macros=REESE_MACROS),
    "iron corridor": R(BASS, **reese(12, 0.5), **dcw1(0.8), **filt("ladder", 350, 0.15), **drive(8), **sub(-8),
                       **lfo(0.15), routes=[("lfo 1", "bidir", [("cutoff", 0.15)])], macros=REESE_MACROS),
    "split foundation": R(BASS, **reese(30, 0.0, 0.6), **dcw1(0.9), **dcw2(0.9), **sub(-4, routing="clean post"),
                          **wide(0.9, 150), **filt("ladder", 2500, 0.1), macros=REESE_MACROS),
    "concrete mouth": R(BASS, osc1Wave="pulse", **reese(16, 2.0, wave="ressaw"), **drive(16, "fold"),
                        feedbackAmount=0.45, **filt("diode", 650, 0.55), **mbd(0, 8, 0), **eq(-3), **body(-1),
                        macros=REESE_MACROS),

    # BASS · SUB -----------------------------------------------------------------
    "dub glacier": R(BASS, dcw1(0.0), sub(-6), filt("ladder", 200, 0.1), fenv(18, 0.8, 2.0, 0.3, 1.5),
                     amp(0.01, 0.5, 1.0, 2.0), delay(375, 0.45, 0.15),
                     macros=[("BLOOM", [("filter env", 0.4)]), ("MOTION", [("drift", 0.4)]),
                             ("WEIGHT", [("cutoff", -0.4), ("sub level", 0.35)]), ("AIR", [("noise level", 0.55)])]),
    "eight oh eight": R(BASS, dcw1(0.0), fenv(0, 0.001, 0.08, 0.0, 0.1), amp(0.001, 1.6, 0.0, 1.2, "exp"),
                        drive(3), routes=[pitch_env(12)], macros=PERC_MACROS),
    "dub melodic round": R(BASS, osc1Wave="halfsine", **dcw1(0.3), **sub(-8), **filt("ladder", 600, 0.1)),
    "sub drone": R(BASS, osc1Wave="restriangle", **dcw1(0.2), osc1Level=-20, **sub(-4), **amp(0.3, 0.5, 1.0, 1.5),
                   **lfo(0.2), routes=[("lfo 1", "bidir", [("sub level", 0.1), ("cutoff", 0.1)])],
                   **filt("ladder", 900)),
    "cinema sub bloom": R(BASS, dcw1(0.2), sub(-3), filt("ladder", 150, 0.1), fenv(24, 0.8, 2.0, 0.5),
                          amp(0.6, 1.0, 1.0, 1.5), reverb(0.5, 0.2), osc1Level=-14),
    "dub techno floor": R(BASS, dcw1(0.15), filt("ladder", 300), amp(0.002, 0.25, 0.15, 0.12), delay(375, 0.5, 0.2)),
    "grime weight sub": R(BASS, osc1Wave="square", **dcw1(0.35), **sub(-6), **drive(6), **filt("ladder", 500)),
    "ambient pressure sub": R(BASS, dcw1(0.0), osc2("halfsine", -12), amp(0.25, 0.5, 1.0, 2.5),
                              reverb(0.8, 0.15), filt("ladder", 700), macros=PAD_MACROS),

    # BASS · MID -----------------------------------------------------------------
    "rave supersaw": R(BASS, reese(22, 0.0, 0.5), dcw2(1.0), drive(4), filt("ladder", 6000), chorus(0.6, 0.4),
                       wide(0.7, 300)),
    "garage pluck": R(BASS, osc1Wave="square", **dcw1(1.0, 0.002, 0.2, 0.3), **amp(0.002, 0.25, 0.0, 0.1),
                      **filt("ladder", 220, 0.3), **fenv(40, 0.002, 0.15, 0.0, vel=1.0), macros=PLUCK_MACROS),
    "house filtered pump": R(BASS, filt("ladder", 400, 0.35), fenv(28, 0.002, 0.25, 0.2), amp(0.002, 0.3, 0.8, 0.12)),
    "stacked siren low": R(BASS, osc1Wave="pwm", **osc2("saw", 0, 25), **dcw2(1.0), glideTime=0.12, legato=1,
                           **fenv(0, 0.001, 0.25, 0.0), **chorus(0.7, 0.5), **lfo(5.0),
                           routes=[pitch_env(-2.5), ("lfo 1", "bidir", [("osc1 pw", 0.3)])], **wide(0.6, 300),
                           centre=False),  # the square-edged pwm outweighs the detuned saw: it sounds on the note
    "rubber funk mid": R(BASS, osc1Wave="sinepulse", **dcw1(1.0, 0.002, 0.12, 0.3), **filt("state", 900, 0.3),
                         **fenv(20, 0.002, 0.1, 0.1), glideTime=0.04),
    "garage skip bass": R(BASS, osc1Wave="halfsine", **dcw1(0.8, 0.002, 0.08, 0.2), **amp(0.002, 0.12, 0.0, 0.06),
                          **sub(-10), osc1Fine=-5),  # the closing DCW lifts the short note's pitch
    "synthwave round robin": R(BASS, reese(6), dcw1(0.7), dcw2(0.7), filt("ladder", 900, 0.15),
                               fenv(12, 0.005, 0.3, 0.3), chorus(0.3, 0.25)),
    "acid garage organ": R(BASS, osc1Wave="square", **osc2("square", -6, 0, 12), **dcw2(0.8),
                           **filt("diode", 1500, 0.45)),
    "idm square elastic": R(BASS, osc1Wave="pulse", osc1PulseWidth=0.3, **fenv(0, 0.001, 0.06, 0.0),
                            **amp(0.002, 0.3, 0.4, 0.1), routes=[pitch_env(4)]),

    # BASS · MOTION --------------------------------------------------------------
    "clocked undercurrent": R(BASS, osc2("square", -3, 8), dcw2(1.0), filt("ladder", 400, 0.45), drive(6),
                              lfo(0, 1.0, "sine", "1/8", "retrig"), routes=[("lfo 1", "up", [("cutoff", 0.55)])],
                              macros=WOBBLE_MACROS),
    "clockstep glitch": R(BASS, osc1Wave="ressaw", **filt("ladder", 600, 0.3), **lfo(0, 1.0, "s&h", "1/16"),
                          routes=[("lfo 1", "bidir", [("cutoff", 0.4), ("osc1 dcw", 0.3)])], macros=WOBBLE_MACROS),
    "chip sid pulse": R(BASS, osc1Wave="pulse", **lfo(3.0, 1.0, "tri"), routes=[("lfo 1", "bidir", [("osc1 pw", 0.7)])],
                        **crush(8, 22050, 0.6), macros=WOBBLE_MACROS),
    "industrial fold": R(BASS, drive(10, "fold"), filt("state", 2500, 0.2), lfo(0.7, 1.0, "tri"), body(-4),
                         routes=[("lfo 1", "up", [("drive", 0.4)])], macros=WOBBLE_MACROS),
    "swarm wobble": R(BASS, reese(35, 1.0), dcw2(1.0), oscDrift=0.5, **filt("ladder", 500, 0.35), **lfo(6.0, 1.0, "tri"),
                      routes=[("lfo 1", "up", [("cutoff", 0.35)])], macros=WOBBLE_MACROS),
    "jungle wheel wobble": R(BASS, reese(8), dcw2(0.8), filt("ladder", 700, 0.4), lfo(4.0, 0.0),
                             routes=[("lfo 1", "up", [("cutoff", 0.5)]), ("mod wheel", "up", [("lfo1 depth", 1.0)])],
                             macros=WOBBLE_MACROS),
    "breakcore motor": R(BASS, osc1Wave="square", **filt("ladder", 500, 0.3), **drive(8), **lfo(12.0, 1.0, "sqr"),
                         routes=[("lfo 1", "up", [("cutoff", 0.4)])], macros=WOBBLE_MACROS),
    "dubstep pressure valve": R(BASS, reese(10), dcw2(1.0), filt("ladder", 130, 0.45), drive(8),
                                lfo(0, 1.0, "sine", "1/2", "retrig"), routes=[("lfo 1", "up", [("cutoff", 0.7)])],
                                lfoSyncBpm=140, **body(-6), macros=WOBBLE_MACROS),
    "industrial piston": R(BASS, osc1Wave="restrapezoid", **filt("state", 400, 0.3), **noise(-24, "white", 1000), **body(-2),
                           **lfo(4.0, 1.0, "sqr", None, "retrig"), drive=6,
                           routes=[("lfo 1", "up", [("cutoff", 0.5), ("noise level", 0.3)])], macros=WOBBLE_MACROS),

    # BASS · RESONANT ------------------------------------------------------------
    "acid diode squelch": R(BASS, filt("diode", 220, 0.82), fenv(44, 0.002, 0.18, 0.0, vel=1.0), drive(6),
                            amp(0.002, 0.3, 0.7, 0.1), glideTime=0.06, driveGain=4, macros=ACID_MACROS),
    "acid phase scream": R(BASS, filt("phase", 900, 0.9), fenv(30, 0.002, 0.4, 0.1), phaseMix=0.8,
                           **drive(10, "soft", "post filter"), macros=ACID_MACROS),
    "diode vowel bark": R(BASS, osc1Wave="square", **filt("diode", 500, 0.7), **fenv(24, 0.002, 0.09, 0.0),
                          **amp(0.002, 0.2, 0.2, 0.1), **eq(0, 1200, 0.6), driveGain=5, macros=ACID_MACROS),
    "warehouse acid stab": R(BASS, osc2("ressaw", -4), dcw2(1.0), filt("diode", 700, 0.75), fenv(30, 0.002, 0.12, 0.0),
                             amp(0.002, 0.22, 0.0, 0.1), drive(12, "diode"), reverb(0.5, 0.06), macros=ACID_MACROS),
    "detroit reso pulse": R(BASS, osc1Wave="pulse", osc1PulseWidth=0.35, **filt("ladder", 600, 0.7),
                            **fenv(20, 0.002, 0.35, 0.3), **delay(188, 0.3, 0.15), macros=ACID_MACROS),
    "303 shadow slide": R(BASS, filt("diode", 420, 0.85), fenv(26, 0.002, 0.25, 0.1), glideTime=0.12, legato=1,
                          **eq(-2), macros=ACID_MACROS),
    "resonant broken speaker": R(BASS, filt("state", 1400, 0.8), feedbackAmount=0.5, feedbackPosition="post filter",
                                 **crush(6, 8000, 0.5), **drive(14, "diode"), macros=ACID_MACROS,
                                 driveGain=-6),  # the crusher clips at full scale, and the diode's clipped side left DC

    # LEADS ----------------------------------------------------------------------
    "widescreen lead": R(reese(12), dcw2(1.0), wide(1.0), chorus(0.6, 0.5), delay(375, 0.35, 0.25),
                         filt("ladder", 6000), glideTime=0.05, macros=LEAD_MACROS),
    "ladder solo": R(filt("ladder", 2200, 0.35), fenv(12, 0.005, 0.5, 0.5), glideTime=0.08, legato=1,
                     **lfo(5.5, 1.0), routes=[VIBRATO(0.2)], macros=LEAD_MACROS),
    "sync sweep": R(osc1Level=-12, **osc2("saw", 0, 0, 0), **dcw2(1.0), syncOsc2=1, **fenv(0, 0.005, 0.6, 0.2),
                    routes=[("filter env", "up", [("osc2 semi", 1.0)])], macros=LEAD_MACROS),
    "whistle flute": R(dcw1(0.0), noise(-28, "white", 2000), amp(0.06, 0.3, 0.9, 0.2), lfo(5.0, 1.0),
                       routes=[VIBRATO(0.15)], **reverb(0.5, 0.2), macros=LEAD_MACROS),
    "brass lead": R(reese(6), dcw2(1.0), filt("ladder", 800, 0.1), fenv(30, 0.08, 0.6, 0.5), amp(0.04, 0.3, 0.9, 0.2),
                    macros=LEAD_MACROS),
    "hoover lead high": R(osc1Wave="pwm", **osc2("saw", 0, 25), **dcw2(1.0), octave="+1", glideTime=0.15, legato=1,
                          **fenv(0, 0.001, 0.3, 0.0), **chorus(0.8, 0.5), **lfo(4.5),
                          routes=[pitch_env(-3), ("lfo 1", "bidir", [("osc1 pw", 0.3)])], macros=LEAD_MACROS),
    "pd resonant": R(osc1Wave="ressaw", **dcw1(1.0, 0.005, 0.8, 0.2, 0.4), **delay(250, 0.3, 0.15), macros=LEAD_MACROS),
    "acid lead 303": R(filt("diode", 900, 0.8), fenv(24, 0.002, 0.2, 0.1), drive(4), glideTime=0.05,
                       macros=ACID_MACROS),
    "cosmo pd": R(osc1Wave="restrapezoid", **dcw1(0.6), **osc2("restriangle", -10, 0, 7), **dcw2(0.8),
                  **filt("ladder", 1700, 0.15), driveGain=4, **eq(-2), **delay(500, 0.5, 0.3), **lfo(0.3),
                  routes=[("lfo 1", "bidir", [("osc1 dcw", 0.3)])], macros=LEAD_MACROS),
    "harmonica pd": R(osc1Wave="pulse", osc1PulseWidth=0.3, **dcw1(0.6), **amp(0.03, 0.2, 0.9, 0.15),
                      **filt("state", 2500, 0.3), **lfo(5.5), routes=[VIBRATO(0.15)], macros=LEAD_MACROS),
    "chip lead": R(osc1Wave="square", **amp(0.002, 0.2, 0.8, 0.08), **lfo(7.0), routes=[VIBRATO(0.3)],
                   **crush(8, 22050, 0.4), macros=LEAD_MACROS),
    "theremin glide": R(dcw1(0.0), glideTime=0.4, legato=1, **amp(0.08, 0.2, 1.0, 0.4), **lfo(6.0),
                        routes=[VIBRATO(0.3)], **reverb(0.6, 0.2), macros=LEAD_MACROS),
    "glass unison lead": R(osc1Wave="restriangle", **dcw1(0.9), **osc2("restriangle", -3, 8, 12), **dcw2(0.9),
                           **wide(0.8), **delay(300, 0.3, 0.2), macros=LEAD_MACROS),
    "grime whistle lead": R(osc1Wave="pulse", osc1PulseWidth=0.12, octave="+1", **filt("ladder", 3000),
                            glideTime=0.03, macros=LEAD_MACROS),
    "synthwave neon lead": R(osc1Wave="pulse", osc1PulseWidth=0.4, **osc2("saw", -9, 0, 12), **dcw2(1.0),
                             **filt("ladder", 2600, 0.3), **fenv(14, 0.003, 0.25, 0.3), glideTime=0.03,
                             **lfo(5.5, 0.0), routes=[("mod wheel", "up", [("lfo1 depth", 1.0)]), VIBRATO(0.25)],
                             **delay(375, 0.35, 0.3), **reverb(0.6, 0.2), macros=LEAD_MACROS),
    "acid reed runner": R(osc1Wave="pulse", osc1PulseWidth=0.35, **filt("diode", 1500, 0.6), **fenv(18, 0.002, 0.1, 0.2),
                          glideTime=0.04, macros=ACID_MACROS),

    # PLUCKS ---------------------------------------------------------------------
    "tine ep": R(TINE, **amp(0.002, 2.5, 0.0, 0.4, "exp"), **chorus(0.3, 0.25), routes=[TINE_BELL],
                 macros=PLUCK_MACROS),
    "ring ep metallic": R(osc1Wave="halfsine", mode="ring", **osc2("restriangle", 0, 0, 19), **dcw2(0.5),
                          **amp(0.002, 1.5, 0.0, 0.3, "exp"), macros=PLUCK_MACROS),
    "vibraphone": R(dcw1(0.2), osc2("saw", -18, 0, 24), amp(0.002, 2.5, 0.0, 0.5, "exp"), lfo(5.0),
                    routes=[("lfo 1", "bidir", [("output", 0.1)])], **reverb(0.6, 0.2), macros=PLUCK_MACROS),
    "harpsichord": R(dcw1(1.0, 0.001, 0.4, 0.0), osc2("pulse", -6, 0, 12), dcw2(1.0, 0.001, 0.3, 0.0),
                     amp(0.001, 0.9, 0.0, 0.2, "exp"), filt("ladder", 8000), eq(3), macros=PLUCK_MACROS),
    "marimba wood": R(osc1Wave="restriangle", **dcw1(1.0, 0.001, 0.05, 0.0), **osc2("halfsine", -14, 0, 24),
                      **amp(0.001, 0.35, 0.0, 0.15, "exp"), **filt("state", 2000), macros=PLUCK_MACROS),
    "kalimba pd": R(osc1Wave="sinepulse", **dcw1(0.8, 0.001, 0.03, 0.0), **osc2("saw", -20, 0, 24, 18),
                    **amp(0.001, 0.6, 0.0, 0.3, "exp"), macros=PLUCK_MACROS),
    "plucked guitar pd": R(dcw1(1.0, 0.001, 0.35, 0.0), amp(0.001, 1.2, 0.0, 0.25, "exp"), filt("ladder", 3000, 0.1),
                           fenv(12, 0.001, 0.3, 0.0), macros=PLUCK_MACROS),
    "synth clav": R(osc1Wave="pulse", osc1PulseWidth=0.25, **filt("state", 900, 0.5), **fenv(30, 0.001, 0.08, 0.0),
                    **amp(0.001, 0.25, 0.0, 0.08), macros=PLUCK_MACROS),
    "low mallet": R(osc1Wave="halfsine", octave="-1", **dcw1(1.0, 0.001, 0.08, 0.0),
                    **amp(0.001, 0.8, 0.0, 0.3, "exp"), **sub(-14), macros=PLUCK_MACROS),
    "cosmic bell": R(mode="ring", **dcw1(0.6), **osc2("saw", 0, 0, 7, 12), **amp(0.002, 3.0, 0.0, 2.0, "exp"),
                     **reverb(0.75, 0.2), **delay(450, 0.4, 0.15, pingpong=False), macros=PLUCK_MACROS),
    "digital harp": R(osc1Wave="restrapezoid", **dcw1(1.0, 0.001, 0.2, 0.1), **amp(0.001, 1.0, 0.0, 0.3, "exp"),
                      **delay(250, 0.4, 0.25), macros=PLUCK_MACROS),
    "idm gamelan pluck": R(mode="ring", **dcw1(0.7), **osc2("sinepulse", 0, 0, 5, 33), **amp(0.001, 0.7, 0.0, 0.3, "exp"),
                           **crush(12, 24000, 0.3), macros=PLUCK_MACROS),
    "garage chord pluck": R(osc2("saw", -2, 0, 7), dcw2(1.0), filt("ladder", 1500, 0.2), fenv(24, 0.001, 0.12, 0.0),
                            amp(0.001, 0.18, 0.0, 0.08), macros=PLUCK_MACROS),
    "dub stab key": R(osc1Wave="square", **osc2("square", -4, 0, 7), **filt("state", 1200, 0.3),
                      **amp(0.001, 0.2, 0.0, 0.1), **delay(375, 0.55, 0.35), **reverb(0.6, 0.15), macros=PLUCK_MACROS),

    # TEXTURES · PADS ------------------------------------------------------------
    "pwm sequencer": R(osc1Wave="pwm", **lfo(0.5), routes=[("lfo 1", "bidir", [("osc1 pw", 0.6)])],
                       **amp(0.01, 0.4, 0.5, 0.3), **filt("ladder", 3000, 0.2), macros=PAD_MACROS),
    "tape warble": R(dcw1(0.4), osc2("halfsine", -4, 8), oscDrift=0.3, **chorus(0.9, 0.5, 0.5), **lfo(0.7),
                     routes=[VIBRATO(0.12)], **crush(12, 22050, 0.2), **eq(-4), **amp(0.3, 0.5, 1.0, 1.2),
                     macros=PAD_MACROS),
    "horror ringmod": R(mode="ring", **osc2("saw", 0, 0, 1, 37), **dcw2(0.6), **lfo(0.2),
                        routes=[("lfo 1", "bidir", [("osc2 fine", 1.0)])], **reverb(0.8, 0.2),
                        **amp(0.3, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "pure drone": R(dcw1(0.0), osc2("restriangle", -14, 0, 12), dcw2(0.3), lfo(0.1),
                    routes=[("lfo 1", "bidir", [("osc2 dcw", 0.3)])], **amp(0.4, 0.5, 1.0, 2.0), **reverb(0.7, 0.2),
                    macros=PAD_MACROS),
    "scifi dcw morph": R(osc1Wave="ressaw", **dcw1(0.5), **lfo(0.25, 1.0, "tri"),
                         routes=[("lfo 1", "bidir", [("osc1 dcw", 0.5), ("pd morph", 0.5)])],
                         **chorus(0.6, 0.4, 0.3, "phaser", 0.4), **amp(0.3, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "choir pd": R(osc1Wave="restrapezoid", **reese(10, wave="respulse", level=-3), **dcw1(0.6), **dcw2(0.6),
                  **filt("state", 1500, 0.3), **eq(0, 2500, 0.5), **chorus(0.5, 0.4), **amp(0.4, 0.5, 1.0, 1.5),
                  macros=PAD_MACROS),
    "wide stereo drone": R(reese(20, 0.0, 0.8), dcw1(0.7), dcw2(0.7), wide(1.0), reverb(0.9, 0.45),
                           filt("ladder", 1200), amp(0.4, 0.5, 1.0, 2.0), macros=PAD_MACROS),
    "glass crystal": R(osc1Wave="restriangle", **osc2("restriangle", -8, 0, 24), **dcw2(1.0),
                       **delay(333, 0.55, 0.3), **reverb(0.7, 0.3), **eq(4), **amp(0.05, 0.5, 0.8, 1.5),
                       macros=PAD_MACROS),
    "dark atmosphere": R(dcw1(0.7), filt("ladder", 350, 0.2), noise(-22, "brown"), lfo(0.1),
                         routes=[("lfo 1", "bidir", [("cutoff", 0.2)])], **reverb(0.85, 0.4), **amp(0.4, 0.5, 1.0, 2.0),
                         macros=PAD_MACROS),
    "sustained acid pad": R(reese(9), dcw2(1.0), filt("diode", 500, 0.7), lfo(0.15, 1.0, "tri"),
                            routes=[("lfo 1", "up", [("cutoff", 0.35)])], **amp(0.4, 0.5, 1.0, 1.5), macros=ACID_MACROS),
    "vapor phase pad": R(osc1Wave="halfsine", **reese(9, wave="halfsine"), **dcw1(0.5), **dcw2(0.5),
                         **filt("phase", 1200, 0.4), phaseMix=0.6, **chorus(0.8, 0.5, 0.2, "phaser", 0.5), **eq(-3),
                         **amp(0.4, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "ambient glide": R(dcw1(0.0), osc2("halfsine", -10, 0, 12), glideTime=0.8, legato=1, **reverb(0.85, 0.35),
                       **amp(0.2, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "dissonant minor": R(osc2("saw", -3, 0, 1), dcw1(0.6), dcw2(0.6), filt("ladder", 1800), reverb(0.7, 0.3),
                         amp(0.3, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "lunar chorus pad": R(osc1Wave="pulse", **reese(7, wave="pulse"), **chorus(0.6, 0.6, 1.0), **filt("ladder", 2000),
                          **reverb(0.7, 0.25), **amp(0.4, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "ambient tape choir": R(osc1Wave="restrapezoid", **dcw1(0.5), oscDrift=0.2, **chorus(0.6, 0.4),
                            **crush(10, 22050, 0.2), **reverb(0.8, 0.5), **amp(0.4, 0.5, 1.0, 2.0), macros=PAD_MACROS),
    "industrial ash pad": R(drive(8, "fold"), noise(-20, "white", 1500), crush(6, 11025, 0.5), filt("state", 2000, 0.2),
                            amp(0.3, 0.5, 1.0, 1.5), macros=PAD_MACROS),
    "synthwave ocean pad": R(reese(15), dcw2(1.0), wide(0.9), chorus(0.6, 0.5), reverb(0.8, 0.35),
                             filt("ladder", 900), fenv(24, 1.0, 1.0, 0.8), amp(0.4, 0.5, 1.0, 2.0), macros=PAD_MACROS),
    "idm micro cloud": R(osc1Wave="sinepulse", **lfo(14.0, 1.0, "s&h"),
                         routes=[("lfo 1", "bidir", [("osc1 dcw", 0.5), ("pitch", 0.02)])],
                         **delay(120, 0.5, 0.35), **wide(0.8), **amp(0.1, 0.5, 0.8, 1.0), macros=PAD_MACROS),

    # PERCUSSION -----------------------------------------------------------------
    "snare pd": R(osc1Wave="restriangle", **dcw1(1.0, 0.001, 0.03, 0.0), **fenv(0, 0.001, 0.03, 0.0),
                  **noise(-4, "white", 1200), **amp(0.001, 0.18, 0.0, 0.1, "exp"), routes=[pitch_env(7)],
                  macros=PERC_MACROS),
    "hihat white": R(osc1Level=-90, **noise(0, "white", 7000), **amp(0.001, 0.05, 0.0, 0.04, "exp"), macros=PERC_MACROS),
    "pitched perc": R(osc1Wave="sinepulse", **fenv(0, 0.001, 0.05, 0.0), **amp(0.001, 0.25, 0.0, 0.1, "exp"),
                      routes=[pitch_env(5)], macros=PERC_MACROS),
    "tom drop": R(dcw1(0.0), octave="-1", **fenv(0, 0.001, 0.25, 0.0), **amp(0.001, 0.5, 0.0, 0.2, "exp"),
                  routes=[pitch_env(12)], macros=PERC_MACROS),
    "phase kick snap": R(dcw1(1.0, 0.001, 0.01, 0.0), octave="-1", **fenv(0, 0.001, 0.04, 0.0),
                         **amp(0.001, 0.4, 0.0, 0.15, "exp"), routes=[pitch_env(24)], macros=PERC_MACROS),
    "jungle ghost snare": R(osc1Wave="restriangle", octave="+1", **dcw1(1.0, 0.001, 0.02, 0.0),
                            **noise(-6, "pink", 2000), **amp(0.001, 0.1, 0.0, 0.06, "exp"), **reverb(0.3, 0.15),
                            macros=PERC_MACROS),
    "industrial pipe hit": R(mode="ring", **osc2("saw", 0, 0, 11, 27), **amp(0.001, 0.6, 0.0, 0.3, "exp"),
                             **drive(8, "fold"), macros=PERC_MACROS),
    # Its ping-pong echoes sound on one side each: at this mix the tick's low end still sums whole to mono.
    "dub echo tick": R(osc1Wave="respulse", **dcw1(1.0, 0.001, 0.005, 0.0), **amp(0.001, 0.03, 0.0, 0.02),
                       **delay(375, 0.65, 0.4), **reverb(0.6, 0.2), macros=PERC_MACROS),

    # FX -------------------------------------------------------------------------
    "riser tension": R(noise(-6, "white", 300), filt("state", 300, 0.4), fenv(40, 1.5, 8.0, 1.0),
                       amp(0.8, 0.5, 1.0, 0.5), routes=[pitch_env(12)], macros=FX_MACROS),
    "down sweep": R(filt("ladder", 200, 0.3), fenv(40, 0.001, 1.2, 0.0), amp(0.001, 1.5, 0.0, 0.5),
                    routes=[pitch_env(24)], **reverb(0.7, 0.3), macros=FX_MACROS),
    "ringmod clang": R(mode="ring", **osc2("saw", 0, 0, 13, 20), **amp(0.001, 0.8, 0.0, 0.4, "exp"),
                       **reverb(0.6, 0.25), macros=FX_MACROS),
    "bass impact": R(dcw1(0.0), octave="-1", **fenv(0, 0.001, 0.35, 0.0), **amp(0.001, 2.5, 0.0, 1.5, "exp"),
                     routes=[pitch_env(24)], **noise(-18, "brown"), **drive(6), **reverb(0.8, 0.15, damping=0.7), macros=FX_MACROS),
    "wind atmosphere": R(osc1Level=-90, **noise(0, "pink", 150), **filt("state", 800, 0.6), **lfo(0.15),
                         routes=[("lfo 1", "bidir", [("cutoff", 0.4)]), ("smooth random", "bidir", [("cutoff", 0.2)])],
                         monoLowFreq=300, **reverb(0.8, 0.15), **amp(0.3, 0.5, 1.0, 1.0), driveGain=12, macros=FX_MACROS),
    "glitch chaos": R(osc1Wave="square", **lfo(16.0, 1.0, "s&h"), routes=[("lfo 1", "bidir", [("pitch", 0.25), ("cutoff", 0.5)])],
                      **filt("ladder", 2000, 0.3), **crush(6, 11025, 0.6), macros=FX_MACROS),
    "laser zap": R(osc1Wave="sinepulse", **fenv(0, 0.001, 0.12, 0.0), **amp(0.001, 0.2, 0.0, 0.1),
                   routes=[pitch_env(38)], **delay(180, 0.4, 0.25), macros=FX_MACROS),
    "whoosh transition": R(osc1Level=-90, **noise(0, "white", 200), **amp(0.5, 1.0, 0.0, 0.5), **filt("state", 400, 0.3),
                           **fenv(36, 0.5, 1.0, 0.0), **wide(1.0, 300), **reverb(0.7, 0.25), driveGain=10, macros=FX_MACROS),
    "tape stop dive": R(dcw1(0.6), fenv(-24, 1.2, 8.0, 1.0), routes=[pitch_env(-29)], macros=FX_MACROS),
    "rave airhorn rise": R(osc1Wave="pwm", **osc2("saw", -2, 20), **fenv(0, 0.001, 0.3, 0.0), **chorus(0.6, 0.4),
                           routes=[pitch_env(-5)], macros=FX_MACROS),
    "sub drop cavern": R(dcw1(0.0), octave="-1", **fenv(0, 0.001, 1.6, 0.0), routes=[pitch_env(24)],
                         **sub(-6), **drive(5), **amp(0.001, 0.5, 1.0, 2.0), **reverb(0.8, 0.12, damping=0.7),
                         macros=FX_MACROS),
    "circuit bent alarm": R(osc1Wave="square", **lfo(6.0, 1.0, "sqr"), routes=[("lfo 1", "up", [("pitch", 0.1)])],
                            **crush(5, 6000, 0.7), macros=FX_MACROS),

    # PERFORMANCE ----------------------------------------------------------------
    "acid sequence 303": R(SEQ, filt("diode", 380, 0.8), fenv(32, 0.002, 0.16, 0.0, vel=0.6), drive(6),
                           glideTime=0.05, lfoSyncBpm=126, macros=ACID_MACROS,
                           pattern="0a . 12 0 . 3 0t 15 0 . 12a 7 0 . 10 12"),
    "dub sub pulse": R(SEQ, dcw1(0.2), sub(-8), filt("ladder", 400), amp(0.002, 0.2, 0.4, 0.1), delay(375, 0.5, 0.25),
                       lfoSyncBpm=120, pattern=". . 0 . . . 0 . . . 0 . . . 0a 7"),
    "bell motif": R(SEQ, mode="ring", **osc2("saw", 0, 0, 7, 12), **amp(0.002, 0.6, 0.0, 0.4, "exp"),
                    **reverb(0.7, 0.3), lfoSyncBpm=110, patternRoot=60, pattern="0a . 7 . 12 . 10 . 7 . 3 . 5 . 7 ."),
    "tine arp cascade": R(ARP, TINE, **amp(0.002, 0.8, 0.0, 0.3, "exp"), routes=[TINE_BELL], arpMode="up",
                          arpOctaves=2, arpRate="1/16", arpGate=0.8, lfoSyncBpm=110, **delay(409, 0.35, 0.2),
                          macros=PLUCK_MACROS),
    "chip arp chaos": R(ARP, osc1Wave="square", **amp(0.002, 0.1, 0.6, 0.05), arpMode="random", arpOctaves=3,
                        arpRate="1/32", arpGate=0.6, lfoSyncBpm=140, **crush(7, 16000, 0.5)),
    "choir arp drift": R(ARP, osc1Wave="restrapezoid", **reese(10, wave="respulse", level=-3), **dcw1(0.6),
                         oscDrift=0.5, **filt("state", 1500, 0.3), arpMode="up-down", arpOctaves=2, arpRate="1/8",
                         arpGate=0.9, lfoSyncBpm=90, **reverb(0.75, 0.15), macros=PAD_MACROS),
    "minor stepper arp": R(ARP, osc1Wave="pulse", osc1PulseWidth=0.35, **filt("ladder", 1800, 0.3),
                           **fenv(12, 0.002, 0.15, 0.2), keyScale="minor", arpMode="up-down", arpOctaves=2,
                           arpRate="1/16", arpGate=0.5, lfoSyncBpm=124),
    "jungle amenshadow seq": R(SEQ, reese(12), dcw2(0.9), filt("ladder", 600, 0.2), sub(-8), lfoSyncBpm=172,
                               macros=REESE_MACROS, pattern="0a . . 0 . . 0 . . 0 . 3 . . 0 ."),
    "dub chord machine": R(SEQ, osc1Wave="square", **osc2("square", -4, 0, 7), **filt("state", 1200, 0.3),
                           **amp(0.001, 0.15, 0.0, 0.08), **delay(375, 0.55, 0.35), lfoSyncBpm=118, patternRoot=60,
                           pattern=". . 0 . . . 0 . . . 0 . . . 0a ."),
    "acid idm triplet": R(SEQ, osc1Wave="ressaw", **filt("diode", 450, 0.78), **fenv(30, 0.002, 0.12, 0.0),
                          patternSyncDiv="1/16t", lfoSyncBpm=110, macros=ACID_MACROS,
                          pattern="0a 12 . 0 7 . 0t 0 13 . 0 12a"),
    "garage minor keys": R(ARP, osc1Wave="halfsine", **dcw1(0.8, 0.002, 0.2, 0.3), **amp(0.002, 0.2, 0.3, 0.1),
                           keyScale="minor", arpMode="as played", arpOctaves=2, arpRate="1/8", arpSwing=0.3,
                           arpGate=0.5, lfoSyncBpm=132, macros=PLUCK_MACROS),
    "synthwave chase arp": R(ARP, reese(10), dcw2(1.0), filt("ladder", 2500, 0.2), chorus(0.5, 0.4),
                             delay(300, 0.35, 0.2), arpMode="up", arpOctaves=2, arpRate="1/8", arpGate=0.7,
                             lfoSyncBpm=100),
    "industrial gate ritual": R(SEQ, drive(12, "fold"), filt("state", 900, 0.4), amp(0.001, 0.08, 0.0, 0.05),
                                noise(-20, "white", 800), lfoSyncBpm=128,
                                pattern="0a 0 . 0 0a . 0 . 0a 0 . 0 0a . 0 0"),
}


# The register each category is auditioned and levelled in: the audition
# phrase is played from this note and the held note sits on it.
RENDER_NOTE = {"init": 48, "bass-reese": 36, "bass-sub": 36, "bass-mid": 36, "bass-motion": 36, "bass-resonant": 36,
               "leads": 60, "plucks": 60, "textures": 60, "percussion": 48, "fx": 48, "performance": 48}


def _choice(name, value):
    if isinstance(value, str):
        return CHOICES[name].index(value)
    return value


def centre_detune(values, note):
    """Moves both oscillators' fine tuning down by the share of oscillator 2's
    detune (cents and reese beat, averaged over both channels' spread) that
    lifts the pair's pitch at `note`, so that a detuned pair beats around the
    note instead of above it. The engine detunes oscillator 2 upwards only;
    a pair of equal levels sounds at the middle of the two, a quieter
    oscillator 2 pulls it less (by its share of the pair's power). Sounds
    that set a fine tuning of their own, play an interval, ring-modulate or
    clone are left as they are."""
    if (values["osc2Level"] <= -90 or values["mode"] != 0 or values["oscRelation"] == 2 or values["detuneMode"] != 0
            or values["osc2Semitone"] != 0 or values["osc1Fine"] != 0 or values["osc2Fine"] != 0
            or (values["osc2Detune"] == 0 and values["reeseBeat"] == 0)):
        return
    hz = 440.0 * 2.0 ** ((note + 12 * values["octave"] - 24 - 69) / 12.0)
    spread = min(1.0, max(0.0, values["reeseSpread"] + values["stereoWidth"]))
    lifts = []
    for m in (1.0, 1.0 - 2.0 * spread):  # left and right copies of oscillator 2
        detuned = hz * 2.0 ** (m * values["osc2Detune"] / 1200.0) + m * values["reeseBeat"]
        lifts.append(1200.0 * math.log2(detuned / hz))
    ratio = 10.0 ** ((values["osc2Level"] - values["osc1Level"]) / 20.0)
    share = ratio * ratio / (1.0 + ratio * ratio)
    shift = -int(round(share * sum(lifts) / len(lifts)))
    values["osc1Fine"] = values["osc2Fine"] = shift


def build(display, output_gain=None, note=None):
    """(params in layout order, macro assignments, pattern or None) for one
    factory sound; a detuned pair is centred on `note`, the register it is
    auditioned in."""
    recipe = dict(RECIPES[display])
    routes = recipe.pop("routes", [])
    macros = recipe.pop("macros", DEFAULT_MACROS)
    pattern = recipe.pop("pattern", None)
    centre = recipe.pop("centre", True)

    values = dict(layout_defaults())
    values.update(HOUSE)
    for name, value in recipe.items():
        if name not in values:
            raise KeyError("%s: unknown parameter %s" % (display, name))
        values[name] = _choice(name, value)

    assert len(routes) <= 7, display
    for slot, (source, mode, targets) in enumerate(routes, start=2):
        values["mod%dSource" % slot] = SOURCES.index(source)
        values["matrix%dMode" % slot] = ["up", "down", "bidir", "abs"].index(mode)
        for k, (dest, depth) in enumerate(targets, start=1):
            values["mod%dTarget%dDest" % (slot, k)] = DESTS.index(dest)
            values["mod%dTarget%dDepth" % (slot, k)] = depth

    assert len(macros) == 4, display
    assignments = []
    for m, (name, targets) in enumerate(macros, start=1):
        for t in range(1, 9):
            dest, depth = targets[t - 1] if t <= len(targets) else ("off", 0)
            values["macro%dTarget%dDest" % (m, t)] = DESTS.index(dest)
            values["macro%dTarget%dDepth" % (m, t)] = depth
        assignments.append((name, DEST_PARAMETER.get(targets[0][0], ""), targets[0][1]))

    if note is not None and centre:
        centre_detune(values, note)
    if output_gain is not None:
        values["outputGain"] = output_gain
    params = [(name, values[name]) for name, _ in layout_defaults()]
    return params, assignments, parse_pattern(pattern)


def parse_pattern(text):
    """[(index, semitone offset, tie, accent)] for the steps that play, and the step count."""
    if text is None:
        return None
    tokens = text.split()
    steps = []
    for i, token in enumerate(tokens):
        if token == ".":
            continue
        accent, tie = "a" in token, "t" in token
        steps.append((i, int(token.rstrip("at")), tie, accent))
    return len(tokens), steps
