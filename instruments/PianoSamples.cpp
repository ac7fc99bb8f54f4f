#include "instruments/PianoSamples.h"

#include "instruments/EmbeddedResources.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
int noteFromDigits (const char* name)
{
    return juce::String (name).retainCharacters ("0123456789").getIntValue();
}

// The bank of the process: decoded once, kept until the static destructors, so a host that ends
// JUCE with its last instance and starts it again with a new one finds the bank ready. Its buffers
// are JUCE objects whose leak counter reports, in a Debug build, whatever is alive when the counter
// is destroyed: the holder makes that counter exist before itself, so it is destroyed after the bank.
struct ProcessBank
{
    ProcessBank() { const juce::AudioBuffer<float> constructsTheLeakCounterFirst; }

    PianoSampleBank bank { loadPianoSamples };
};
} // namespace

PianoSampleTable decodePianoSamples (const ResourceLookup& lookup)
{
    juce::OggVorbisAudioFormat format;
    PianoSampleTable table;
    table.reserve (pianoSampleNames.size());

    for (const auto* name : pianoSampleNames)
    {
        int size = 0;
        const auto* data = lookup (name, size);
        const auto note = noteFromDigits (name);

        if (data == nullptr || size <= 0 || note < 1 || note > 127)
            continue;

        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new juce::MemoryInputStream (data, static_cast<size_t> (size), false), true));

        if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
            continue;

        PianoSample sample;
        sample.note = note;
        sample.hard = ! juce::String (name).contains ("soft");
        sample.sampleRate = reader->sampleRate;

        const auto length = static_cast<int> (reader->lengthInSamples);
        sample.buffer.setSize (1, length);
        sample.buffer.clear();
        reader->read (&sample.buffer, 0, length, 0, true, false);

        table.push_back (std::move (sample));
    }

    std::sort (table.begin(), table.end(), [] (const PianoSample& a, const PianoSample& b) { return a.note < b.note; });
    return table;
}

PianoSampleTable loadPianoSamples()
{
    return decodePianoSamples (findEmbeddedResource);
}

const PianoSampleTable& PianoSampleBank::get()
{
    if (const auto* builtTable = getIfBuilt())
        return *builtTable;

    const std::scoped_lock guard (building);

    if (built.load (std::memory_order_relaxed) == nullptr)
    {
        table = loader();
        built.store (&table, std::memory_order_release);
    }

    return table;
}

PianoSampleBank& embeddedPianoBank() noexcept
{
    // Made by the first processor (its bank loader holds it), so the audio thread only ever finds it
    // made: past that, the static's guard is one load.
    static ProcessBank processBank;
    return processBank.bank;
}

const PianoSampleTable& getPianoSamples()
{
    return embeddedPianoBank().get();
}

const PianoSampleTable* getPianoSamplesIfLoaded() noexcept
{
    return embeddedPianoBank().getIfBuilt();
}

const PianoSample* findPianoSample (const PianoSampleTable& table, int note, bool hard) noexcept
{
    const PianoSample* wanted = nullptr;
    const PianoSample* other = nullptr;

    for (const auto& sample : table)
    {
        auto& best = sample.hard == hard ? wanted : other;

        if (best == nullptr || std::abs (note - sample.note) < std::abs (note - best->note))
            best = &sample;
    }

    return wanted != nullptr ? wanted : other;
}

const PianoSample* findPianoSample (int note, bool hard)
{
    return findPianoSample (getPianoSamples(), note, hard);
}
