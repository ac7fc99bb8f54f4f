#include "instruments/BuiltInSynth.h"

#include "instruments/SoftClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float delayFeedback = 0.35f;
constexpr float delayOutputLevel = 0.3f;

std::vector<float> zeros (double rate, double seconds)
{
    return std::vector<float> (static_cast<size_t> (std::max (1, static_cast<int> (rate * seconds))), 0.0f);
}

// Every value +0: -0 would not stay as it is when a line runs, nor vanish when added to +0. One OR
// over the bits, which the compiler vectorises.
bool holdsPlusZerosOnly (const float* values, int count) noexcept
{
    std::uint32_t bits = 0;

    for (int i = 0; i < count; ++i)
        bits |= std::bit_cast<std::uint32_t> (values[i]);

    return bits == 0;
}
} // namespace

void BuiltInSynth::prepareSynth (double rate)
{
    sampleRate = rate;

    for (auto& voice : voices)
    {
        if (rate > 0.0)
        {
            voice.ampEnvelope.setSampleRate (rate);
            voice.modEnvelope.setSampleRate (rate);
        }

        voice.ampEnvelope.setParameters ({ 0.012f, 0.25f, 0.8f, 2.2f });
        voice.modEnvelope.setParameters ({ 0.002f, 0.5f, 0.25f, 1.0f });
        voice.ampEnvelope.reset();
        voice.modEnvelope.reset();
        voice.phase = voice.phaseUp = voice.phaseDown = voice.lfoPhase = 0.0;
        voice.note = -1;
        voice.sampleBuffer = nullptr;
        voice.karplusBuffer.assign (static_cast<size_t> (std::max (1024, static_cast<int> (rate * 0.125))), 0.0f);
    }

    stealIndex = 0;
    atRest = false;
    quietSamples = 0;
    quietLength = std::max (1, static_cast<int> (rate * quietSeconds));
    delayLeft = zeros (rate, 0.32);
    delayRight = zeros (rate, 0.48);
    delayPosLeft = delayPosRight = 0;
    dryBus.assign (busLength, 0.0f);
    sendBus.assign (busLength, 0.0f);
    dryLanes.assign ((size_t) numVoices * windowLength, 0.0f);
    sendLanes.assign ((size_t) numVoices * windowLength, 0.0f);

    if (rate > 0.0)
        reverb.setSampleRate (rate);

    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.7f;
    parameters.damping = 0.35f;
    parameters.wetLevel = 0.33f;
    parameters.dryLevel = 0.85f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);
    reverb.reset();
}

float BuiltInSynth::instrumentSendLevel (int instrument) noexcept
{
    switch (instrument)
    {
        case InstrumentId::pureSine:
        case InstrumentId::triangle: return 0.25f;
        case InstrumentId::piano:    return 0.0f;
        case InstrumentId::ePiano:
        case InstrumentId::bells:    return 0.8f;
        case InstrumentId::organ:    return 0.35f;
        default:                     return 1.0f;
    }
}

void BuiltInSynth::beginWindow (int length) noexcept
{
    windowSize = length;
    renderedTo.fill (0);
    laneStart.fill (length); // empty until the voice sounds in this window
}

// The first event position after position (block samples), or the block's end.
int BuiltInSynth::nextBoundaryAfter (int position) const noexcept
{
    for (const auto event : *blockMidi)
        if (const int p = std::clamp (event.samplePosition, 0, blockLength); p > position)
            return p;

    return blockLength;
}

// How far a voice rendered up to from goes towards upTo: all the way while it sounds; once it ends,
// on to the next event (as when every voice renders up to each event). Notes where an ending voice
// runs on to.
int BuiltInSynth::renderEnd (int index, int from, int upTo) noexcept
{
    auto& voice = voices[(size_t) index];

    if (voice.ampEnvelope.isActive())
    {
        const int until = voice.ampEnvelope.valuesUntilIdle (upTo - from);

        if (until > upTo - from)
            return upTo;

        const int end = std::min (upTo, nextBoundaryAfter (windowStart + from + until - 1) - windowStart);

        if (end == upTo)
            runsOnTo[(size_t) index] = nextBoundaryAfter (windowStart + from + until - 1);

        return end;
    }

    if (windowStart + from < runsOnTo[(size_t) index])
        return std::min (upTo, runsOnTo[(size_t) index] - windowStart);

    return from;
}

// Adds the voice's window samples [from, end) to dry and send (both indexed by window sample).
void BuiltInSynth::renderVoiceRange (int index, int from, int end, float* dry, float* send) noexcept
{
    if (end <= from)
        return;

    auto& voice = voices[(size_t) index];
    const int length = end - from;
    renderVoice (voice, dry + from, send + from, length, blockGain * voiceScale, instrumentSendLevel (voice.instrument));

    if (voice.note >= 0)
        voice.heldSamples = length > std::numeric_limits<int>::max() - voice.heldSamples
                          ? std::numeric_limits<int>::max()
                          : voice.heldSamples + length;
}

void BuiltInSynth::renderVoiceTo (int index, int upTo) noexcept
{
    const int from = renderedTo[(size_t) index];

    if (upTo <= from)
        return;

    float* dry = dryLanes.data() + (size_t) index * windowLength;
    float* send = sendLanes.data() + (size_t) index * windowLength;
    renderedTo[(size_t) index] = upTo;
    const int end = renderEnd (index, from, upTo);

    if (end > from && laneStart[(size_t) index] > from)
        laneStart[(size_t) index] = from;

    if (laneStart[(size_t) index] < upTo)
    {
        std::fill (dry + std::max (from, laneStart[(size_t) index]), dry + upTo, 0.0f);
        std::fill (send + std::max (from, laneStart[(size_t) index]), send + upTo, 0.0f);
    }

    renderVoiceRange (index, from, end, dry, send);
}

// Whether the voice is idle once the window has rendered up to position. Only a release or a piano
// sample can end while rendering; a release is run ahead on a copy of the envelope.
bool BuiltInSynth::isIdleAt (int index, int position) noexcept
{
    auto& voice = voices[(size_t) index];

    if (voice.instrument == InstrumentId::piano)
        renderVoiceTo (index, position);

    const int ahead = position - renderedTo[(size_t) index];
    return voice.ampEnvelope.valuesUntilIdle (ahead) <= ahead;
}

// Completes the window voice by voice, so each sample gets its voices in index order: what a voice
// rendered into its lanes for an event is added to the buses, and the rest of its window is rendered
// straight onto them. (A lane holds 0 + value where the bus gets value: the same sum, since the
// buses start at +0 and so never hold -0.)
QUOR_VECTOR_LOOPS void BuiltInSynth::finishWindow() noexcept
{
    float* __restrict dry = dryBus.data() + windowStart;
    float* __restrict send = sendBus.data() + windowStart;

    for (int index = 0; index < numVoices; ++index)
    {
        const int from = renderedTo[(size_t) index];
        const float* __restrict dryLane = dryLanes.data() + (size_t) index * windowLength;
        const float* __restrict sendLane = sendLanes.data() + (size_t) index * windowLength;

        for (int k = laneStart[(size_t) index]; k < from; ++k)
        {
            dry[k] += dryLane[k];
            send[k] += sendLane[k];
        }

        if (from < windowSize)
        {
            renderedTo[(size_t) index] = windowSize;
            renderVoiceRange (index, from, renderEnd (index, from, windowSize), dry, send);
        }
    }
}

void BuiltInSynth::handleMidiEvent (const juce::uint8* data, int size, int instrument, int position) noexcept
{
    if (size < 1)
        return;

    const int type = data[0] & 0xF0;
    const int d1 = size > 1 ? data[1] : 0;
    const int d2 = size > 2 ? data[2] : 0;

    if (type == 0x90 && d2 != 0)
    {
        int chosen = -1;

        for (int index = 0; index < numVoices && chosen < 0; ++index)
            if (isIdleAt (index, position))
                chosen = index;

        if (chosen < 0)
        {
            chosen = stealIndex;
            stealIndex = (stealIndex + 1) % numVoices;
        }

        renderVoiceTo (chosen, position);
        startVoice (*this, voices[(size_t) chosen], d1, static_cast<float> (d2) * (1.0f / 127.0f), instrument);
        return;
    }

    const bool allNotesOff = type == 0xB0 && d1 == 123;

    if (type == 0x80 || (type == 0x90 && d2 == 0) || allNotesOff)
    {
        for (int index = 0; index < numVoices; ++index)
        {
            auto& voice = voices[(size_t) index];

            if (voice.note >= 0 && (allNotesOff || voice.note == d1))
            {
                renderVoiceTo (index, position);
                releaseVoice (*this, voice);
            }
        }
    }
}

namespace
{
// A run of both feedback delays that stays short of either line's end, so it never reads a value it
// wrote: each channel adds the dry bus and its line's output; each line takes its output fed back
// plus the send bus.
QUOR_VECTOR_LOOPS void delayRun (float* __restrict tapLeft, float* __restrict tapRight, float* left, float* right,
                                 const float* __restrict dry, const float* __restrict send, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float outLeft = tapLeft[k], outRight = tapRight[k];
        tapLeft[k] = outLeft * delayFeedback + send[k];
        tapRight[k] = outRight * delayFeedback + send[k];
        left[k] += dry[k] + outLeft * delayOutputLevel;
        right[k] += dry[k] + outRight * delayOutputLevel;
    }
}

QUOR_VECTOR_LOOPS void delayRun (float* __restrict tap, float* __restrict channel, const float* __restrict dry,
                                 const float* __restrict send, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float out = tap[k];
        tap[k] = out * delayFeedback + send[k];
        channel[k] += dry[k] + out * delayOutputLevel;
    }
}
} // namespace

// The feedback delays of the left channel and, in stereo, the right, in one pass over the buses.
void BuiltInSynth::applyDelays (float* left, float* right, int n) noexcept
{
    const int lengthLeft = static_cast<int> (delayLeft.size()), lengthRight = static_cast<int> (delayRight.size());
    int posLeft = delayPosLeft, posRight = delayPosRight;

    for (int i = 0; i < n;)
    {
        int run = std::min (n - i, lengthLeft - posLeft);

        if (right != nullptr)
        {
            run = std::min (run, lengthRight - posRight);
            delayRun (delayLeft.data() + posLeft, delayRight.data() + posRight, left + i, right + i, dryBus.data() + i, sendBus.data() + i, run);
            posRight = posRight + run == lengthRight ? 0 : posRight + run;
        }
        else
        {
            delayRun (delayLeft.data() + posLeft, left + i, dryBus.data() + i, sendBus.data() + i, run);
        }

        posLeft = posLeft + run == lengthLeft ? 0 : posLeft + run;
        i += run;
    }

    delayPosLeft = posLeft;
    delayPosRight = posRight;
}

void BuiltInSynth::renderSynthBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int instrument, float gain)
{
    const int n = buffer.getNumSamples();

    // Nothing to do without a rate, samples or channels; and nothing can play before prepareSynth
    // has sized the delay lines.
    if (sampleRate <= 0.0 || n <= 0 || buffer.getNumChannels() < 1 || delayLeft.empty() || delayRight.empty())
        return;

    const int channels = std::min (buffer.getNumChannels(), 2);

    // A buffer that JUCE marks as cleared holds +0 (the processor's always does): no need to look.
    if (atRest && midi.isEmpty()
        && (buffer.hasBeenCleared()
            || std::all_of (buffer.getArrayOfReadPointers(), buffer.getArrayOfReadPointers() + channels,
                            [n] (const float* channel) { return holdsPlusZerosOnly (channel, n); })))
    {
        peakLevel = 0.0f;
        return;
    }

    atRest = false;

    if (static_cast<int> (dryBus.size()) < n)
    {
        dryBus.resize ((size_t) n);
        sendBus.resize ((size_t) n);
    }

    std::fill (dryBus.begin(), dryBus.begin() + n, 0.0f);
    std::fill (sendBus.begin(), sendBus.begin() + n, 0.0f);
    blockGain = gain;
    blockMidi = &midi;
    blockLength = n;
    runsOnTo.fill (0);
    windowStart = 0;
    beginWindow (std::min (n, windowLength));

    for (const auto event : midi)
    {
        const int position = std::clamp (event.samplePosition, 0, n);

        while (position >= windowStart + windowSize && windowStart + windowSize < n)
        {
            finishWindow();
            windowStart += windowSize;
            beginWindow (std::min (n - windowStart, windowLength));
        }

        handleMidiEvent (event.data, event.numBytes, instrument, position - windowStart);
    }

    for (;;)
    {
        finishWindow();
        windowStart += windowSize;

        if (windowStart >= n)
            break;

        beginWindow (std::min (n - windowStart, windowLength));
    }

    const bool stereo = buffer.getNumChannels() >= 2;
    float* left = buffer.getWritePointer (0);
    float* right = stereo ? buffer.getWritePointer (1) : nullptr;

    applyDelays (left, right, n);

    if (stereo)
    {
        reverb.processStereo (left, right, n);
    }
    else
    {
        reverb.processMono (left, n);
    }

    // The clip finds the peak on its way; the rest follows from it without another pass.
    float peak = softClip (left, left, n);

    if (stereo)
        peak = std::max (peak, softClip (right, right, n));

    peakLevel = peak;
    followRest (midi, n);
}

// Counts the samples of quiet output (below quietPeak, no event, every voice idle) and, after
// quietSeconds of them, clears the tails. The delay lines are shorter than quietSeconds, so all they
// held has come out in that time, and the reverb's combs have gone round many times: what is cut is
// below quietPeak.
void BuiltInSynth::followRest (const juce::MidiBuffer& midi, int n) noexcept
{
    const bool quiet = peakLevel < quietPeak && midi.isEmpty()
                    && std::none_of (voices.begin(), voices.end(), [] (const SynthVoice& v) { return v.ampEnvelope.isActive(); });

    if (! quiet)
    {
        quietSamples = 0;
        return;
    }

    quietSamples = std::min (quietSamples + n, quietLength);

    if (quietSamples < quietLength)
        return;

    clearTails();
    // With the reverb's controls still moving a block of zeros would not stay zeros: wait for them.
    atRest = reverb.isAtRest (2);
}

// The delay lines and the reverb's filters back to +0, as after prepareSynth. Idle voices hold no
// tail: a voice's next note starts its pluck string and sample position afresh.
void BuiltInSynth::clearTails() noexcept
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    reverb.reset();
}
