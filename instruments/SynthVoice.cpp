#include "instruments/SynthVoice.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/InstrumentTable.h"
#include "instruments/PhaseRotorRuns.h"
#include "instruments/PianoSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

static_assert (InstrumentId::piano == pianoInstrumentId && InstrumentId::bells == numInstruments - 1);

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double phaseWrapLimit = 1024.0 * twoPi; // wrapping all three phases here keeps their precision
constexpr int chunkSize = 256;                    // samples per inner pass
constexpr int segmentLength = 4096;               // samples between two exact seeds of the rotors
constexpr double detuneUp = 1.0055;               // phaseUp's step over the main step
constexpr double detuneDown = 0.9965;             // phaseDown's step over the main step

struct EnvelopeRow
{
    float attack, decay, sustain;
};

// Amplitude attack, decay and sustain per instrument id; the last row serves unknown ids.
constexpr std::array<EnvelopeRow, 11> ampEnvelopeRows { {
    { 0.012f, 0.25f, 0.8f }, { 0.003f, 0.25f, 0.8f }, { 0.006f, 0.25f, 0.8f }, { 0.006f, 0.25f, 0.8f },
    { 0.001f, 0.1f, 1.0f },  { 0.002f, 1.2f, 0.35f }, { 0.004f, 0.05f, 1.0f }, { 0.28f, 0.25f, 0.8f },
    { 0.001f, 0.1f, 1.0f },  { 0.001f, 3.5f, 0.0f },  { 0.012f, 0.25f, 0.8f },
} };

struct ReleaseRow
{
    float base;
    bool lengthened;
};

constexpr std::array<ReleaseRow, 11> releaseRows { {
    { 0.9f, true }, { 0.45f, true }, { 0.65f, true }, { 0.5f, true }, { 0.18f, false }, { 0.35f, true },
    { 0.09f, false }, { 0.8f, true }, { 0.25f, false }, { 0.35f, false }, { 0.35f, true },
} };

size_t rowFor (int instrument) noexcept
{
    return instrument >= 0 && instrument <= InstrumentId::bells ? static_cast<size_t> (instrument) : 10;
}

juce::ADSR::Parameters modEnvelopeFor (int instrument) noexcept
{
    if (instrument == InstrumentId::ePiano)
        return { 0.001f, 0.45f, 0.03f, 0.5f };

    if (instrument == InstrumentId::bells)
        return { 0.001f, 0.9f, 0.0f, 0.6f };

    return { 0.002f, 0.5f, 0.25f, 1.0f };
}

//==============================================================================
void startPluck (const BuiltInSynth& synth, SynthVoice& voice, int note, float velocity) noexcept
{
    auto& buffer = voice.karplusBuffer;
    const auto period = static_cast<int> (synth.sampleRate / voice.frequency);
    voice.karplusLength = period > 1 ? std::min (period, static_cast<int> (buffer.size()) - 1) : 2;
    voice.karplusIndex = 0;

    // The same note and velocity always give the same burst; louder notes are smoothed less.
    juce::Random noise (static_cast<juce::int64> (note) * 7919 + static_cast<juce::int64> (velocity * 127.0f));
    const float smoothing = 0.75f * velocity + 0.2f;
    float y = 0.0f;
    const auto burstLength = std::min (voice.karplusLength, static_cast<int> (buffer.size()));

    for (int i = 0; i < burstLength; ++i)
    {
        const float r = noise.nextFloat();
        y += (2.0f * r - 1.0f - y) * smoothing;
        buffer[(size_t) i] = y;
    }

    // A fall of 60 dB over T seconds, before the loss of the averaging.
    const double seconds = std::clamp (750.0 / voice.frequency + 0.6, 0.8, 3.0);
    voice.karplusFeedback = static_cast<float> (std::pow (0.001, 1.0 / (voice.frequency * seconds)));

    voice.karplusAllpass = pluckAllpassCoefficient (synth.sampleRate / voice.frequency, voice.karplusLength);
    voice.karplusAllpassIn = voice.karplusAllpassOut = 0.0f;
}

void startPiano (const BuiltInSynth& synth, SynthVoice& voice, int note, float velocity) noexcept
{
    // Only a bank decoded beforehand (off the audio thread) is used: the audio thread never decodes.
    const auto* bank = getPianoSamplesIfLoaded();

    if (bank == nullptr)
        return;

    if (const auto* sample = findPianoSample (*bank, note, velocity >= 80.0f / 127.0f))
    {
        voice.sampleBuffer = &sample->buffer;
        voice.samplePosition = 0.0;
        voice.sampleIncrement = std::pow (2.0, (note - sample->note) / 12.0) * sample->sampleRate / synth.sampleRate;
    }
}

// Which phase each of an instrument's rotors follows, and at what multiple of it.
enum class PhaseSource { main, up, down, lfo };

struct RotorSource
{
    PhaseSource phase;
    double multiple;
};

struct RotorSources
{
    int count = 0;
    std::array<RotorSource, 4> rotors {};
};

RotorSources rotorSourcesFor (int instrument) noexcept
{
    using P = PhaseSource;

    switch (instrument)
    {
        case InstrumentId::softSaw:
        case InstrumentId::pureSine:
        case InstrumentId::triangle: return { 1, { { { P::main, 1.0 } } } };
        case InstrumentId::ePiano:   return { 3, { { { P::main, 1.0 }, { P::main, 3.58 }, { P::lfo, 1.0 } } } };
        case InstrumentId::organ:    return { 1, { { { P::lfo, 1.0 } } } };
        case InstrumentId::strings:  return { 3, { { { P::up, 1.0 }, { P::main, 1.0 }, { P::down, 1.0 } } } };
        case InstrumentId::bells:    return { 4, { { { P::main, 1.0 }, { P::main, 2.74 }, { P::main, 5.43 }, { P::main, 8.9 } } } };
        case InstrumentId::piano:
        case InstrumentId::pluck:    return {};
        default:                     return { 3, { { { P::main, 0.5 }, { P::up, 1.0 }, { P::down, 1.0 } } } }; // Warm Pad
    }
}

double stepOf (const SynthVoice& voice, PhaseSource source) noexcept
{
    switch (source)
    {
        case PhaseSource::up:   return voice.increment * detuneUp;
        case PhaseSource::down: return voice.increment * detuneDown;
        case PhaseSource::lfo:  return voice.lfoIncrement;
        case PhaseSource::main: break;
    }

    return voice.increment;
}

double phaseOf (const SynthVoice& voice, PhaseSource source) noexcept
{
    switch (source)
    {
        case PhaseSource::up:   return voice.phaseUp;
        case PhaseSource::down: return voice.phaseDown;
        case PhaseSource::lfo:  return voice.lfoPhase;
        case PhaseSource::main: break;
    }

    return voice.phase;
}

void setRotors (SynthVoice& voice) noexcept
{
    const auto sources = rotorSourcesFor (voice.instrument);

    for (int i = 0; i < sources.count; ++i)
    {
        const auto& source = sources.rotors[(size_t) i];
        voice.rotors[(size_t) i].setStep (source.multiple * stepOf (voice, source.phase));
    }
}

//==============================================================================
void wrapPhases (SynthVoice& voice) noexcept
{
    voice.phase = std::fmod (voice.phase, twoPi);
    voice.phaseUp = std::fmod (voice.phaseUp, twoPi);
    voice.phaseDown = std::fmod (voice.phaseDown, twoPi);
}

// Once the main phase has moved by steps samples: the detuned phases and the LFO follow it, and all
// three phases wrap together when the main one passed the limit.
void advanceFollowingPhases (SynthVoice& voice, int steps) noexcept
{
    constexpr double noLimit = std::numeric_limits<double>::infinity();
    advancePhaseExactly (voice.phaseUp, voice.increment * detuneUp, noLimit, steps);
    advancePhaseExactly (voice.phaseDown, voice.increment * detuneDown, noLimit, steps);

    if (voice.lfoIncrement > 0.0)
        advancePhaseExactly (voice.lfoPhase, voice.lfoIncrement, noLimit, steps);

    if (voice.phase > phaseWrapLimit)
        wrapPhases (voice);
}

// A segment runs the rotors from the phases at its start, up to segmentLength samples and never past
// the sample whose step wraps the phases; the phases are brought up to date at its end. So neither
// the sines nor the phases depend on how the samples are split into calls, and the per-call work is
// only the samples' own.
void beginSegment (SynthVoice& voice) noexcept
{
    if (voice.instrument == InstrumentId::organ)
    {
        voice.segmentLeft = segmentLength; // its main phase moves sample by sample and may wrap sooner
    }
    else
    {
        double end = voice.phase;
        voice.segmentLeft = advancePhaseExactly (end, voice.increment, phaseWrapLimit, segmentLength);
        voice.segmentEndPhase = end;
    }

    voice.segmentDone = 0;
    const auto sources = rotorSourcesFor (voice.instrument);

    for (int i = 0; i < sources.count; ++i)
    {
        const auto& source = sources.rotors[(size_t) i];
        voice.rotors[(size_t) i].seed (source.multiple * phaseOf (voice, source.phase));
    }
}

void endSegment (SynthVoice& voice) noexcept
{
    if (voice.instrument != InstrumentId::organ)
        voice.phase = voice.segmentEndPhase;

    advanceFollowingPhases (voice, voice.segmentDone);
    voice.segmentLeft = 0;
}

// The Organ's main phase moves by a vibrato-modulated step, so it advances one sample at a time;
// lfoSine holds sin(lfoPhase) per sample, and every sample's main phase is written to phases. Stops
// after the sample whose step takes the phase past the wrap limit.
int advanceOrganPhase (SynthVoice& voice, int maxLength, const double* lfoSine, double* phases) noexcept
{
    double p = voice.phase;
    const double inc = voice.increment;
    int steps = 0;

    while (steps < maxLength)
    {
        phases[steps] = p;
        p += inc * (1.0 + 0.0035 * lfoSine[steps]);
        ++steps;

        if (p > phaseWrapLimit)
            break;
    }

    voice.phase = p;
    return steps;
}

// The envelope's next n values. While it holds its sustain they are its level (1 times the level,
// as applyTo makes them), and applyTo would leave it as it is.
void fillEnvelope (VoiceEnvelope& envelope, float* out, int n) noexcept
{
    if (const float level = envelope.steadyGain(); level >= 0.0f)
    {
        std::fill (out, out + n, level);
        return;
    }

    std::fill (out, out + n, 1.0f);
    envelope.applyTo (out, n);
}

// Where an oscillator pass's samples go: stored as they are...
struct StoreSamples
{
    float* out;

    StoreSamples shifted (int by) const noexcept { return { out + by }; }
    void operator() (int k, float x) const noexcept { out[k] = x; }

    void eight (int k, int length, const rotor_lanes::EightFloats& x) const noexcept { rotor_lanes::storeFirst (x, out + k, length); }
};

// ... or, for a voice holding its sustain, times its level and its gain, added to the dry bus and
// (times the send level) to the send bus: the envelope's own arithmetic, since a level of 1, which
// the envelope leaves out, multiplies exactly.
struct AddSamplesToBuses
{
    float* dry;
    float* send;
    float level, scale, sendLevel;

    AddSamplesToBuses shifted (int by) const noexcept { return { dry + by, send + by, level, scale, sendLevel }; }

    void operator() (int k, float x) const noexcept
    {
        const float value = (x * level) * scale;
        dry[k] += value;
        send[k] += value * sendLevel;
    }

    void addAll (const float* x, int n) const noexcept
    {
#pragma GCC ivdep // the buses are apart from each other and from x
        for (int k = 0; k < n; ++k)
            (*this) (k, x[k]);
    }

    void eight (int k, int length, const rotor_lanes::EightFloats& x) const noexcept
    {
        if (length != PhaseRotor::lanes)
        {
            for (int j = 0; j < length; ++j)
                (*this) (k + j, x[j]);

            return;
        }

        const auto value = (x * level) * scale;
        rotor_lanes::EightFloats d, s;
        std::memcpy (&d, dry + k, sizeof (d));
        std::memcpy (&s, send + k, sizeof (s));
        d += value;
        s += value * sendLevel;
        std::memcpy (dry + k, &d, sizeof (d));
        std::memcpy (send + k, &s, sizeof (s));
    }
};

// One pass of an oscillator instrument over at most maxLength samples, inside one segment, into the
// sink; returns the samples made. Inlined into the vectorised functions that render voices.
template <typename Sink>
inline int renderOscillatorChunk (SynthVoice& voice, const Sink& sink, int maxLength) noexcept
{
    if (voice.segmentLeft == 0)
        beginSegment (voice);

    auto& r = voice.rotors;
    const float v = voice.velocity;
    const int length = std::min (maxLength, voice.segmentLeft);

    // Each instrument keeps the rotors' samples it needs; rotors step in twos (or alone with their
    // cosines): more of them at once no longer fit the vector registers.
    if (voice.instrument == InstrumentId::organ)
    {
        alignas (32) double lfoSine[chunkSize], phases[chunkSize];
        alignas (32) float s0[chunkSize], c0[chunkSize];
        double* const lfoOut = lfoSine;
        runRotors<1, 0u> (r.data(), &lfoOut, &lfoOut, length);
        const int n = advanceOrganPhase (voice, length, lfoSine, phases);
        sinCosOfPhases (phases, 0.5, s0, c0, n);

        #pragma GCC ivdep // the sink writes none of the rotors' samples
        for (int k = 0; k < n; ++k)
        {
            std::array<float, 8> h; // sin(j · p / 2), j = 1..8
            harmonicSines (s0[k], c0[k], h);
            sink (k, (0.3f * h[0] + 0.55f * h[1] + 0.28f * h[3] + 0.18f * h[5] + 0.14f * h[7]) * 0.55f);
        }

        voice.segmentDone += n;
        voice.segmentLeft -= n;

        // After a wrap the rotor has run ahead of the phase; the next segment seeds it afresh.
        if (voice.segmentLeft == 0 || voice.phase > phaseWrapLimit)
            endSegment (voice);

        return n;
    }

    const int n = length;

    switch (voice.instrument)
    {
        case InstrumentId::softSaw:
        {
            alignas (32) float s0[chunkSize], c0[chunkSize];
            float* const sinOut[] { s0 };
            float* const cosOut[] { c0 };
            runRotors<1, 1u> (r.data(), sinOut, cosOut, n);
            mixBandLimitedSaws<1> (voice.partials, sinOut, cosOut, 0.75f, sink, n);
            break;
        }

        case InstrumentId::pureSine:
            runRotorsMaking<1> (r.data(), n, [] (const auto* s, const auto*, auto& made) { made = s[0] * 0.9f; },
                                [&] (int k, int count, const auto& made) { sink.eight (k, count, made); });
            break;

        case InstrumentId::triangle:
        {
            alignas (32) float s0[chunkSize], c0[chunkSize];
            float* const sinOut[] { s0 };
            float* const cosOut[] { c0 };
            runRotors<1, 1u> (r.data(), sinOut, cosOut, n);
            const float fifth = voice.partials >= 5 ? 1.0f / 25.0f : 0.0f;
            const float seventh = voice.partials >= 7 ? 1.0f / 49.0f : 0.0f;

            #pragma GCC ivdep // the sink writes none of the rotors' samples
            for (int k = 0; k < n; ++k)
            {
                std::array<float, 7> h;
                harmonicSines (s0[k], c0[k], h);
                sink (k, (h[0] - h[2] * (1.0f / 9.0f) + h[4] * fifth - h[6] * seventh) * 0.85f);
            }
            break;
        }

        case InstrumentId::ePiano:
        {
            alignas (32) float s0[chunkSize], c0[chunkSize], s1[chunkSize], s2[chunkSize], m[chunkSize];
            float* const sinOut[] { s0, s1, s2 };
            float* const cosOut[] { c0 };
            runRotors<1, 1u> (r.data(), sinOut, cosOut, n);
            runRotors<2, 0u> (r.data() + 1, sinOut + 1, cosOut, n);
            fillEnvelope (voice.modEnvelope, m, n);
            const float bellDepth = 0.55f * v * v + 0.15f;

            #pragma GCC ivdep // the sink writes none of the rotors' samples
            for (int k = 0; k < n; ++k)
            {
                const float second = 2.0f * s0[k] * c0[k];
                sink (k, (0.12f * second + 0.8f * s0[k] + m[k] * bellDepth * s1[k]) * (1.0f + 0.12f * s2[k]));
            }
            break;
        }

        case InstrumentId::strings:
        {
            alignas (32) float s0[chunkSize], c0[chunkSize], s1[chunkSize], c1[chunkSize], s2[chunkSize], c2[chunkSize];
            float* const sinOut[] { s0, s1, s2 };
            float* const cosOut[] { c0, c1, c2 };
            runRotors<1, 1u> (r.data(), sinOut, cosOut, n);
            runRotors<2, 3u> (r.data() + 1, sinOut + 1, cosOut + 1, n);
            mixBandLimitedSaws<3> (voice.partials, sinOut, cosOut, 0.42f, sink, n);
            break;
        }

        case InstrumentId::bells:
        {
            alignas (32) float s0[chunkSize], s1[chunkSize], s2[chunkSize], s3[chunkSize], m[chunkSize];
            float* const sinOut[] { s0, s1, s2, s3 };
            runRotors<2, 0u> (r.data(), sinOut, sinOut, n);
            runRotors<2, 0u> (r.data() + 2, sinOut + 2, sinOut, n);
            fillEnvelope (voice.modEnvelope, m, n);

            #pragma GCC ivdep // the sink writes none of the rotors' samples
            for (int k = 0; k < n; ++k)
                sink (k, ((0.24f * s2[k] + 0.5f * s1[k]) * m[k] + s0[k] + s3[k] * 0.1f * m[k] * m[k]) * 0.8f);
            break;
        }

        default: // Warm Pad
        {
            alignas (32) float s0[chunkSize], c0[chunkSize], s1[chunkSize], s2[chunkSize], m[chunkSize];
            float* const sinOut[] { s0, s1, s2 };
            float* const cosOut[] { c0 };
            runRotors<1, 1u> (r.data(), sinOut, cosOut, n);
            runRotors<2, 0u> (r.data() + 1, sinOut + 1, cosOut, n);
            fillEnvelope (voice.modEnvelope, m, n);
            const float brightness = 0.14f * v;

            #pragma GCC ivdep // the sink writes none of the rotors' samples
            for (int k = 0; k < n; ++k)
            {
                std::array<float, 6> h; // sin(j · p / 2), j = 1..6
                harmonicSines (s0[k], c0[k], h);
                sink (k, ((s1[k] + h[1]) * 0.44f + s2[k] * 0.16f + h[0] * 0.28f + h[3] * (m[k] * brightness + 0.22f)
                          + h[5] * 0.08f) / 1.55f);
            }
            break;
        }
    }

    voice.segmentDone += n;
    voice.segmentLeft -= n;

    if (voice.segmentLeft == 0)
        endSegment (voice);

    return n;
}

int renderPiano (SynthVoice& voice, float* out, int n) noexcept
{
    int k = 0;

    if (const auto* buffer = voice.sampleBuffer)
    {
        const float* data = buffer->getReadPointer (0);
        const double end = buffer->getNumSamples() - 2;
        double position = voice.samplePosition;

        for (; k < n && position < end; ++k)
        {
            const auto i = static_cast<int> (position);
            const float a = data[i], b = data[i + 1];
            out[k] = (a + (b - a) * static_cast<float> (position - i)) * 1.35f;
            position += voice.sampleIncrement;
        }

        voice.samplePosition = position;
    }

    std::fill (out + k, out + n, 0.0f);
    return k;
}

void renderPluck (SynthVoice& voice, float* out, int n) noexcept
{
    float* line = voice.karplusBuffer.data();
    const int length = std::max (voice.karplusLength, 1);
    const float feedback = voice.karplusFeedback * (voice.note == -1 ? 0.9985f : 1.0f);
    const float c = voice.karplusAllpass;
    float allpassIn = voice.karplusAllpassIn, allpassOut = voice.karplusAllpassOut;
    int index = voice.karplusIndex;

    for (int k = 0; k < n; ++k)
    {
        const float y = line[index];
        const int next = index + 1 == length ? 0 : index + 1;
        const float averaged = (y + line[next]) * feedback * 0.5f;
        allpassOut = (c * averaged + allpassIn) - c * allpassOut; // one multiply and one add on the loop's path
        allpassIn = averaged;
        line[index] = allpassOut;
        index = next;
        out[k] = y * 0.95f;
    }

    voice.karplusIndex = index;
    voice.karplusAllpassIn = allpassIn;
    voice.karplusAllpassOut = allpassOut;
}
} // namespace

//==============================================================================
float pluckAllpassCoefficient (double period, int length) noexcept
{
    // The loop reads one sample ahead for its two-point average, so without the all-pass a string of
    // `length` samples repeats every length - 0.5 samples; the all-pass supplies the rest, kept
    // between 0.5 and 1.5 samples where a first-order all-pass is smooth and stable.
    const double wanted = period - (length - 0.5);
    const double delay = std::clamp (wanted, 0.5, 1.5);

    // The coefficient whose phase delay at the fundamental is exactly `delay`; away from the range
    // (a period clipped to the buffer, or above the Nyquist frequency) the low-frequency one.
    if (wanted != delay)
        return static_cast<float> ((1.0 - delay) / (1.0 + delay));

    const double w = twoPi / period;
    return static_cast<float> (std::clamp (std::sin (0.5 * w * (1.0 - delay)) / std::sin (0.5 * w * (1.0 + delay)), -0.9, 0.9));
}

float velocityGainFor (int instrument, float velocity) noexcept
{
    if (instrument == InstrumentId::piano)
        return 0.08f + 0.92f * std::pow (velocity, 1.35f);

    return 0.06f + 0.94f * std::pow (velocity, 1.7f);
}

void startVoice (const BuiltInSynth& synth, SynthVoice& voice, int note, float velocity, int instrument) noexcept
{
    voice.frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    voice.velocity = velocity;
    voice.velocityGain = velocityGainFor (instrument, velocity);
    voice.note = note;
    voice.heldSamples = 0;
    voice.instrument = instrument;
    voice.phase = voice.phaseUp = voice.phaseDown = voice.lfoPhase = 0.0;
    voice.segmentLeft = 0;
    voice.sampleBuffer = nullptr;

    const auto& amp = ampEnvelopeRows[rowFor (instrument)];
    voice.ampEnvelope.setParameters ({ amp.attack, amp.decay, amp.sustain, voice.ampEnvelope.getParameters().release });
    voice.modEnvelope.setParameters (modEnvelopeFor (instrument));

    voice.increment = twoPi * voice.frequency / synth.sampleRate;
    voice.partials = sawPartialCount (voice.frequency, synth.sampleRate);
    voice.lfoIncrement = instrument == InstrumentId::ePiano ? twoPi * 4.6 / synth.sampleRate
                       : instrument == InstrumentId::organ  ? twoPi * 6.0 / synth.sampleRate
                                                            : 0.0;
    setRotors (voice);

    if (instrument == InstrumentId::pluck)
        startPluck (synth, voice, note, velocity);
    else if (instrument == InstrumentId::piano)
        startPiano (synth, voice, note, velocity);

    voice.ampEnvelope.noteOn();
    voice.modEnvelope.noteOn();
}

void releaseVoice (const BuiltInSynth& synth, SynthVoice& voice) noexcept
{
    const auto& row = releaseRows[rowFor (voice.instrument)];
    float release = row.base;

    if (row.lengthened)
    {
        const auto held = static_cast<float> (voice.heldSamples * 1.1 / synth.sampleRate);

        if (release <= held)
            release = std::min (2.6f, held);
    }

    auto parameters = voice.ampEnvelope.getParameters();
    parameters.release = release;
    voice.ampEnvelope.setParameters (parameters);
    voice.ampEnvelope.noteOff();
    voice.modEnvelope.noteOff();
    voice.note = -1;
}

namespace
{
inline int renderOscillators (SynthVoice& voice, float* out, int n) noexcept
{
    if (voice.instrument == InstrumentId::piano)
        return renderPiano (voice, out, n);

    if (voice.instrument == InstrumentId::pluck)
    {
        renderPluck (voice, out, n);
        return n;
    }

    for (int done = 0; done < n;)
        done += renderOscillatorChunk (voice, StoreSamples { out + done }, std::min (n - done, chunkSize));

    return n;
}
} // namespace

QUOR_VECTOR_LOOPS int renderVoiceOscillator (SynthVoice& voice, float* out, int n) noexcept
{
    return renderOscillators (voice, out, n);
}

QUOR_VECTOR_LOOPS void renderVoice (SynthVoice& voice, float* dry, float* send, int n, float gain, float sendLevel) noexcept
{
    alignas (32) float raw[chunkSize];
    const float scale = gain * voice.velocityGain;

    // An oscillator voice holding its sustain makes its samples straight onto the buses.
    if (const float level = voice.ampEnvelope.steadyGain();
        level > 0.0f && voice.instrument != InstrumentId::piano && voice.instrument != InstrumentId::pluck)
    {
        const AddSamplesToBuses onto { dry, send, level, scale, sendLevel };

        for (int done = 0; done < n;)
            done += renderOscillatorChunk (voice, onto.shifted (done), std::min (n - done, chunkSize));

        return;
    }

    for (int done = 0; done < n;)
    {
        const int length = std::min (n - done, chunkSize);
        const int played = renderOscillators (voice, raw, length);
        const bool ended = played < length;

        // A held sustain (the Piano's, the Pluck's, or a level of 0) is applied in the same pass as
        // the gains; a level of 0 gives zeros, which add nothing to the buses (they never hold -0).
        // Otherwise the envelope moves: it is applied first, and the gains multiply by 1 for it.
        const float level = voice.ampEnvelope.steadyGain();
        const bool held = level >= 0.0f && ! ended;

        if (! held)
        {
            // A piano voice whose sample ran out is silent (and idle) from that sample on.
            voice.ampEnvelope.applyTo (raw, ended ? played + 1 : length);

            if (ended)
                voice.ampEnvelope.reset();
        }

        if (! held || level != 0.0f)
            AddSamplesToBuses { dry + done, send + done, held ? level : 1.0f, scale, sendLevel }.addAll (raw, length);

        done += length;

        if (ended)
            break;
    }
}
