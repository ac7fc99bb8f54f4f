/*
 * Drives the processor offline as a host would. The constructor gives it a TestPlayHead and
 * prepares it; set and the scale helpers write parameters in their own units; each runBlock passes
 * a fresh MIDI buffer through processBlock, stamps the output with block, sample and run time,
 * then advances the play head while it plays. MidiStreamChecker reads those events across calls,
 * keeping the sounding note between them.
 */
#include "support/GeneratorHarness.h"

#include <algorithm>

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    // With hasPosition false the host reports no position at all, unlike a stopped transport.
    if (! hasPosition)
        return {};

    return info;
}

GeneratorHarness::GeneratorHarness (juce::AudioProcessor::WrapperType type, double rate, int size)
    : owner (makeProcessor (type)), processor (*owner), sampleRate (rate), blockSize (size), audio (2, size)
{
    // The generator's tests look at the MIDI only: no time is spent rendering the built-in sound.
    processor.useBuiltInSound = false;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);
    // The harness starts stopped but with a position, so a test calls startHost to make the
    // transport run.
    stopHost();
}

void GeneratorHarness::set (const char* id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    jassert (parameter != nullptr);
    // convertTo0to1 maps the value in the parameter's own range to the normalized value this call
    // takes.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float GeneratorHarness::get (const char* id) const
{
    return processor.valueTreeState.getRawParameterValue (id)->load();
}

void GeneratorHarness::useSteadySyncTiming (float intervalSync, float lengthSync)
{
    set ("intervalMode", 0.0f);
    set ("intervalSync", intervalSync);
    set ("lengthMode", 0.0f);
    set ("lengthSync", lengthSync);
    set ("morphPos", 0.0f);
    set ("autoSweep", 0.0f);
    set ("freeze", 0.0f);
    set ("transpose", 0.0f);
    set ("tempoSource", 0.0f);
    set ("internalTempo", 120.0f);
}

void GeneratorHarness::setScale (char prefix, std::initializer_list<int> notes, std::initializer_list<int> rests,
                                 int octMin, int octMax, int velMin, int velMax, int root)
{
    // Example: prefix 'A' with notes {0, 4, 7} turns ANote0, ANote4 and ANote7 on and the other
    // nine off; indices outside 0..11 or 0..5 are ignored.
    const juce::String p = juce::String::charToString ((juce::juce_wchar) prefix);

    for (int i = 0; i < 12; ++i)
        set ((p + "Note" + juce::String (i)).toRawUTF8(), std::find (notes.begin(), notes.end(), i) != notes.end() ? 1.0f : 0.0f);

    for (int j = 0; j < 6; ++j)
        set ((p + "Rest" + juce::String (j)).toRawUTF8(), std::find (rests.begin(), rests.end(), j) != rests.end() ? 1.0f : 0.0f);

    set ((p + "OctMin").toRawUTF8(), (float) octMin);
    set ((p + "OctMax").toRawUTF8(), (float) octMax);
    set ((p + "VelMin").toRawUTF8(), (float) velMin);
    set ((p + "VelMax").toRawUTF8(), (float) velMax);
    set ((p + "Root").toRawUTF8(), (float) root);
}

void GeneratorHarness::startHost (double bpm, double beat)
{
    playHead.hasPosition = true;
    playHead.info.setIsPlaying (true);
    playHead.info.setBpm (bpm);
    playHead.info.setPpqPosition (beat);
}

void GeneratorHarness::stopHost()
{
    playHead.info.setIsPlaying (false);
}

double GeneratorHarness::beatsPerSample() const
{
    // A play head with a tempo that makes no sense stands still.
    const auto bpm = playHead.info.getBpm();
    const double tempo = bpm.hasValue() ? *bpm : 120.0;
    // Example: 120 bpm at 48000 Hz gives 1/24000 beat per sample, so a 512-sample block moves
    // about 0.0213 beats; a missing tempo counts as 120.
    return std::isfinite (tempo) && tempo > 0.0 ? tempo / 60.0 / sampleRate : 0.0;
}

std::vector<GeneratedEvent> GeneratorHarness::runBlock (int numSamples, const juce::MidiBuffer& incoming)
{
    // A negative count means the harness's block size.
    if (numSamples < 0)
        numSamples = blockSize;

    audio.setSize (2, numSamples, false, false, true);
    midi.clear();
    // midi is cleared first so that only this block's input and what processBlock leaves in it are
    // read back below.
    midi.addEvents (incoming, 0, -1, 0);
    processor.processBlock (audio, midi);

    std::vector<GeneratedEvent> events;

    for (const auto metadata : midi)
    {
        GeneratedEvent e;
        e.block = blocksRun;
        e.sample = metadata.samplePosition;
        e.time = elapsedSamples + metadata.samplePosition;
        e.status = metadata.data[0];
        // Bytes that a short message lacks are reported as 0.
        e.data1 = metadata.numBytes > 1 ? metadata.data[1] : 0;
        e.data2 = metadata.numBytes > 2 ? metadata.data[2] : 0;
        events.push_back (e);
    }

    // The host's position moves on while it plays.
    const auto beat = playHead.info.getPpqPosition();

    // The position moves only after the block, so each block sees the position at its start.
    if (playHead.info.getIsPlaying() && beat.hasValue() && std::isfinite (*beat))
        playHead.info.setPpqPosition (*beat + numSamples * beatsPerSample());

    if (const auto time = playHead.info.getTimeInSamples(); playHead.info.getIsPlaying() && time.hasValue())
        playHead.info.setTimeInSamples (*time + numSamples);

    ++blocksRun;
    elapsedSamples += numSamples;
    return events;
}

std::vector<GeneratedEvent> GeneratorHarness::runBlocks (int count, int numSamples)
{
    std::vector<GeneratedEvent> all;

    for (int i = 0; i < count; ++i)
    {
        const auto events = runBlock (numSamples);
        all.insert (all.end(), events.begin(), events.end());
    }

    return all;
}

void GeneratorHarness::restart()
{
    // The stopping block runs at full size and its events are discarded, though it still counts in
    // blocksRun and elapsedSamples.
    const auto transport = playHead.info;
    const bool standalonePlaying = processor.transportPlaying.load();
    stopHost();
    processor.transportPlaying = false;
    runBlock();
    playHead.info = transport;
    processor.transportPlaying = standalonePlaying;
    processor.prepareToPlay (sampleRate, blockSize);
}

std::vector<GeneratedEvent> GeneratorHarness::runUntilNoteOns (int noteOns, int maxBlocks)
{
    std::vector<GeneratedEvent> all;
    int found = 0;

    // Whole blocks are kept, so more note-ons than asked may come back: asking for 3 when blocks
    // yield 2 each returns 4.
    for (int i = 0; i < maxBlocks && found < noteOns; ++i)
    {
        const auto events = runBlock();
        found += countNoteOns (events);
        all.insert (all.end(), events.begin(), events.end());
    }

    return all;
}

int countNoteOns (const std::vector<GeneratedEvent>& events)
{
    // Only the status nibble is tested, so a note-on with velocity 0 counts too.
    return (int) std::count_if (events.begin(), events.end(), [] (const GeneratedEvent& e) { return e.isNoteOn(); });
}

bool anyVoicePlaysASample (const BuiltInSynth& synth)
{
    return std::any_of (std::begin (synth.voices), std::end (synth.voices),
                        [] (const SynthVoice& v) { return v.ampEnvelope.isActive() && v.sampleBuffer != nullptr; });
}

void MidiStreamChecker::feed (const std::vector<GeneratedEvent>& events, int numSamples)
{
    const auto fault = [this] (const GeneratedEvent& e, const juce::String& what)
    {
        // At most 20 faults are kept, each tagged with its message's block and sample.
        if (faults.size() < 20)
            faults.push_back ((what + " (block " + juce::String (e.block) + ", sample " + juce::String (e.sample) + ")").toStdString());
    };

    for (const auto& e : events)
    {
        // numSamples must be the size of the events' block; one message can add several faults.
        if (e.sample < 0 || e.sample >= numSamples)
            fault (e, "sample outside the block");

        if (e.channel() != 1)
            fault (e, "channel " + juce::String (e.channel()));

        if (e.isAllNotesOff())
        {
            if (e.data2 != 0)
                fault (e, "All Notes Off with a value");

            soundingNote = -1;
        }
        else if (e.isNoteOn())
        {
            ++noteOns;

            // A velocity of 0 is a fault here.
            if (e.data1 < 0 || e.data1 > 127 || e.data2 < 1 || e.data2 > 127)
                fault (e, "note-on out of range");

            if (soundingNote >= 0)
                fault (e, "note-on " + juce::String (e.data1) + " while " + juce::String (soundingNote) + " sounds");

            // The new note replaces the sounding one even after a fault, so checking goes on from
            // it.
            soundingNote = e.data1;
        }
        else if (e.isNoteOff())
        {
            // With nothing sounding the note compares with -1, so any note-off then is a fault.
            if (e.data1 != soundingNote)
                fault (e, "note-off " + juce::String (e.data1) + " while " + juce::String (soundingNote) + " sounds");

            soundingNote = -1;
        }
        else
        {
            fault (e, "unexpected message status " + juce::String (e.status));
        }
    }
}
