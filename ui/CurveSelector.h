#pragma once

#include "ui/FrameAnimator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ui
{
inline constexpr int numMorphCurves = 4;

// The generator's morph curve by choice index (1 x², 2 x²(3 - 2x), 3 1 - (1 - x)², anything else linear),
// in float for drawing.
float applyMorphCurve (int type, float x) noexcept;

// The curve cell (0..3) under x in a selector of this width.
int curveCellAt (float x, float width) noexcept;

// The tooltip of a curve cell.
juce::String curveTooltip (int cell);

// The picker of the auto-sweep curve: four hardware keys with a plot of their curve each, the
// selected key lit in the accent colour with an eased fade.
class CurveSelector : public juce::Component,
                      public juce::TooltipClient
{
public:
    CurveSelector (juce::RangedAudioParameter* morphCurveParameter, juce::Colour accentColour);
    ~CurveSelector() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    const std::array<float, numMorphCurves>& getHighlights() const noexcept { return highlights; }
    bool isAnimating() const noexcept { return animator.isTimerRunning(); }

    // Light and glow colour; the owner may change it and repaint.
    juce::Colour accentColour;

private:
    int selectedIndex = 0;
    std::array<float, numMorphCurves> highlights {};
    FrameAnimator animator;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveSelector)
};
} // namespace ui
