#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The open MIDI output device. The message thread takes the lock to change it; the audio thread
// only tries the lock, so it never waits.
struct MidiOutputSlot
{
    juce::CriticalSection lock;
    std::unique_ptr<juce::MidiOutput> device;
    juce::String deviceId;

    // Message thread. Opens the device with this identifier (empty: none) before closing the old
    // one, which first gets All Notes Off on all 16 channels. A failed open leaves no device.
    void setMidiOutputDevice (const juce::String& identifier);

    // Audio thread. Queues the block on the device, timed by sample position from 1 ms from now.
    // Returns false without waiting when the message thread holds the lock; the block is dropped.
    bool sendBlockToMidiDevice (const juce::MidiBuffer& midi, double sampleRate);

    // Message thread: the identifier of the open device, empty when none.
    juce::String getDeviceId() const;
};
