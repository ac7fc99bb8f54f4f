#include "instruments/PianoSamples.h"

#include "instruments/EmbeddedResources.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
int noteFromDigits (const char* name)
{
    return juce::String (name).retainCharacters ("0123456789").getIntValue();
}

PianoSampleTable loadProcessBank();

constinit PianoSampleBank processBank { loadProcessBank };

// The buffers are JUCE objects: left to the static destructors, they would outlive JUCE's leak
// counters. JUCE deletes this at shutdown, when no processor, and so no audio thread, is left.
struct ProcessBankRelease final : private juce::DeletedAtShutdown
{
    ~ProcessBankRelease() override { processBank.release(); }
};

PianoSampleTable loadProcessBank()
{
    new ProcessBankRelease(); // owned by JUCE's shutdown list
    return loadPianoSamples();
}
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

void PianoSampleBank::release()
{
    const std::scoped_lock guard (building);
    built.store (nullptr, std::memory_order_release);
    PianoSampleTable().swap (table);
}

PianoSampleBank& embeddedPianoBank() noexcept
{
    return processBank;
}

const PianoSampleTable& getPianoSamples()
{
    return processBank.get();
}

const PianoSampleTable* getPianoSamplesIfLoaded() noexcept
{
    return processBank.getIfBuilt();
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
