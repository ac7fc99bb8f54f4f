#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The open MIDI output device. The message thread takes the lock to change it; the audio thread
// only tries the lock, so it never waits.
struct MidiOutputSlot
{
    juce::CriticalSection lock;
    std::unique_ptr<juce::MidiOutput> device;
    juce::String deviceId;
};
