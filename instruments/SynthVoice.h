#pragma once

#include "instruments/Oscillators.h"
#include "instruments/VoiceEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

class BuiltInSynth;

// Instrument ids the voices switch on (rows of instrumentTable).
namespace InstrumentId
{
enum : int { warmPad = 0, softSaw, pureSine, triangle, piano, ePiano, organ, strings, pluck, bells };
}

// One note of one built-in instrument. Idle while its amplitude envelope is not active.
struct SynthVoice
{
    VoiceEnvelope ampEnvelope;
    VoiceEnvelope modEnvelope; // read by the Warm Pad, E-Piano and Bells
    double phase = 0.0;     // main oscillator phase, radians
    double phaseUp = 0.0;   // partial detuned up (increment x 1.0055)
    double phaseDown = 0.0; // partial detuned down (increment x 0.9965)
    double frequency = 440.0;
    double lfoPhase = 0.0;  // E-Piano tremolo, Organ vibrato
    float velocityGain = 0.0f;
    float velocity = 0.0f;
    int note = -1;          // held note; -1 once released or never started
    int heldSamples = 0;    // samples rendered while the note was held
    int instrument = 0;
    std::vector<float> karplusBuffer; // sized by BuiltInSynth::prepareSynth
    int karplusLength = 0;
    int karplusIndex = 0;
    float karplusFeedback = 0.0f;
    // First-order all-pass in the string's loop: it adds the fraction of a sample that makes the
    // loop's period sampleRate / frequency at the fundamental.
    float karplusAllpass = 0.0f;    // coefficient
    float karplusAllpassIn = 0.0f;  // previous input
    float karplusAllpassOut = 0.0f; // previous output
    const juce::AudioBuffer<float>* sampleBuffer = nullptr; // piano sample, or none
    double samplePosition = 0.0;
    double sampleIncrement = 1.0;

    // Set by startVoice for the block renderer.
    double increment = 0.0;    // main phase step per sample, 2 pi f / sample rate
    double lfoIncrement = 0.0; // lfoPhase step per sample (0 for instruments without an LFO)
    int partials = 3;          // saw partials below 0.35 x sample rate
    std::array<PhaseRotor, 4> rotors {};

    // The oscillators run in segments of a few thousand samples: during one, phase, phaseUp,
    // phaseDown and lfoPhase hold their values at its start (the Organ's phase stays current).
    int segmentLeft = 0;          // samples left in the segment; 0 starts a new one
    int segmentDone = 0;          // samples rendered in it
    double segmentEndPhase = 0.0; // main phase after the segment's last sample
};

// Coefficient of the Pluck's loop all-pass that tunes a string of `length` samples (the two-point
// average included) to repeat every `period` samples.
float pluckAllpassCoefficient (double period, int length) noexcept;

// Velocity curve of an instrument; velocity 0..1.
float velocityGainFor (int instrument, float velocity) noexcept;

// Starts the voice on a note (0..127) with a velocity (0..1). A sounding voice re-enters its attack
// from its current level. The piano plays from the process-wide bank only when it is decoded
// already; otherwise the voice ends at its first sample.
void startVoice (const BuiltInSynth& synth, SynthVoice& voice, int note, float velocity, int instrument) noexcept;

// Moves the voice into its release, lengthened by how long the note was held for most instruments.
void releaseVoice (const BuiltInSynth& synth, SynthVoice& voice) noexcept;

// The voice's next n raw oscillator samples (before envelope and velocity gain), advancing its
// phases, modulation envelope, string or sample position. Returns n, or for a piano voice whose
// sample ran out (or is missing) the index of the sample where it ended; the rest is silence.
// The samples are the same however a voice's run is split into calls.
int renderVoiceOscillator (SynthVoice& voice, float* out, int n) noexcept;

// Adds the voice's next n samples, scaled by gain, its velocity gain and its amplitude envelope,
// to dry and (times sendLevel) to send.
void renderVoice (SynthVoice& voice, float* dry, float* send, int n, float gain, float sendLevel) noexcept;
