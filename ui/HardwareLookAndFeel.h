#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Fonts.h"

namespace ui
{
// Gives JUCE's stock components the hardware look: dark keys with a coloured light, sunken wells, a
// knob with a value arc, an LCD tempo readout (a linear slider whose component ID is "bpm") and the
// embedded typeface as the default sans-serif face, so every font built from a height uses it (its
// Bold weight when the font is bold, slanted when it is italic).
class HardwareLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HardwareLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    EmbeddedTypefaces typefaces;

    JUCE_DECLARE_NON_COPYABLE (HardwareLookAndFeel)
};

// The one look and feel of the process, built on first use and kept until JUCE shuts down.
HardwareLookAndFeel& getHardwareLookAndFeel();

// Makes it the desktop's default look and feel (message thread only) and drops JUCE's cached
// typefaces, so fonts made afterwards from a height resolve to the embedded face.
void installHardwareLookAndFeel();
} // namespace ui
