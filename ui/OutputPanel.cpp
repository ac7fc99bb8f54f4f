/*
 * Builds the output panel: a menu choosing where notes go (a built-in instrument, MIDI to the DAW
 * in a plugin, or a MIDI output device when standalone), a transpose knob with an editable label,
 * and a volume knob with a level meter shown only for the built-in sound. The free functions map
 * between menu item ids and output keys, and fill the menu from the instrument table and a device
 * list. The panel keeps that list in deviceCache, so a selected id is resolved against the same
 * list the menu was built from. The editor's tick drives pollMidiDevices, decayLevelHold and
 * repaintChangedDisplay. repaintChangedDisplay compares a snapshot of the processor's atomics with
 * the previous one and repaints only the areas whose values moved.
 */
#include "ui/OutputPanel.h"

#include "engine/QuorAudioProcessor.h"
#include "instruments/InstrumentTable.h"
#include "ui/DrawingHelpers.h"
#include "ui/OutputPanelDisplay.h"

#include <cmath>
#include <limits>

namespace ui
{
// Inverse of menuIdForOutputKey over the same id layout. Any id that maps to nothing, including a
// device index past the list, gives an empty key.
juce::String outputKeyForMenuId (int itemId, const juce::Array<juce::MidiDeviceInfo>& devices)
{
    if (itemId >= 1 && itemId <= numInstruments)
        return instrumentKeyForId (itemId - 1);

    // Device ids are firstDeviceItemId plus the device's index in the list, so the list must be
    // the one the menu was filled from.
    if (itemId >= firstDeviceItemId && itemId - firstDeviceItemId < devices.size())
        return devices.getReference (itemId - firstDeviceItemId).identifier;

    return {};
}

int menuIdForOutputKey (const juce::String& key, bool standalone, bool builtInSound,
                        const juce::Array<juce::MidiDeviceInfo>& devices)
{
    // The fallback when the key matches nothing: the first instrument when standalone, else MIDI
    // to DAW.
    auto itemId = standalone ? 1 : midiToDawItemId;

    for (const auto& entry : instrumentTable)
    {
        if (key == entry.key)
        {
            // An instrument key selects its item only while the built-in sound is on. Otherwise
            // the fallback stays selected.
            if (builtInSound)
                itemId = entry.id + 1;
            break;
        }
    }

    // A device whose identifier equals the key overrides any instrument match, and the last such
    // device wins.
    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference (i).identifier == key)
            itemId = firstDeviceItemId + i;

    return itemId;
}

void fillOutputMenu (juce::ComboBox& box, bool standalone, bool builtInSound, const juce::String& currentKey,
                     const juce::Array<juce::MidiDeviceInfo>& devices)
{
    // Cleared without notification, so rebuilding the menu never reports a change of output.
    box.clear (juce::dontSendNotification);

    if (! standalone)
        box.addItem ("MIDI to DAW", midiToDawItemId);

    for (const auto group : { 0, 1 })
    {
        box.addSectionHeading (instrumentGroupName (group));

        for (const auto& entry : instrumentTable)
            if (entry.group == group)
                box.addItem (juce::String::fromUTF8 (entry.name), entry.id + 1);
    }

    if (standalone && ! devices.isEmpty())
    {
        box.addSectionHeading ("MIDI");

        // Devices with empty names get no item, but the others keep their index-based ids, so ids
        // still line up with the devices array.
        for (int i = 0; i < devices.size(); ++i)
            if (devices.getReference (i).name.isNotEmpty())
                box.addItem (devices.getReference (i).name, firstDeviceItemId + i);
    }

    // The plugin form passes an empty list, so a device key can never be selected there.
    box.setSelectedId (menuIdForOutputKey (currentKey, standalone, builtInSound, standalone ? devices : juce::Array<juce::MidiDeviceInfo>()),
                       juce::dontSendNotification);
}

// Only identifiers are compared, in order: a renamed device is not a change, but a reordered list
// is.
bool midiDevicesChanged (const juce::Array<juce::MidiDeviceInfo>& cached,
                         const juce::Array<juce::MidiDeviceInfo>& current)
{
    if (cached.size() != current.size())
        return true;

    for (int i = 0; i < cached.size(); ++i)
        if (cached.getReference (i).identifier != current.getReference (i).identifier)
            return true;

    return false;
}

int parseTypedTranspose (const juce::String& text)
{
    // Keeps digits and minus signs wherever they stand. For example, "+12 st" becomes "12".
    const auto kept = text.retainCharacters ("-0123456789");
    auto p = kept.getCharPointer();

    // Only a leading minus counts. Parsing stops at the first later minus, so "1-2" reads as 1,
    // and empty or digitless text reads as 0.
    const auto negative = *p == '-';
    if (negative)
        ++p;

    // Accumulate past the int range only as far as needed to saturate.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

juce::String transposeValueText (float semitones)
{
    // std::lround rounds halves away from zero: -2.5 shows as "-3 st".
    return juce::String (std::lround (semitones)) + " st";
}

//==============================================================================
OutputPanel::OutputPanel (QuorAudioProcessor& processorToUse)
    : processor (processorToUse),
      isStandalone (processorToUse.isStandaloneForm()),
      outputMenu (std::make_unique<juce::ComboBox>())
{
    outputMenu->setColour (juce::ComboBox::backgroundColourId, kControlFill);
    outputMenu->setColour (juce::ComboBox::textColourId, kTextLight);
    outputMenu->setColour (juce::ComboBox::outlineColourId, kControlOutline);
    outputMenu->setColour (juce::ComboBox::arrowColourId, kTextMuted);
    refreshOutputMenu();
    addAndMakeVisible (*outputMenu);

    synthVolSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    synthVolSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The value popup appears while dragging and on hover, parented to the panel, and hides 2000
    // ms after the mouse leaves.
    synthVolSlider.setPopupDisplayEnabled (true, true, this, 2000);
    synthVolSlider.setColour (juce::Slider::rotarySliderFillColourId, kEmerald.withAlpha ((juce::uint8) 0xd9));
    synthVolSlider.setColour (juce::Slider::rotarySliderOutlineColourId, kControlFill);
    synthVolSlider.setColour (juce::Slider::thumbColourId, kTextLight);
    // Added hidden: resized shows it only while the built-in sound is on.
    addChildComponent (synthVolSlider);
    synthVolAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.valueTreeState, "synthVol", synthVolSlider);

    transposeSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    transposeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    transposeSlider.setColour (juce::Slider::rotarySliderFillColourId, kEmerald.withAlpha ((juce::uint8) 0xd9));
    addAndMakeVisible (transposeSlider);
    transposeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.valueTreeState, "transpose", transposeSlider);

    auto* transpose = processor.valueTreeState.getParameter ("transpose");
    jassert (transpose != nullptr);

    transposeLabel.setJustificationType (juce::Justification::centred);
    transposeLabel.setFont (makeFont (12.0f, true));
    transposeLabel.setColour (juce::Label::textColourId, kTextLight);
    transposeLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    transposeLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    transposeLabel.setColour (juce::Label::backgroundWhenEditingColourId, kControlFill);
    transposeLabel.setColour (juce::Label::textWhenEditingColourId, kTextLight);
    transposeLabel.setColour (juce::Label::outlineWhenEditingColourId, kEmerald);
    // Editing starts on a double click only, and losing focus keeps the typed text, which then
    // reaches applyTypedTranspose through onTextChange.
    transposeLabel.setEditable (false, true, false);
    addAndMakeVisible (transposeLabel);

    transposeLabelAttachment = std::make_unique<juce::ParameterAttachment> (
        *transpose, [this] (float semitones) { showTransposeValue (semitones); });
    // Fills the label with the parameter's current value before any change arrives.
    transposeLabelAttachment->sendInitialUpdate();
    transposeLabel.onTextChange = [this] { applyTypedTranspose(); };
}

OutputPanel::~OutputPanel() = default;

void OutputPanel::refreshOutputMenu()
{
    // The plugin form never lists devices, so its cache stays empty and device ids never resolve
    // there.
    deviceCache = isStandalone ? listMidiOutputs() : juce::Array<juce::MidiDeviceInfo>();
    fillOutputMenu (*outputMenu, isStandalone, processor.useBuiltInSound.load(), processor.getOutputId(), deviceCache);
    outputMenu->onChange = [this] { onOutputMenuChanged(); };
}

void OutputPanel::pollMidiDevices()
{
    // Polls only standalone, once every devicePollTicks calls.
    if (! isStandalone || --pollCountdown > 0)
        return;

    pollCountdown = devicePollTicks;

    if (! midiDevicesChanged (deviceCache, listMidiOutputs()))
        return;

    // An open popup shows a copy of the items it was built from: rebuilding under it would let the
    // chosen item id pick from the new device list. Look again on the next tick.
    if (outputMenu->isPopupActive())
    {
        pollCountdown = 1;
        return;
    }

    refreshOutputMenu();
}

void OutputPanel::onOutputMenuChanged()
{
    // Resolved against deviceCache, the list the menu items were built from, not a fresh device
    // list.
    processor.setOutput (outputKeyForMenuId (outputMenu->getSelectedId(), deviceCache));
}

void OutputPanel::showTransposeValue (float semitones)
{
    // Never overwrite what the user is typing.
    if (! transposeLabel.isBeingEdited())
        transposeLabel.setText (transposeValueText (semitones), juce::dontSendNotification);
}

void OutputPanel::applyTypedTranspose()
{
    auto* transpose = processor.valueTreeState.getParameter ("transpose");
    // The typed whole number is snapped into the parameter's legal range before it is set.
    const auto semitones = transpose->getNormalisableRange().snapToLegalValue ((float) parseTypedTranspose (transposeLabel.getText()));

    // Wrapped in a gesture so the host records a single edit.
    transpose->beginChangeGesture();
    transpose->setValueNotifyingHost (transpose->convertTo0to1 (semitones));
    transpose->endChangeGesture();
}

void OutputPanel::resized()
{
    const auto width = getWidth();
    outputMenu->setBounds (0, 0, width, 26);

    // Centred: the transpose knob alone, or a 146 px group with the volume knob and the meter.
    const auto builtIn = processor.useBuiltInSound.load();
    shownBuiltInSound = builtIn;
    // Centres a group of 46 px (the knob alone) or 146 px with the built-in sound. For example,
    // width 300 gives x0 = 77, the volume knob at 153 and the meter at 211 to 223.
    const auto x0 = juce::jmax (0, (width - (builtIn ? 100 : 0) - 46) / 2);

    transposeSlider.setBounds (x0, 34, 46, 46);
    // A 62 px label starting 8 px left of the 46 px knob is centred under it.
    transposeLabel.setBounds (x0 - 8, 34 + 46 + 10, 62, 14);

    if (builtIn)
    {
        synthVolSlider.setBounds (x0 + 76, 34, 46, 46);
        meterBounds = { x0 + 134, 36, 12, 42 };
    }

    // Recorded in shownBuiltInSound above, so paint and repaintChangedDisplay can tell when the
    // layout no longer matches the processor.
    synthVolSlider.setVisible (builtIn);
}

OutputDisplayControls OutputPanel::displayControls() const
{
    OutputDisplayControls controls;
    controls.transposeKnob = transposeSlider.getBounds();
    controls.synthVolKnob = synthVolSlider.getBounds();
    controls.meter = meterBounds;
    controls.showsBuiltInSound = shownBuiltInSound;
    return controls;
}

void OutputPanel::paint (juce::Graphics& g)
{
    // The layout follows a change of output made anywhere (menu, restored state, --pose).
    if (processor.useBuiltInSound.load() != shownBuiltInSound)
        resized();

    // Painted from the layout laid out just now, with the meter's held level and the cached strip
    // glows.
    paintOutputPanelDisplay (g, processor, getLocalBounds(), displayControls(), levelHold, &stripGlows);
}

juce::RectangleList<int> OutputPanel::getOpaqueCover() const
{
    // The cover is derived from the size alone, through the same geometry the display is painted
    // with.
    return OutputDisplayGeometry (getWidth(), getHeight()).getOpaqueCover();
}

OutputPanel::ShownDisplay OutputPanel::currentDisplay() const
{
    ShownDisplay shown;
    shown.builtInSound = processor.useBuiltInSound.load();
    shown.playing = processor.isPlaying.load();
    shown.soundingNote = processor.soundingNote.load();
    shown.currentRest = processor.currentRest.load();
    shown.lastNote = processor.lastNote.load();
    // Any scale value other than 1 is shown as 0.
    shown.scale = processor.lastNoteScale.load() == 1 ? 1 : 0;
    shown.velocity = processor.lastVelocity.load();
    shown.bar = barCounterText (processor.currentBeat.load(), shown.playing);
    shown.beat = beatCounterText (processor.currentBeat.load(), shown.playing);
    shown.eventCount = processor.eventCount.load();
    // Without the volume parameter, the shown volume is 0.
    shown.synthVolume = processor.synthVolParam != nullptr ? processor.synthVolParam->load() : 0.0f;
    return shown;
}

namespace
{
// True when the component's coordinates are the window's pixels, moved by whole pixels only.
bool paintsAtPixelScaleOne (const juce::Component& component)
{
    const auto whole = [] (float v) { return juce::approximatelyEqual (v, std::round (v)); };

    // Walks every ancestor: any scaling, rotation or fractional move means the pixels are not the
    // window's own.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto t = c->getTransform(); ! t.isOnlyTranslation() || ! whole (t.getTranslationX()) || ! whole (t.getTranslationY()))
            return false;

    // The display's scale, and the desktop's own (the global scale, unless the window sets one).
    const auto* peer = component.getPeer();
    // Without a peer the component is not on screen, which counts as not scale one.
    return peer != nullptr && juce::approximatelyEqual (peer->getPlatformScaleFactor(), 1.0)
           && juce::approximatelyEqual (component.getTopLevelComponent()->getDesktopScaleFactor(), 1.0f);
}
} // namespace

void OutputPanel::decayLevelHold (int paints)
{
    // The hold only decays while the meter is shown.
    if (shownBuiltInSound)
        levelHold = levelHoldAfterPaints (levelHold, paints);
}

void OutputPanel::repaintChangedDisplay()
{
    const auto now = currentDisplay();
    const auto before = shownDisplay;
    shownDisplay = now;

    // The first snapshot, a switch of sound, or a layout not yet updated to the current sound
    // repaints everything, since the areas below would be stale.
    if (! before || before->builtInSound != now.builtInSound || now.builtInSound != shownBuiltInSound)
    {
        repaint();
        return;
    }

    // Areas come from the current layout, matched to the snapshot by the check above.
    const OutputDisplayAreas areas ({ getWidth(), getHeight() }, displayControls());

    // A hold and a peak that both read -48 dB or less light no segment, and no number of decays
    // changes that: the meter is left as it is while all is quiet. Otherwise only its lights can
    // change (and the paint that decays the hold comes with them). They are repainted alone at
    // pixel scale 1, where the renderer tests the clip rectangle by rectangle and the meter's paint
    // can tell that it reaches no more of the case; at other scales a repaint whose edge lay inside
    // the case would round the case's fill differently there.
    const bool quiet = meterLevelForPeak (levelHold) <= 0.0f && meterLevelForPeak (processor.outputPeak.load()) <= 0.0f;
    if (now.builtInSound && ! quiet)
        repaint (paintsAtPixelScaleOne (*this) ? areas.meterLights : areas.meter);

    if (before->synthVolume != now.synthVolume)
        repaint (areas.levelCaption);

    if (before->soundingNote != now.soundingNote || before->currentRest != now.currentRest || before->lastNote != now.lastNote
        || before->scale != now.scale || before->playing != now.playing || before->bar != now.bar || before->beat != now.beat)
        repaint (areas.lcd);

    if (before->soundingNote != now.soundingNote || before->velocity != now.velocity || before->scale != now.scale)
    {
        // Both the old and the new note's light are repainted, so the old one goes out as the new
        // one lights.
        repaint (areas.stripLight (before->soundingNote));
        repaint (areas.stripLight (now.soundingNote));
    }

    if (before->eventCount != now.eventCount)
        repaint (areas.history);
}
} // namespace ui
