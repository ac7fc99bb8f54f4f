#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/OpaqueCover.h"
#include "ui/PrerenderedDrawings.h"

#include <array>

class QuorAudioProcessor;

namespace ui
{
// The morph percentage (0..100) under x in a bar of this width.
float morphPercentForX (float x, float width) noexcept;

// The percentage as the bar shows it: "37.5%".
juce::String morphPercentText (float value);

// The glow of the thumb for every sub-pixel place of its centre, in a bar of this height: what
// the bar renders ahead of the sweep.
std::vector<PrerenderedDrawings::Drawing> morphThumbGlowDrawings (float height);

// The A-to-B morph bar. With the auto-sweep off it shows and edits morphPos; with it on it shows the
// live sweep position, and a drag asks the running sweep to jump there instead. A right click opens
// the MIDI learn menu of the morph controller.
class MorphBar : public juce::Component,
                 public OpaqueCover
{
public:
    explicit MorphBar (QuorAudioProcessor& processor);
    ~MorphBar() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The recess inside its rounded ends, opaque under whatever fill and text lie on it.
    juce::RectangleList<int> getOpaqueCover() const override;

    // Repaints what a change of the shown percentage since the last call moves. The editor calls
    // it on every tick; a change of morphPos repaints the whole bar by itself.
    void repaintChangedValue();

    // The right-click menu as it would be shown now.
    juce::PopupMenu createMidiLearnMenu() const;

    float getShownPercent() const noexcept { return shownPercent; }
    // What the bar draws: the sweep's position while it runs, else morphPos; 0..100, never NaN.
    float getDisplayedPercent() const noexcept;
    bool isDragging() const noexcept { return dragging; }
    bool isSeeking() const noexcept { return seeking; }

    // The thumb's glows, rendered on a worker thread from the first paint at a new height or
    // pixel scale on; until one is ready the paint renders it itself.
    const PrerenderedDrawings& getPrerenderedThumbGlows() const noexcept { return thumbGlows; }

private:
    // The percentage as shown and its width in the bar's font.
    struct PercentLabel
    {
        float value = -1.0f;
        juce::String text;
        float width = 0.0f;
    };

    // The label of a value, formatted and measured once while it stays among the last few asked
    // for: the tick measures the new and the old value, the paint draws the value it reads.
    const PercentLabel& percentLabel (float value);
    bool isAutoSweepOn() const noexcept;

    QuorAudioProcessor& processor;
    float shownPercent = 0.0f;
    float repaintedPercent = 0.0f;
    bool dragging = false;
    bool seeking = false;
    juce::ParameterAttachment attachment;
    std::array<PercentLabel, 3> recentLabels;
    size_t newestLabel = 0;
    PrerenderedDrawings thumbGlows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphBar)
};
} // namespace ui
