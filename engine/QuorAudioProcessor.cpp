#include "engine/QuorAudioProcessor.h"

#include "engine/FactoryPresets.h"
#include "engine/Parameters.h"
#include "engine/ProductInfo.h"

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

    applyFactoryPreset (valueTreeState, getFactoryPresets().front());
    currentPreset = 0;

    // The standalone application sounds by itself on instrument 0; a plug-in sends MIDI to its host.
    useBuiltInSound = isStandaloneForm();
}

QuorAudioProcessor::~QuorAudioProcessor() = default;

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

void QuorAudioProcessor::prepareToPlay (double sampleRate, int)
{
    lastBlockEndBeat = -1.0;
    heldNote = -1;
    freeRunBeat = 0.0;
    wasRunning = false;
    builtInSynth.prepareSynth (sampleRate);
}

void QuorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    midi.clear();
}

juce::AudioProcessorEditor* QuorAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void QuorAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void QuorAudioProcessor::setStateInformation (const void*, int)
{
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
