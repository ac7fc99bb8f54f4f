#pragma once

#include "ui/FrameAnimator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ui
{
// The segment under a position along the selector: truncated, then clamped to the segments.
int segmentIndexAt (float along, float size, int numSegments) noexcept;

// The tooltip under a position; with fewer tooltips than segments the last one serves the rest.
// -1 when there are no tooltips.
int segmentTooltipIndexAt (float along, float size, int numSegments, int numTooltips) noexcept;

// A choice parameter shown as a row (or column) of hardware keys in a sunken well, the current
// choice lit in the accent colour. A click selects as one complete gesture; the light slides to
// whatever the parameter becomes.
class SegmentedSelector : public juce::Component,
                          public juce::TooltipClient
{
public:
    SegmentedSelector (juce::RangedAudioParameter* parameter,
                       juce::StringArray labels,
                       juce::Colour accentColour,
                       juce::StringArray tooltips);
    ~SegmentedSelector() override;

    void setVertical();
    bool stepHighlights();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    juce::Rectangle<float> getKeyBounds (int index) const;
    const std::vector<float>& getHighlights() const noexcept { return highlights; }
    bool isAnimating() const noexcept { return animator.isTimerRunning(); }

    // Light and glow colour; the owner may change it and repaint.
    juce::Colour accentColour;

private:
    juce::StringArray labels;
    juce::StringArray tooltips;
    int selectedIndex = 0;
    bool vertical = false;
    std::vector<float> highlights;
    FrameAnimator animator;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedSelector)
};
} // namespace ui
