#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuorAudioProcessor;

// The plug-in state: the parameter tree "QuorState" with the root properties stateVersion, morphCC,
// standaloneOutput and currentPreset, stored as JUCE's binary XML block. Preset files hold the same
// tree as XML text.

// A copy of the parameter tree with the four root properties set to the processor's current values.
juce::ValueTree createStateTree (QuorAudioProcessor& processor);

// Replaces the block's content with the binary XML of createStateTree.
void writeStateBlock (QuorAudioProcessor& processor, juce::MemoryBlock& destData);

// The XML inside a binary state block, or null when the block is none: too short, no magic number,
// a stored length of 0 or less, text over 1 MiB, not UTF-8, or not XML within the limits of a state
// (see XmlLimits).
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

// Makes the tree the live parameter tree when its type is the parameter tree's type (ignoring case),
// and so sets the parameters from it. Only what the program knows goes live: the root properties
// stateVersion, morphCC, standaloneOutput and currentPreset (each up to 1,024 characters), and for
// each parameter its last PARAM entry; other children and attributes are dropped, so that the next
// save of an accepted tree is accepted too. A PARAM value that is not a finite number in the float
// range (NaN, infinity, text, an exponent past any limit) is dropped, so its parameter keeps its
// value. The processor's generator is told of the restore. Returns false, changing nothing, for
// another type.
bool restoreParametersFromTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree tree);

// restoreParametersFromTree with the tree of the XML (text elements, which a tree cannot hold,
// are left out).
bool restoreParametersFromXml (juce::AudioProcessorValueTreeState& state, const juce::XmlElement& xml);

// Restores the parameters, then morphCC, currentPreset and the output from the root properties; in
// the standalone form the output only on the message thread. morphCC and currentPreset are read as
// whole numbers (-1..127, any int); a value that is none keeps the current one, a missing morphCC
// is none (-1) and a missing currentPreset applies factory preset 0. Returns false, changing
// nothing, when the root is not a QuorState tree.
bool applyStateXml (QuorAudioProcessor& processor, const juce::XmlElement& xml);

// readStateXml and applyStateXml: a block that is not a state changes nothing.
void restoreStateBlock (QuorAudioProcessor& processor, const void* data, int sizeInBytes);
