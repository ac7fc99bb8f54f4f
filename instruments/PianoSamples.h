#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// One decoded piano recording.
struct PianoSample
{
    int note = 60;              // MIDI root note of the recording
    bool hard = true;           // velocity layer: true = hard, false = soft
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> buffer; // one channel, the whole recording
};

using PianoSampleTable = std::vector<PianoSample>;

// Gives the bytes of a named resource and their count, or nullptr.
using ResourceLookup = std::function<const void* (const char* name, int& size)>;

// Decodes every name of pianoSampleNames that `lookup` finds into a table sorted by root note.
// Names whose bytes are missing, empty or no Ogg Vorbis stream, or whose digits are no note 1..127,
// are skipped.
PianoSampleTable decodePianoSamples (const ResourceLookup& lookup);

// Decodes the embedded piano recordings.
PianoSampleTable loadPianoSamples();

// A table built once by its loader. The first caller of get() builds it; callers arriving meanwhile,
// on any thread, wait for it; later calls return at once. getIfBuilt() never waits or builds.
class PianoSampleBank
{
public:
    using Loader = PianoSampleTable (*)();

    constexpr explicit PianoSampleBank (Loader loaderToUse) noexcept : loader (loaderToUse) {}

    const PianoSampleTable& get();
    const PianoSampleTable* getIfBuilt() const noexcept { return built.load (std::memory_order_acquire); }

private:
    Loader loader;
    std::mutex building;
    PianoSampleTable table;
    std::atomic<const PianoSampleTable*> built { nullptr };
};

// The process-wide bank of the embedded recordings, decoded at most once per process and kept until
// the static destructors, whatever JUCE shutdowns and restarts happen in between.
PianoSampleBank& embeddedPianoBank() noexcept;

// The process-wide bank, decoded by the first call, then constant. Never call it on the audio
// thread: choosing the piano decodes the bank on a thread of its own (PianoBankLoader).
const PianoSampleTable& getPianoSamples();

// The process-wide bank if it has been decoded, else nullptr; never waits, so the audio thread
// can ask.
const PianoSampleTable* getPianoSamplesIfLoaded() noexcept;

// The sample that plays `note` in the wanted layer: the nearest root of that layer, else the
// nearest root of the other layer, else nullptr. Ties go to the earlier (lower) root.
const PianoSample* findPianoSample (const PianoSampleTable& table, int note, bool hard) noexcept;

// The same choice in the process-wide bank (decoding it first if needed).
const PianoSample* findPianoSample (int note, bool hard);
