#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Pre-sized MIDI storage for the audio thread. A juce::MidiBuffer grows (allocates) when an event
// does not fit, and the host's buffer may be small. `lendTo` swaps an empty host buffer's storage for
// one of the storages sized in `prepare`, so filling it never allocates; a buffer that already holds
// such a storage is left alone, so a host that reuses its buffer swaps only once.
class MidiBufferReserve
{
public:
    // Allocates: call outside the audio callback.
    void prepare (size_t bytesPerBuffer);

    // Audio thread: gives `emptyBuffer` pre-sized storage unless it has some already. When every
    // spare has been handed out, the buffer keeps its own storage.
    void lendTo (juce::MidiBuffer& emptyBuffer) noexcept;

private:
    static constexpr int numSpares = 2;

    bool isReserved (const juce::uint8* storage) const noexcept;

    std::array<juce::MidiBuffer, numSpares> spares;
    std::array<const juce::uint8*, numSpares> reservedStorage {};
};
