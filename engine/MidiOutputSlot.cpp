/*
 * Holds the MIDI output device that blocks go to; the message thread replaces it under a lock and
 * the audio thread uses it under a try-lock. The new device is opened and started before the lock
 * is taken. The old device gets all-notes-off on every channel and is closed only after the lock
 * is released.
 */
#include "engine/MidiOutputSlot.h"

void MidiOutputSlot::setMidiOutputDevice (const juce::String& identifier)
{
    std::unique_ptr<juce::MidiOutput> newDevice;

    if (identifier.isNotEmpty())
    {
        newDevice = juce::MidiOutput::openDevice (identifier);

        if (newDevice != nullptr)
            newDevice->startBackgroundThread();
    }

    // The identifier is cleared when the device failed to open, so getDeviceId reports no device.
    juce::String newId = newDevice != nullptr ? identifier : juce::String();
    std::unique_ptr<juce::MidiOutput> oldDevice;

    {
        const juce::ScopedLock sl (lock);

        if (device != nullptr)
            for (int channel = 1; channel <= 16; ++channel)
                device->sendMessageNow (juce::MidiMessage::allNotesOff (channel));

        // The old device moves into oldDevice so that it is destroyed outside the lock.
        oldDevice = std::exchange (device, std::move (newDevice));
        deviceId.swapWith (newId);
    }

    // Closing a device can take a while: never under the lock the audio thread tries.
    oldDevice.reset();
}

bool MidiOutputSlot::sendBlockToMidiDevice (const juce::MidiBuffer& midi, double sampleRate)
{
    const juce::ScopedTryLock sl (lock);

    // While a device change holds the lock, the block is dropped and false is returned, so the
    // audio thread never waits.
    if (! sl.isLocked())
        return false;

    // Messages are timed from one millisecond past now, spaced by their sample positions at
    // sampleRate.
    if (device != nullptr)
        device->sendBlockOfMessages (midi, juce::Time::getMillisecondCounter() + 1.0, sampleRate);

    return true;
}

juce::String MidiOutputSlot::getDeviceId() const
{
    const juce::ScopedLock sl (lock);
    return deviceId;
}
