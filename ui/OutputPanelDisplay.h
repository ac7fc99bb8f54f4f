#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/PrerenderedDrawings.h"

class QuorAudioProcessor;

namespace ui
{
// "C3" for middle C (60), "-" for a negative note.
juce::String midiNoteName (int note);

// Where the live display of the output panel goes, from the panel's size: the knobs and the menu
// take the top block, the LCD follows, and the keyboard strip and the history only appear when
// there are at least 78 px left below the LCD.
struct OutputDisplayGeometry
{
    OutputDisplayGeometry (int width, int height);

    int width, height;
    int topBlock;
    juce::Rectangle<float> lcd;
    bool showsStripAndHistory;
    juce::Rectangle<float> strip, historyTitle, historyRow;

    // The LCD's screen and the strip's case inside their rounded corners: opaque whatever the
    // display shows on them.
    juce::RectangleList<int> getOpaqueCover() const;
};

// The counter texts: "BAR 2", "BEAT 2" for beat 5.5; bar and beat 1 while stopped.
juce::String barCounterText (double currentBeat, bool playing);
juce::String beatCounterText (double currentBeat, bool playing);

// The level meter's position 0..1 for a held peak: -48 dB at the bottom, 0 dB at the top.
float meterLevelForPeak (float peak);

// What each paint of the meter keeps of its held peak.
inline constexpr float levelHoldKeptPerPaint = 0.82f;

// The meter's held peak after that many paints with no louder peak: each takes it down by
// levelHoldKeptPerPaint (a hold below the normal floats, long silent, is 0).
float levelHoldAfterPaints (float hold, int paints);

// The strip's light for the sounding note: velocity / 127, at least 0.15, below the fully lit 0.999.
float stripLevelForVelocity (int velocity);

// What the display needs of the panel's controls.
struct OutputDisplayControls
{
    juce::Rectangle<int> transposeKnob, synthVolKnob, meter;
    bool showsBuiltInSound = false;
};

// The parts of the display that change apart from each other, each with what its drawing reaches
// beyond it: the knob captions, the meter with its label, the LCD (whose glowing note name stays
// inside it), the strip and the history's row (its title never changes).
struct OutputDisplayAreas
{
    OutputDisplayAreas (const OutputDisplayGeometry& geometry, const OutputDisplayControls& controls);

    juce::Rectangle<int> transposeCaption, levelCaption, meter, lcd, strip, history;

    // The meter's lights, the only part of the meter that changes with the level (see
    // ledMeterLightsArea): a repaint of them leaves the case, "OUT" and the LEVEL caption alone.
    juce::Rectangle<int> meterLights;

    // What the strip's light on this note touches: its key with the glow, or the arrow of a note
    // beyond the strip; empty for no note.
    juce::Rectangle<int> stripLight (int note) const;

private:
    OutputDisplayGeometry geometry;
};

// Paints the output panel's live display: the knob captions and the level meter, the LCD with the
// note or rest readout and the bar and beat counter, the 88-key strip and the history. Reads the
// processor's display values once each; levelHold is the meter's decaying peak, updated here.
// With stripGlows, the glows of the strip's keys are rendered there ahead of use.
void paintOutputPanelDisplay (juce::Graphics& g,
                              const QuorAudioProcessor& processor,
                              juce::Rectangle<int> panelBounds,
                              const OutputDisplayControls& controls,
                              float& levelHold,
                              PrerenderedDrawings* stripGlows = nullptr);
} // namespace ui
