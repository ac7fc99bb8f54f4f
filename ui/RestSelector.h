#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/OpaqueCover.h"

#include <array>

class QuorAudioProcessor;

namespace ui
{
inline constexpr int numRestCells = 6;

// The cell whose column holds x, clamped to the six cells.
int restCellAt (float x, float width) noexcept;

// One scale's six rest toggles as a row of cells. A click toggles the cell's rest as one complete
// gesture; the rest the generator is running for this scale lights its cell green.
class RestSelector : public juce::Component,
                     public OpaqueCover
{
public:
    RestSelector (QuorAudioProcessor& processor, char prefix, int side, juce::Colour scaleColour);
    ~RestSelector() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The cells inside their rounded corners, filled opaque whether they are on, off or running.
    juce::RectangleList<int> getOpaqueCover() const override;

    bool isRestOn (int cell) const noexcept { return restOn[(size_t) cell]; }
    juce::Rectangle<float> getCellBounds (int cell) const noexcept;

private:
    QuorAudioProcessor& processor;
    int side;
    juce::Colour scaleColour;
    std::array<bool, numRestCells> restOn {};
    std::array<std::unique_ptr<juce::ParameterAttachment>, numRestCells> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RestSelector)
};
} // namespace ui
