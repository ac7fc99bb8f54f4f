#include "engine/QuorAudioProcessor.h"

#include "editor/FirstPaintProbe.h"
#include "editor/QuorAudioProcessorEditor.h"
#include "engine/FactoryPresets.h"
#include "engine/Parameters.h"
#include "engine/PluginState.h"
#include "engine/PoseOption.h"
#include "engine/ProductInfo.h"
#include "engine/QuitSignals.h"
#include "instruments/InstrumentTable.h"
#include "instruments/PianoSamples.h"

namespace
{
// Runs that must play the same notes every time (the end-to-end tests) fix the generator's seed with
// this environment variable, a whole number; otherwise juce::Random seeds itself from the clock.
void seedFromEnvironment (juce::Random& random)
{
    const auto seed = juce::SystemStats::getEnvironmentVariable ("QUOR_RANDOM_SEED", {}).trim();

    if (seed.isNotEmpty() && seed.containsOnly ("0123456789"))
        random.setSeed (seed.getLargeIntValue());
}
} // namespace

QuorAudioProcessor::QuorAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "QuorState", createParameterLayout())
{
    bindScaleParameters ('a', scaleParamsA);
    bindScaleParameters ('b', scaleParamsB);

    const auto raw = [this] (const char* identifier) { return valueTreeState.getRawParameterValue (identifier); };
    intervalModeParam = raw ("intervalMode");
    intervalSyncParam = raw ("intervalSync");
    intervalFreeParam = raw ("intervalFree");
    lengthModeParam = raw ("lengthMode");
    lengthSyncParam = raw ("lengthSync");
    lengthFreeParam = raw ("lengthFree");
    morphPosParam = raw ("morphPos");
    autoSweepParam = raw ("autoSweep");
    morphDurModeParam = raw ("morphDurMode");
    morphDurBarsParam = raw ("morphDurBars");
    morphDurFreeParam = raw ("morphDurFree");
    morphModeParam = raw ("morphMode");
    morphCurveParam = raw ("morphCurve");
    tempoSourceParam = raw ("tempoSource");
    internalTempoParam = raw ("internalTempo");
    freezeParam = raw ("freeze");
    transposeParam = raw ("transpose");
    synthVolParam = raw ("synthVol");
    morphPosParameter = valueTreeState.getParameter ("morphPos");

    applyFactoryPreset (valueTreeState, getFactoryPresets().front());
    currentPreset = 0;
    seedFromEnvironment (random);

    // The standalone application sounds by itself on instrument 0; a plug-in sends MIDI to its host.
    useBuiltInSound = isStandaloneForm();

    if (wrapperType == wrapperType_Standalone)
    {
        applyPose (findPoseArgument());
        // The standalone application's signals are its own; a plug-in's belong to its host.
        installQuitSignalHandlers();
    }
}

QuorAudioProcessor::~QuorAudioProcessor() = default;

void QuorAudioProcessor::loadFactoryPreset (int index)
{
    const auto& presets = getFactoryPresets();

    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return;

    {
        ParameterRestoreScope restoring (*this);
        restoring.restoresMorphPosition (factoryPresetMorphPos);
        applyFactoryPreset (valueTreeState, presets[(size_t) index], ! restoring.leavesMorphPosition());
        presetLoaded.exchange (true);
    }

    currentPreset.exchange (index);
}

const juce::String QuorAudioProcessor::getName() const
{
    return product::name;
}

bool QuorAudioProcessor::isStandaloneForm() const noexcept
{
    return wrapperType == wrapperType_Standalone || wrapperType == wrapperType_Undefined;
}

void QuorAudioProcessor::bindScaleParameters (char prefix, ScaleParameters& out)
{
    const juce::String id = juce::String::charToString (static_cast<juce::juce_wchar> (prefix));
    const auto raw = [&] (const juce::String& suffix) { return valueTreeState.getRawParameterValue (id + suffix); };

    for (int i = 0; i < 12; ++i)
        out.notes[i] = raw ("Note" + juce::String (i));

    for (int j = 0; j < 6; ++j)
        out.rests[j] = raw ("Rest" + juce::String (j));

    out.octMin = raw ("OctMin");
    out.octMax = raw ("OctMax");
    out.velMin = raw ("VelMin");
    out.velMax = raw ("VelMax");
    out.root = raw ("Root");
}

void QuorAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Hosts set the rate before this call; doing it here too lets the processor be driven offline.
    setRateAndBufferSizeDetails (sampleRate, maximumExpectedSamplesPerBlock);
    generatedMidiReserve.prepare (maxGeneratedMidiBytes);

    lastBlockEndBeat = -1.0;
    // A note still sounding gets its note-off at the start of the next block, so a MIDI device or a
    // host that keeps running across a device change is never left with a hanging note.
    noteToEndAfterPrepare = heldNote;
    heldNote = -1;
    freeRunBeat = 0.0;
    wasRunning = false;
    lv2PositionFollower.reset();
    beatlessClock.reset();
    builtInSynth.prepareSynth (sampleRate);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> QuorAudioProcessor::hostPosition (int numSamples)
{
    auto* currentPlayHead = getPlayHead();
    const auto position = currentPlayHead != nullptr ? currentPlayHead->getPosition() : juce::nullopt;

    if (wrapperType == wrapperType_LV2)
        return lv2PositionFollower.follow (position, numSamples, getSampleRate());

    return position;
}

void QuorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Denormals flushed for the whole block, instruments included: a held Pluck string and the
    // effect tails fade towards zero and would otherwise crawl through subnormal numbers.
    juce::ScopedNoDenormals noDenormals;
    generateBlock (buffer, midi);
    routeGeneratedBlock (buffer, midi);
}

void QuorAudioProcessor::routeGeneratedBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    // The generated events stay in midi on every route, so a host receives them as MIDI also while
    // the built-in sound plays them.
    if (useBuiltInSound.load())
    {
        const auto instrument = instrumentIndex.load();

        // Rendering offline (a host's export) may wait for a piano bank still being decoded, so the
        // render keeps every note. In real time it never waits: a piano note that comes before the
        // bank ends at once.
        if (instrument == pianoInstrumentId && isNonRealtime())
            getPianoSamples();

        const auto gain = synthGain (synthVolParam->load());
        builtInSynth.renderSynthBlock (buffer, midi, instrument, gain);
        outputPeak = builtInSynth.peakLevel;
    }
    else if (isStandaloneForm() && ! midi.isEmpty())
    {
        midiOutputSlot.sendBlockToMidiDevice (midi, getSampleRate());
    }
}

void QuorAudioProcessor::setOutput (const juce::String& key)
{
    const auto id = findInstrumentId (key);

    if (id < 0)
    {
        useBuiltInSound = false;
        midiOutputSlot.setMidiOutputDevice (isStandaloneForm() ? key : juce::String());
        return;
    }

    // The piano is the output from now on, for the state and the output menu alike; its bank is
    // decoded on a thread of its own, so neither this thread (the window) nor the audio thread
    // waits, and the piano sounds as soon as the bank is built.
    if (id == pianoInstrumentId)
        pianoBankLoader.request();

    instrumentIndex = id;
    useBuiltInSound = true;
    midiOutputSlot.setMidiOutputDevice ({});
}

juce::String QuorAudioProcessor::getOutputId() const
{
    if (useBuiltInSound.load())
        return instrumentKeyForId (instrumentIndex.load());

    return midiOutputSlot.getDeviceId();
}

juce::AudioProcessorEditor* QuorAudioProcessor::createEditor()
{
    auto* editor = new QuorAudioProcessorEditor (*this);
    addFirstPaintProbe (*editor);
    return editor;
}

void QuorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateBlock (*this, destData);
}

void QuorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreStateBlock (*this, data, sizeInBytes);
}

bool QuorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorAudioProcessor();
}
