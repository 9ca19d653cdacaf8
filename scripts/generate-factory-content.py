#!/usr/bin/env python3
"""Writes the factory content that the program embeds by name.

  resources/presets/manifest.xml      the catalogue of factory presets
  resources/presets/<file>.xml        one preset file per manifest entry

The sounds themselves are the recipes in factory_sounds.py; "init_clean.xml"
is the fixed starting point the program names and is written as it is.
Each preset's output level comes from scripts/factory-levels.json, which

  generate-factory-content.py --calibrate build/tools/renderer/velmora-render

rewrites by playing every preset's audition phrase in its register (the same
four bars the factory-preset checks play) and setting its output gain so that
the phrase's integrated loudness meets the bank's target, unless the limiter
would then reduce by more than half a decibel: such a peak-bound sound is set
as loud as that allows. The output gain sits last before the limiter, so one
pass over a build of the current presets lands every level, and a level that
already stands within one 0.1 dB step of where it belongs is kept: a second
pass, or a pass over an untouched bank, changes nothing.

  generate-factory-content.py --check build/tools/renderer/velmora-render

changes no file: it names every preset file that differs from what the levels
write and every level a pass would move, and fails if there is any. The
preview images are drawn from the rendered sound by the velmora-preview tool
(see README.md).
"""

import json
import os
import statistics
import subprocess
import tempfile
import sys
from concurrent.futures import ThreadPoolExecutor
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import factory_sounds  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PRESETS = os.path.join(ROOT, "resources", "presets")
LEVELS = os.path.join(ROOT, "scripts", "factory-levels.json")
# Integrated loudness of the audition phrase (LUFS). Init clean, which keeps
# its own level, reads within 3 LU of it.
TARGET_LUFS = -11.0
# The limiter's largest gain reduction a peak-bound sound is set to (dB).
PEAK_BOUND_REDUCTION_DB = 0.5
OUTPUT_GAIN_RANGE = (-60.0, 6.0)
# Levels are set in steps of 0.1 dB (in hundredths here, as the renderer
# prints its measurements to 0.01 dB).
LEVEL_STEP = 10
# A random arpeggio plays other notes at every render, and one render's
# loudness wanders by some 0.1 LU: it is measured as the mean of this many.
RANDOM_RENDERS = 8

# The parameters "init_clean.xml" names, in layout order, with its values:
# the layout defaults except osc1DcwDepth, ampRelease and mod1Target1Depth.
INIT_CLEAN = [
    ("osc1Wave", 0), ("osc1DcwDepth", 1), ("osc1DcwAttack", 0.005), ("osc1DcwDecay", 0.5),
    ("osc1DcwSustain", 0.8), ("osc1DcwRelease", 0.3), ("osc1Level", 0), ("osc1PulseWidth", 0.5),
    ("osc1Semitone", 0), ("osc1Fine", 0), ("syncOsc1", 0), ("osc2Wave", 0), ("osc2DcwDepth", 0),
    ("osc2DcwAttack", 0.005), ("osc2DcwDecay", 0.5), ("osc2DcwSustain", 0.8), ("osc2DcwRelease", 0.3),
    ("osc2Level", -90), ("osc2Detune", 0), ("osc2DetuneHz", 0), ("detuneMode", 0), ("osc2PhaseOffset", 0),
    ("osc2PulseWidth", 0.5), ("osc2Semitone", 0), ("osc2Fine", 0), ("syncOsc2", 0), ("oscRelation", 0),
    ("oscDrift", 0), ("subMode", 0), ("subWave", 0), ("subOctave", 1), ("subSemitone", 0), ("subFine", 0),
    ("subDcwDepth", 0), ("subLevel", -90), ("subDriveSend", 1), ("subRouting", 0), ("noiseLevel", -90),
    ("noiseColour", 0), ("noiseRouting", 0), ("noiseHpf", 20), ("mode", 0), ("driveMix", 1), ("drive", 0),
    ("velToDrive", 0), ("driveGain", 0), ("driveAutoMakeup", 0), ("driveMode", 0), ("drivePosition", 0),
    ("feedbackAmount", 0), ("feedbackTone", 2500), ("feedbackPosition", 0), ("filterEnabled", 1),
    ("filterCutoff", 20000), ("filterReso", 0), ("filterEnvAmount", 0), ("velToFilterEnv", 0),
    ("filterModel", 0), ("phaseMix", 0.5), ("phaseStereo", 0), ("phaseNotch", 1), ("filterAttack", 0.005),
    ("filterDecay", 0.5), ("filterSustain", 0.6), ("filterRelease", 0.3), ("ampAttack", 0.005),
    ("ampDecay", 0.1), ("ampSustain", 1), ("ampRelease", 0.18), ("velToAmpEnv", 0), ("ampEnvCurve", 0),
    ("glideTime", 0), ("legato", 0), ("phaseMode", 2), ("stereoMode", 1), ("stereoWidth", 0), ("octave", 2),
    ("reeseBeat", 0), ("reeseSpread", 0), ("reeseLock", 0), ("pdMorphAmount", 0), ("monoLowEnabled", 1),
    ("monoLowFreq", 120), ("outputGain", -6), ("lfo1Rate", 1), ("lfo1Depth", 0), ("lfo1Shape", 0),
    ("lfo1Sync", 0), ("lfoSyncBpm", 120), ("lfo1Phase", 0), ("lfo1Retrig", 0),
    ("keyRoot", 0), ("keyScale", 0), ("performMode", 0), ("holdReleaseMode", 0), ("seqRetrigger", 0),
    ("patternRoot", 60), ("patternSyncDiv", 4), ("arpMode", 0), ("arpRate", 4), ("arpOctaves", 1),
    ("arpGate", 0.5), ("arpSwing", 0),
    ("mod1Source", 1), ("matrix1Mode", 0), ("matrix1Curve", 0), ("mod1Target1Dest", 3),
    ("mod1Target1Depth", 0.4), ("mod2Source", 0),
    ("limiterEnable", 1), ("limiterCeilingDb", -0.3), ("limiterReleaseMs", 80),
]
assert len(INIT_CLEAN) == 112

DEFAULT_MACROS = [("GROW", "drive", 0.35), ("MOTION", "oscDrift", 0.4),
                  ("WEIGHT", "filterCutoff", -0.4), ("AIR", "noiseLevel", 0.55)]

# (id, name, [(display name, flagship, tags, description)])
CATEGORIES = [
    ("init", "INIT", [
        ("init clean", False, "init, clean, neutral", "One phase-distortion oscillator with the DCW fully open, a short release and velocity on level. The blank page every other sound starts from."),
        ("init shape", False, "init, shape, dcw", "A single oscillator whose DCW envelope closes after the attack: a starting point for shaping tone with the DCW envelope alone."),
        ("init reese", False, "init, reese, detune", "Two detuned saw shapes beating against each other with the filter at rest: the raw material of a reese bass."),
        ("init sub", False, "init, sub, low end", "A pure sine sub under a quiet oscillator: start here when the low end matters more than the top."),
        ("init morph lab", False, "init, morph, pd", "The PD morph and both DCW depths half-way, with the macros renamed MORPH, DCW 1, DCW 2 and DETUNE to move them: a lab for exploring phase-distortion shapes."),
        ("init performance canvas", False, "init, sequencer, performance", "A clean tone with the step sequencer on and the held note on every beat: a canvas for drawing your own steps on the Pattern page."),
    ]),
    ("bass-reese", "BASS · REESE", [
        ("warm twin drift", True, "reese, warm, detune, drift", "Two slowly drifting oscillators through a soft ladder filter: a warm, moving reese that sits under a full mix."),
        ("crate dust loop", False, "reese, lofi, dusty", "A reese with crushed, dusty edges and a low-pass that keeps it behind the drums of a sampled loop."),
        ("vowel furnace", False, "reese, formant, growl", "A growling reese whose filter moves like a vowel over a clean sine fundamental; push the mod wheel to open the mouth."),
        ("chrome throat", False, "reese, neuro, metallic", "Hard detune and fold drive give a metallic, throaty reese for neuro lines, with a clean sine underneath to hold the low end."),
        ("folded glass bass", False, "reese, jungle, fold", "A glassy folded reese over a clean sine fundamental: made for fast jungle basslines."),
        ("iron corridor", False, "reese, dark, darkside", "A dark rolling reese with the resonance held low and the drive on: darkside pressure."),
        ("split foundation", False, "reese, jungle, wide", "A reese split into a mono sub and a wide detuned top, so it stays solid on a club system."),
        ("concrete mouth", False, "reese, neuro, fold, aggressive", "The most aggressive reese of the set: fold drive, feedback and a snarling filter, with a clean sine keeping the weight underneath."),
    ]),
    ("bass-sub", "BASS · SUB", [
        ("dub glacier", True, "sub, dub, deep", "A deep dub sub with a slow filter bloom and a long tail: let the notes ring into each other."),
        ("eight oh eight", False, "sub, 808, boom", "A sine boom with a pitch drop and a long decay, like the drum machine's kick used as a bass."),
        ("dub melodic round", False, "sub, dub, melodic", "A rounded sub with a touch of second harmonic so melodic dub lines stay audible on small speakers."),
        ("sub drone", False, "sub, drone, sustain", "A steady sustained sub that breathes with a slow LFO: hold one note under a whole section."),
        ("cinema sub bloom", False, "sub, cinematic, swell", "A sub that swells in over half a second: trailer-style low-end blooms."),
        ("dub techno floor", False, "sub, dub techno, floor", "A short, muted sub pulse with a soft echo for dub techno; tuck it under the chord stabs."),
        ("grime weight sub", False, "sub, grime, weight", "A square-edged sub with a little drive: grime weight that cuts through on phones."),
        ("ambient pressure sub", False, "sub, ambient, soft", "A soft, slow sub with reverb-friendly release: pressure without punch."),
    ]),
    ("bass-mid", "BASS · MID", [
        ("rave supersaw", False, "mid bass, rave, saw", "Detuned saws with the filter open and a little drive: an old rave stab that also plays bass."),
        ("garage pluck", False, "mid bass, garage, pluck", "A short filtered pluck for two-step garage basslines; velocity opens the filter."),
        ("house filtered pump", False, "mid bass, house, filter", "A house bass whose filter envelope pumps on every note; ride the cutoff for a build."),
        ("stacked siren low", True, "mid bass, hoover, siren", "The classic hoover: stacked detuned shapes, glide and a pitch dip that howls on every note."),
        ("rubber funk mid", False, "mid bass, funk, rubber", "A bouncy, rubbery bass with a quick filter snap, for funk and disco lines."),
        ("garage skip bass", False, "mid bass, garage, skippy", "A tight, skipping bass with a short decay for shuffled garage grooves."),
        ("synthwave round robin", False, "mid bass, synthwave, eighths", "A round eighth-note bass with a gentle envelope for synthwave drives."),
        ("acid garage organ", False, "mid bass, organ, garage", "An organ-like bass with a hint of resonance: acid meets garage."),
        ("idm square elastic", False, "mid bass, idm, square", "An elastic square bass with a short pitch envelope for IDM patterns."),
    ]),
    ("bass-motion", "BASS · MOTION", [
        ("clocked undercurrent", True, "motion, wobble, lfo, sync", "A tempo-synced LFO sweeps the filter: a wobble that locks to the song. Change the LFO division for new grooves."),
        ("clockstep glitch", False, "motion, glitch, stepped", "A sample-and-hold LFO steps the cutoff for glitchy, clocked movement."),
        ("chip sid pulse", False, "motion, chip, pulse", "A pulse wave whose width moves with the LFO, like an eight-bit sound chip."),
        ("industrial fold", False, "motion, industrial, fold", "Fold drive swept by the LFO for grinding industrial movement, over a clean sine fundamental."),
        ("swarm wobble", False, "motion, wobble, swarm", "A detuned swarm with a fast triangle wobble on the filter."),
        ("jungle wheel wobble", False, "motion, jungle, mod wheel", "A jungle bass whose wobble depth sits on the mod wheel: play it in as the drop lands."),
        ("breakcore motor", False, "motion, breakcore, fast", "A fast square LFO chops the filter like a running motor."),
        ("dubstep pressure valve", False, "motion, dubstep, wobble", "A slow, heavy half-time wobble: a tempo-synced LFO opens a resonant filter every two beats over a clean sine body."),
        ("industrial piston", False, "motion, industrial, rhythmic", "A rhythmic, retriggered LFO pumps the cutoff like a piston over a solid sine fundamental."),
    ]),
    ("bass-resonant", "BASS · RESONANT", [
        ("acid diode squelch", True, "acid, diode, resonant, squelch", "The diode filter high in resonance with a snappy envelope: squelching acid lines. Play with slides and accents."),
        ("acid phase scream", False, "acid, phase, scream", "The phase filter pushed to screaming resonance for the peak of an acid track."),
        ("diode vowel bark", False, "acid, diode, vowel", "A barking, vowel-like diode bass with a short envelope."),
        ("warehouse acid stab", False, "acid, stab, warehouse", "A short resonant stab with drive: warehouse acid."),
        ("detroit reso pulse", False, "resonant, detroit, pulse", "A resonant pulse bass with a medium decay for Detroit grooves."),
        ("303 shadow slide", False, "acid, 303, slide", "Glide and legato on a resonant saw: slide between notes like the famous box."),
        ("resonant broken speaker", False, "resonant, distorted, broken", "Resonance and feedback through a crushed output, like a torn speaker cone."),
    ]),
    ("leads", "LEADS", [
        ("widescreen lead", True, "lead, wide, detune", "A wide detuned lead with chorus and delay that fills the stereo field."),
        ("ladder solo", False, "lead, ladder, solo", "A classic mono solo lead through the ladder filter with a little glide."),
        ("sync sweep", False, "lead, sync, sweep", "Hard sync with the second oscillator swept by an envelope: a tearing sync lead."),
        ("whistle flute", False, "lead, flute, breathy", "A soft sine lead with a breath of noise and a gentle vibrato."),
        ("brass lead", False, "lead, brass, swell", "A brassy lead whose filter swells with each note."),
        ("hoover lead high", False, "lead, hoover, rave", "The hoover an octave up with glide: rave lead lines."),
        ("pd resonant", True, "lead, pd, resonant", "A phase-distortion resonant shape sweeps with the DCW envelope: the sound of the method itself."),
        ("acid lead 303", False, "lead, acid, resonant", "A resonant acid voice pitched up for leads."),
        ("cosmo pd", False, "lead, pd, cosmic", "A glassy PD lead with a soft top and delay, drifting like a space-age organ."),
        ("harmonica pd", False, "lead, pd, reedy", "A reedy PD tone with a little vibrato, like a harmonica."),
        ("chip lead", False, "lead, chip, square", "A square chip lead with fast vibrato."),
        ("theremin glide", False, "lead, theremin, glide", "A sine lead with long glide and vibrato: theremin lines."),
        ("glass unison lead", False, "lead, glass, unison", "Two bright PD voices an octave apart, slightly detuned and spread wide, with a glassy top."),
        ("grime whistle lead", False, "lead, grime, whistle", "A thin square whistle for grime melodies."),
        ("synthwave neon lead", False, "lead, synthwave, neon", "A bright pulse lead with a saw an octave above, a quick filter blip and delay for synthwave hooks; the mod wheel brings in vibrato."),
        ("acid reed runner", False, "lead, acid, reed", "A reedy acid lead for fast runs."),
    ]),
    ("plucks", "PLUCKS", [
        ("tine ep", True, "pluck, ep, tine, keys", "An electric-piano tine from two PD oscillators: bell on the attack, warmth in the tail. Velocity matters."),
        ("ring ep metallic", False, "pluck, ep, ring", "An electric piano through the ring mode: metallic and bell-like."),
        ("vibraphone", False, "pluck, mallet, vibraphone", "A soft mallet with a slow tremolo, like a vibraphone."),
        ("harpsichord", False, "pluck, harpsichord, bright", "A bright, thin pluck with a fast decay."),
        ("marimba wood", False, "pluck, mallet, wood", "A woody mallet with a hollow tone."),
        ("kalimba pd", False, "pluck, kalimba, pd", "A short PD pluck with a thumb-piano ping."),
        ("plucked guitar pd", False, "pluck, guitar, pd", "A plucked-string tone from a decaying DCW envelope."),
        ("synth clav", False, "pluck, clav, funk", "A funky clav with a snappy filter."),
        ("low mallet", False, "pluck, mallet, low", "A deep mallet for low melodic lines."),
        ("cosmic bell", True, "pluck, bell, cosmic", "A ring-modulated bell with a long reverb tail: cosmic and shimmering."),
        ("digital harp", False, "pluck, harp, digital", "A bright digital harp pluck with delay."),
        ("idm gamelan pluck", False, "pluck, idm, gamelan", "An inharmonic gamelan-like pluck for IDM melodies."),
        ("garage chord pluck", False, "pluck, garage, stab", "A short filtered stab of a root and its fifth for garage chord rhythms."),
        ("dub stab key", False, "pluck, dub, stab", "A dub stab with echo: hit it on the off-beat."),
    ]),
    ("textures", "TEXTURES · PADS", [
        ("pwm sequencer", False, "texture, pwm, sequenced", "A pulse-width-modulated tone for slow sequenced textures."),
        ("tape warble", True, "texture, tape, warble, lofi", "A soft pad with drift and chorus wobble, like an old tape machine."),
        ("horror ringmod", False, "texture, horror, ring", "A dissonant ring-modulated drone for tense scenes."),
        ("pure drone", True, "texture, drone, pure", "A pure, slowly evolving drone: hold a note and let it breathe."),
        ("scifi dcw morph", False, "texture, scifi, morph", "The DCW and PD morph swept by a slow LFO: science-fiction textures."),
        ("choir pd", False, "texture, choir, pd", "A vocal PD pad with a slow attack."),
        ("wide stereo drone", False, "texture, drone, wide", "A wide, detuned drone with a long reverb."),
        ("glass crystal", False, "texture, glass, bright", "A bright crystalline pad with shimmering delay."),
        ("dark atmosphere", False, "texture, dark, atmosphere", "A dark, filtered pad with noise: underground atmospheres."),
        ("sustained acid pad", False, "texture, acid, pad", "A resonant pad with a slow filter sweep."),
        ("vapor phase pad", False, "texture, vapor, phaser", "A soft pad through the phaser: vaporwave haze."),
        ("ambient glide", False, "texture, ambient, glide", "A gliding ambient tone: play slow intervals."),
        ("dissonant minor", False, "texture, dissonant, minor", "A detuned minor-second pad for uneasy moments."),
        ("lunar chorus pad", False, "texture, chorus, lunar", "A chorused, moonlit pad with a soft top."),
        ("ambient tape choir", False, "texture, ambient, choir", "A choir-like pad with tape drift and reverb."),
        ("industrial ash pad", False, "texture, industrial, noise", "A gritty pad with crushed noise."),
        ("synthwave ocean pad", False, "texture, synthwave, pad", "A wide, lush synthwave pad."),
        ("idm micro cloud", False, "texture, idm, granular", "A fluttering cloud of stepped random movement."),
    ]),
    ("percussion", "PERCUSSION", [
        ("snare pd", True, "percussion, snare, pd", "A snare built from a PD body and filtered noise: play it on two and four."),
        ("hihat white", False, "percussion, hihat, noise", "A short white-noise hi-hat."),
        ("pitched perc", False, "percussion, pitched, tom", "A pitched percussive blip for melodic drums."),
        ("tom drop", False, "percussion, tom, drop", "A tom with a pitch drop."),
        ("phase kick snap", False, "percussion, kick, snap", "A kick with a phase-distortion snap on the attack."),
        ("jungle ghost snare", False, "percussion, jungle, snare", "A light ghost snare for jungle fills."),
        ("industrial pipe hit", False, "percussion, industrial, metal", "A metallic pipe hit with ring modulation."),
        ("dub echo tick", False, "percussion, dub, echo", "A short tick through a long dub echo."),
    ]),
    ("fx", "FX", [
        ("riser tension", False, "fx, riser, build", "A rising noise and tone swell for builds: hold a note through the bar."),
        ("down sweep", False, "fx, sweep, down", "A falling sweep for transitions."),
        ("ringmod clang", False, "fx, ring, clang", "A clanging ring-modulated hit."),
        ("bass impact", True, "fx, impact, sub, drop", "A sub impact with a pitch drop and a reverb tail: mark the drop."),
        ("wind atmosphere", False, "fx, wind, noise", "Filtered noise that blows like wind."),
        ("glitch chaos", False, "fx, glitch, random", "Random stepped chaos for glitch fills."),
        ("laser zap", False, "fx, laser, zap", "A fast pitch-drop zap."),
        ("whoosh transition", False, "fx, whoosh, transition", "A noise whoosh for section changes."),
        ("tape stop dive", False, "fx, tape stop, dive", "A dive like a tape machine stopping."),
        ("rave airhorn rise", False, "fx, rave, airhorn", "A brassy rave horn that swoops up a fourth onto the played note."),
        ("sub drop cavern", False, "fx, sub drop, cavern", "A sine that drops two octaves onto the note an octave below the key, with a sub an octave under it and a dark room around: hold the note and let it land."),
        ("circuit bent alarm", False, "fx, circuit bent, alarm", "A broken, crushed alarm tone."),
    ]),
    ("performance", "PERFORMANCE", [
        ("acid sequence 303", True, "performance, acid, sequence", "A resonant acid voice with a sixteen-step pattern: hold a key and the sequence plays from it. Tweak cutoff and resonance live."),
        ("dub sub pulse", False, "performance, dub, sequence", "A dub sub pulse sequence with echo."),
        ("bell motif", False, "performance, bell, sequence", "A bell motif pattern to play with one key."),
        ("tine arp cascade", True, "performance, arp, tine", "The tine piano through the arpeggiator over two octaves: hold a few notes and let it cascade; play harder for more bell."),
        ("chip arp chaos", False, "performance, arp, chip", "A random chip arpeggio over three octaves."),
        ("choir arp drift", False, "performance, arp, choir", "A slow choir arpeggio that drifts."),
        ("minor stepper arp", False, "performance, arp, minor", "An up-down arpeggio locked to a minor scale."),
        ("jungle amenshadow seq", False, "performance, jungle, sequence", "A jungle bass sequence with syncopated steps."),
        ("dub chord machine", False, "performance, dub, stabs", "A dub stab sequence with echo on the off-beats."),
        ("acid idm triplet", False, "performance, acid, triplet", "An acid sequence in triplets for IDM."),
        ("garage minor keys", False, "performance, garage, arp", "A garage arpeggio locked to a minor scale."),
        ("synthwave chase arp", False, "performance, synthwave, arp", "A chasing eighth-note synthwave arpeggio."),
        ("industrial gate ritual", False, "performance, industrial, sequence", "A gated industrial sequence with drive."),
    ]),
]

FILE_EXCEPTIONS = {
    "warm twin drift": "reese_classic.xml", "crate dust loop": "reese_uk_modern.xml",
    "vowel furnace": "formant_growl.xml", "chrome throat": "neuro_reef.xml",
    "folded glass bass": "jungle_razor_reese.xml", "iron corridor": "darkside_roll_reese.xml",
    "split foundation": "glass_jungle_reese.xml", "concrete mouth": "neuro_velmora_fold.xml",
    "stacked siren low": "hoover_classic.xml", "clocked undercurrent": "wobble_lfo.xml",
    "303 shadow slide": "acid_shadow_slide.xml", "low mallet": "mallet_low.xml",
    "cosmic bell": "bell_cosmic.xml", "sustained acid pad": "sustain_acid_pad.xml",
    "dissonant minor": "dissonant_minor_pad.xml", "wind atmosphere": "wind_atmos.xml",
    "acid sequence 303": "acid_seq_303.xml", "dub sub pulse": "dub_sub_pulse_seq.xml",
    "bell motif": "bell_motif_seq.xml", "tine arp cascade": "arp_tine_cascade.xml",
    "chip arp chaos": "arp_chip_chaos.xml", "choir arp drift": "arp_choir_drift.xml",
}

TRY_THIS = {
    "init morph lab": ["Turn MORPH slowly and listen to the shape change.", "Move DCW 1 and DCW 2 against each other while holding a low note."],
    "warm twin drift": ["Raise BEAT for a faster, wider drift.", "Play long notes an octave apart."],
    "dub glacier": ["Hold a note and let the filter bloom.", "Raise WEIGHT for a darker, heavier floor."],
    "acid diode squelch": ["Sweep the cutoff while a pattern runs.", "Hit harder for more filter snap."],
    "widescreen lead": ["Switch the stereo mode to mono to hear what the width adds.", "Lengthen the glide for slurred phrases."],
    "tine ep": ["Play softly, then hard: the bell comes with velocity.", "Turn TONE up for a brighter tine."],
    "tape warble": ["Raise MOTION for a more worn tape.", "Hold a chord shape one note at a time."],
    "bass impact": ["Play the lowest C on the drop.", "Lengthen the reverb for a bigger room."],
    "acid sequence 303": ["Hold one key and move the cutoff.", "Turn on the pattern lock and browse other sounds over the same line."],
}


def file_name(display):
    return FILE_EXCEPTIONS.get(display, display.replace(" ", "_") + ".xml")


def fmt(value):
    if isinstance(value, int):
        return str(value)
    text = repr(round(float(value), 6))
    return text[:-2] if text.endswith(".0") else text


def preset_xml(params, macros, pattern):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<PARAMS>"]
    for key, value in params:
        lines.append('  <PARAM id="%s" value="%s"/>' % (key, fmt(value)))
    lines.append("  <MACROS>")
    for i, (name, dest, depth) in enumerate(macros):
        lines.append('    <MACRO index="%d" name=%s dest="%s" depth="%s"/>' % (i, quoteattr(name), dest, fmt(depth)))
    lines.append("  </MACROS>")
    if pattern is not None:
        count, steps = pattern
        root = dict(params)["patternRoot"]
        lines.append('  <PATTERN stepCount="%d">' % count)
        for i, offset, tie, accent in steps:
            lines.append('    <STEP index="%d" note="%d" tie="%d" accent="%d" vel="%s"/>'
                         % (i, root + offset, int(tie), int(accent), "0.9" if accent else "0.72"))
        lines.append("  </PATTERN>")
    lines.append("</PARAMS>")
    return "\n".join(lines) + "\n"


def manifest_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "", '<presetManifest version="1">']
    for cid, name, presets in CATEGORIES:
        out.append('  <category id=%s name=%s displayCount="%d">' % (quoteattr(cid), quoteattr(name), len(presets)))
        for display, flagship, tags, description in presets:
            out.append('    <preset xml=%s displayName=%s flagship="%s" tags=%s>'
                       % (quoteattr(file_name(display)), quoteattr(display), "true" if flagship else "false",
                          quoteattr(tags)))
            out.append("      <description>%s</description>" % escape(description))
            if display in TRY_THIS:
                out.append("      <tryThis>")
                for action in TRY_THIS[display]:
                    out.append("        <action>%s</action>" % escape(action))
                out.append("      </tryThis>")
            out.append("    </preset>")
        out.append("  </category>")
    out.append("</presetManifest>")
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def holds(path, text):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            return f.read() == text
    except FileNotFoundError:
        return False


def entries():
    return [(cid, d, f) for cid, _, presets in CATEGORIES for d, f, _, _ in presets]


def load_levels():
    if not os.path.exists(LEVELS):
        return {}
    with open(LEVELS, encoding="utf-8") as f:
        return json.load(f)


def preset_files(levels):
    """{path: text} of the manifest and every preset file at `levels`."""
    files = {os.path.join(PRESETS, "manifest.xml"): manifest_xml()}
    for cid, display, _ in entries():
        if display == "init clean":
            init = ['<?xml version="1.0" encoding="UTF-8"?>', "", "<PARAMS>"]
            init += ['  <PARAM id="%s" value="%s"/>' % (k, fmt(v)) for k, v in INIT_CLEAN]
            init.append("  <MACROS>")
            init += ['    <MACRO index="%d" name="%s" dest="%s" depth="%s"/>' % (i, n, d, fmt(v))
                     for i, (n, d, v) in enumerate(DEFAULT_MACROS)]
            init += ["  </MACROS>", "</PARAMS>"]
            files[os.path.join(PRESETS, file_name(display))] = "\n".join(init) + "\n"
            continue
        params, macros, pattern = factory_sounds.build(display, levels.get(file_name(display), -6.0),
                                                       factory_sounds.RENDER_NOTE[cid])
        files[os.path.join(PRESETS, file_name(display))] = preset_xml(params, macros, pattern)
    return files


def write_presets(levels):
    """Writes the files whose text changes: one left alone keeps its time, so
    the next build embeds again only what changed."""
    for path, text in preset_files(levels).items():
        if not holds(path, text):
            write(path, text)


def stale_files(levels):
    """The preset files on disk that differ from what `levels` write."""
    return [os.path.relpath(path, ROOT) for path, text in preset_files(levels).items() if not holds(path, text)]


def measure_once(renderer, display, category):
    """(loudness LUFS, peak dBFS) of the audition phrase before the limiter."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "render.wav")
        text = subprocess.run([renderer, "--factory", display, "--phrase",
                               "--note", str(factory_sounds.RENDER_NOTE[category]), "--tail", "1", "--measure",
                               "--out", out], check=True, capture_output=True, text=True).stdout
    for line in text.splitlines():
        if line.startswith("before the limiter:"):
            words = line.replace(",", " ").split()
            return float(words[words.index("loudness") + 1]), float(words[words.index("peak") + 1])
    raise RuntimeError("no measurement for " + display)


def plays_random_notes(values):
    return (values["performMode"] == factory_sounds.CHOICES["performMode"].index("arp")
            and values["arpMode"] == factory_sounds.CHOICES["arpMode"].index("random"))


def measure(renderer, display, category, values):
    """(loudness LUFS, peak dBFS) before the limiter; a random arpeggio's are
    the means over several renders, which stand still where one render's wander."""
    if not plays_random_notes(values):
        return measure_once(renderer, display, category)
    renders = [measure_once(renderer, display, category) for _ in range(RANDOM_RENDERS)]
    return (round(statistics.fmean(l for l, _ in renders), 2), round(statistics.fmean(p for _, p in renders), 2))


def hundredths(db):
    return int(round(db * 100))


def settled_level(gain, loudness, peak, ceiling):
    """(the level a pass gives a preset now at `gain`, whether peaks bind it).

    The loudness and the peak follow the output gain to the hundredth of a
    decibel, so one measurement names the ideal level; but one ideal in ten,
    read to 0.01 dB, lies half-way between two 0.1 dB steps, and rounding it
    afresh at every pass would send the level to either side depending on
    where it stood. Hence a level within one step of the ideal stays, and a
    level that moves lands on the nearest step (a tie on the quieter one, so
    a peak-bound sound keeps its limit), within half a step of the ideal,
    where the next pass leaves it. The sums run in whole hundredths, so a
    rounding never depends on how a float sum happens to fall."""
    step = hundredths(TARGET_LUFS) - hundredths(loudness)
    bound = hundredths(ceiling + PEAK_BOUND_REDUCTION_DB) - hundredths(peak)
    move = min(step, bound)
    if abs(move) < LEVEL_STEP:
        return gain, bound < step
    ideal = hundredths(gain) + move
    steps = (ideal + LEVEL_STEP // 2 - 1) // LEVEL_STEP  # the nearest step, a tie going down
    low, high = (hundredths(limit) // LEVEL_STEP for limit in OUTPUT_GAIN_RANGE)
    return min(high, max(low, steps)) * LEVEL_STEP / 100, bound < step


def calibration_pass(renderer):
    """{file name: (display, level now, level after a pass, loudness, peak,
    peak-bound)} over the built bank. The renderer reads the embedded presets:
    build them from the current files first."""
    levels = load_levels()
    presets = [(cid, display, dict(factory_sounds.build(display)[0]))
               for cid, display, _ in entries() if display != "init clean"]
    # Each render is a process of its own: the threads only wait for them.
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        measured = list(pool.map(lambda p: measure(renderer, p[1], p[0], p[2]), presets))
    result = {}
    for (cid, display, values), (loudness, peak) in zip(presets, measured):
        name = file_name(display)
        gain = levels.get(name, -6.0)
        level, peak_bound = settled_level(gain, loudness, peak, values["limiterCeilingDb"])
        result[name] = (display, gain, level, loudness, peak, peak_bound)
    return result


def calibrate(renderer):
    """Sets each preset's output gain from its phrase's loudness."""
    levels = load_levels()
    for name, (display, gain, level, loudness, peak, peak_bound) in calibration_pass(renderer).items():
        levels[name] = level
        print("%-28s %7.2f LUFS  peak %6.2f dBFS  gain %5.1f -> %5.1f%s"
              % (display, loudness, peak, gain, level, "  peak-bound" if peak_bound else ""))
    with open(LEVELS, "w", encoding="utf-8", newline="\n") as f:
        json.dump(levels, f, indent=1, sort_keys=True)
        f.write("\n")


def check(renderer):
    """0 when the committed files are what the levels write and a pass would
    move no level; otherwise names what differs and returns 1."""
    stale = stale_files(load_levels())
    for path in stale:
        print("%s differs from what scripts/factory-levels.json writes" % path)
    moved = {name: entry for name, entry in calibration_pass(renderer).items() if entry[1] != entry[2]}
    for name, (display, gain, level, loudness, peak, _) in moved.items():
        print("%-28s %7.2f LUFS  peak %6.2f dBFS: a pass moves %5.1f -> %5.1f" % (display, loudness, peak, gain, level))
    print("%d preset files stale, %d levels a pass would move" % (len(stale), len(moved)))
    return 1 if stale or moved else 0


def main():
    all_entries = entries()
    assert len(all_entries) == 128 and sum(f for _, _, f in all_entries) == 15
    assert len({file_name(d) for _, d, _ in all_entries}) == 128
    assert set(factory_sounds.RECIPES) == {d for _, d, _ in all_entries} - {"init clean"}

    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        return check(sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == "--calibrate":
        calibrate(sys.argv[2])
    write_presets(load_levels())
    return 0


if __name__ == "__main__":
    sys.exit(main())
