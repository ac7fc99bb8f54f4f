#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class QuorAudioProcessor;

namespace ui
{
// The morph percentage (0..100) under x in a bar of this width.
float morphPercentForX (float x, float width) noexcept;

// The A-to-B morph bar. With the auto-sweep off it shows and edits morphPos; with it on it shows the
// live sweep position, and a drag asks the running sweep to jump there instead. A right click opens
// the MIDI learn menu of the morph controller.
class MorphBar : public juce::Component
{
public:
    explicit MorphBar (QuorAudioProcessor& processor);
    ~MorphBar() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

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

private:
    static juce::String percentText (float value);
    bool isAutoSweepOn() const noexcept;

    QuorAudioProcessor& processor;
    float shownPercent = 0.0f;
    float repaintedPercent = 0.0f;
    bool dragging = false;
    bool seeking = false;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphBar)
};
} // namespace ui
