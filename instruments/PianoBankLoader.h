#pragma once

#include "instruments/PianoSamples.h"

#include <mutex>
#include <thread>

// Builds a piano bank on a thread of its own, so that choosing the piano, or restoring a state that
// chose it, never makes the caller wait for the decode. The bank keeps its one-time guard: a
// loader starts nothing when the bank is built already, and a loader that starts while another one
// decodes waits for that decode on its own thread. The audio thread takes the bank up as soon as it
// is built (PianoSampleBank::getIfBuilt); until then a piano note finds no bank.
// Destroying the loader waits for its thread, so no decode outlives the loader's owner.
class PianoBankLoader
{
public:
    explicit PianoBankLoader (PianoSampleBank& bankToBuild) noexcept : bank (bankToBuild) {}
    ~PianoBankLoader();

    // Starts building the bank unless it is built or this loader has started; returns at once.
    // Any thread.
    void request();

private:
    PianoSampleBank& bank;
    std::once_flag started;
    std::thread thread;

    PianoBankLoader (const PianoBankLoader&) = delete;
    PianoBankLoader& operator= (const PianoBankLoader&) = delete;
};
