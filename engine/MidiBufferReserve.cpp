/*
 * Keeps two pre-sized MIDI buffers and swaps their storage into empty host buffers. Each storage's
 * address is recorded so it can be recognised wherever it ends up.
 */
#include "engine/MidiBufferReserve.h"

void MidiBufferReserve::prepare (size_t bytesPerBuffer)
{
    for (size_t i = 0; i < spares.size(); ++i)
    {
        spares[i].clear();
        spares[i].ensureSize (bytesPerBuffer);
        // The address is taken after ensureSize, because growing the storage moves it.
        reservedStorage[i] = spares[i].data.begin();
    }
}

bool MidiBufferReserve::isReserved (const juce::uint8* storage) const noexcept
{
    return storage != nullptr && std::find (reservedStorage.begin(), reservedStorage.end(), storage) != reservedStorage.end();
}

void MidiBufferReserve::lendTo (juce::MidiBuffer& emptyBuffer) noexcept
{
    jassert (emptyBuffer.isEmpty());

    if (isReserved (emptyBuffer.data.begin()))
        return;

    for (auto& spare : spares)
    {
        // A spare still holding reserved storage has not been lent yet. After the swap it holds
        // the host's storage and is passed over next time.
        if (isReserved (spare.data.begin()))
        {
            // The spare takes the host's own storage in exchange; both are empty.
            spare.clear();
            emptyBuffer.swapWith (spare);
            return;
        }
    }
}
