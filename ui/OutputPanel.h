#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/OpaqueCover.h"
#include "ui/PrerenderedDrawings.h"

#include <functional>
#include <optional>

class QuorAudioProcessor;

namespace ui
{
struct OutputDisplayControls;

// Output menu item ids: instruments are their table id + 1 (1..10); MIDI devices follow from 100.
inline constexpr int midiToDawItemId = 50;
inline constexpr int firstDeviceItemId = 100;
inline constexpr int devicePollTicks = 45;

// The output key an item of a menu built from these devices stands for: an instrument key, a
// device identifier, or empty (the host) for "MIDI to DAW", no selection or a vanished device.
juce::String outputKeyForMenuId (int itemId, const juce::Array<juce::MidiDeviceInfo>& devices);

// The item a menu built from these devices shows for the current output key. Nothing that matches
// leaves the first item: "Warm Pad" standalone, "MIDI to DAW" in a plug-in.
int menuIdForOutputKey (const juce::String& key, bool standalone, bool builtInSound,
                        const juce::Array<juce::MidiDeviceInfo>& devices);

// Fills the output menu from scratch and selects the current output, without notification. The
// devices are listed only in the standalone form; a device without a name gets no item but keeps
// its index.
void fillOutputMenu (juce::ComboBox& box, bool standalone, bool builtInSound, const juce::String& currentKey,
                     const juce::Array<juce::MidiDeviceInfo>& devices);

// True when the device list differs from the cached one by count or by identifier at any index.
bool midiDevicesChanged (const juce::Array<juce::MidiDeviceInfo>& cached,
                         const juce::Array<juce::MidiDeviceInfo>& current);

// The transpose a typed text asks for, before it is snapped to the parameter's range: only
// "-0123456789" count, then an optional minus and the digits up to the next non-digit (0 when there
// are none), saturating at the ends of the int range.
int parseTypedTranspose (const juce::String& text);

// "-12 st", "7 st": the value rounded half away from zero.
juce::String transposeValueText (float semitones);

// The output section's controls: the output menu, the synth volume and transpose knobs and the
// editable transpose value. Its live display is painted by paintOutputPanelDisplay.
class OutputPanel : public juce::Component,
                    public OpaqueCover
{
public:
    explicit OutputPanel (QuorAudioProcessor& processor);
    ~OutputPanel() override;

    // Rebuilds the output menu from the processor's current output and the MIDI output devices.
    void refreshOutputMenu();

    // Called on every tick of the editor's timer: in the standalone form, every 45th tick compares
    // the MIDI output devices with the menu's and rebuilds the menu when they changed.
    void pollMidiDevices();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The display's LCD screen and strip case.
    juce::RectangleList<int> getOpaqueCover() const override;

    // Repaints the parts of the live display whose values changed since the last call, and the
    // level meter, whose hold decays with every paint. The editor calls it on every tick.
    void repaintChangedDisplay();

    // The meter's hold decays as over that many paints: those of the ticks left out while the
    // window was off screen.
    void decayLevelHold (int paints);
    float getLevelHold() const noexcept { return levelHold; }

    juce::ComboBox& getOutputMenu() noexcept { return *outputMenu; }
    juce::Slider& getSynthVolSlider() noexcept { return synthVolSlider; }
    juce::Slider& getTransposeSlider() noexcept { return transposeSlider; }
    juce::Label& getTransposeLabel() noexcept { return transposeLabel; }

    // The glows of the strip's keys, rendered on a worker thread from the first paint of the strip on.
    const PrerenderedDrawings& getPrerenderedStripGlows() const noexcept { return stripGlows; }

    // Where the MIDI output devices come from; JUCE's device list unless a test replaces it.
    std::function<juce::Array<juce::MidiDeviceInfo>()> listMidiOutputs = [] { return juce::MidiOutput::getAvailableDevices(); };

private:
    // What the display showed when its parts were last repainted.
    struct ShownDisplay
    {
        bool builtInSound = false, playing = false;
        int soundingNote = -2, currentRest = -2, lastNote = -2, scale = -1, velocity = -1;
        juce::String bar, beat;
        juce::uint32 eventCount = 0;
        float synthVolume = 0.0f;
        bool operator== (const ShownDisplay&) const = default;
    };

    ShownDisplay currentDisplay() const;
    OutputDisplayControls displayControls() const;
    void onOutputMenuChanged();
    void showTransposeValue (float semitones);
    void applyTypedTranspose();

    QuorAudioProcessor& processor;
    const bool isStandalone;
    std::unique_ptr<juce::ComboBox> outputMenu;
    juce::Array<juce::MidiDeviceInfo> deviceCache;
    int pollCountdown = devicePollTicks;

    juce::Slider synthVolSlider;
    juce::Slider transposeSlider;
    juce::Label transposeLabel;
    std::unique_ptr<juce::ParameterAttachment> transposeLabelAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> synthVolAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> transposeAttachment;

    bool shownBuiltInSound = false; // the useBuiltInSound the layout was last made for
    float levelHold = 0.0f;
    juce::Rectangle<int> meterBounds;
    std::optional<ShownDisplay> shownDisplay;
    PrerenderedDrawings stripGlows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPanel)
};
} // namespace ui
