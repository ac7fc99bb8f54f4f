/*
 * Draws JUCE's stock buttons, toggles, menus, combo boxes and sliders in the hardware look and
 * routes the default sans-serif face to the embedded typefaces. Linear sliders split by component
 * ID into an LCD tempo readout or a bar slider. One process-wide instance, a JUCE singleton
 * deleted at shutdown, is returned by getHardwareLookAndFeel and made the desktop default by
 * installHardwareLookAndFeel, which then empties the typeface cache so fonts resolve through
 * getTypefaceForFont again.
 */
#include "ui/HardwareLookAndFeel.h"

#include "ui/ComponentProperties.h"
#include "ui/Fonts.h"
#include "ui/KnobAndKeyDrawing.h"
#include "ui/LcdAndGlowDrawing.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"

namespace ui
{
namespace
{
void drawTempoReadout (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider)
{
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    drawLcdScreen (g, area, kEmerald);

    // A disabled slider draws its ink at 0x8c alpha instead of opaque.
    const auto ink = kEmerald.brighter (0.35f).withAlpha ((juce::uint8) (slider.isEnabled() ? 0xff : 0x8c));

    // The tempo text ends in " BPM"; the caption is drawn separately, smaller.
    auto text = slider.getTextFromValue (slider.getValue());
    // Keeps only the text before the first space, so a value text such as "120 BPM" becomes "120".
    if (text.containsChar (' '))
        text = text.upToFirstOccurrenceOf (" ", false, false);

    const auto valueFont = makeFont (18.0f, true);
    const auto captionFont = makeFont (10.0f, true);
    const float wv = getStringWidth (valueFont, text);
    const float wc = getStringWidth (captionFont, "BPM");
    // Centres the value, a 4 px gap and the caption as one group: with width 100, a 40 px value
    // and a 20 px caption, left = x + 50 - 32 = x + 18.
    const int left = (int) ((float) x + (float) width * 0.5f - (wv + 4.0f + wc) * 0.5f);

    g.setFont (valueFont);
    drawGlowText (g, text, { left, y, juce::jmax ((int) wv + 2, 0), juce::jmax (height - 4, 0) },
                  juce::Justification::centredLeft, ink, 4);

    g.setFont (captionFont);
    // The caption is drawn at 80 % of the ink's alpha.
    g.setColour (ink.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (ink.getAlpha() * 0.8f))));
    g.drawText ("BPM", juce::Rectangle<int> (left + (int) wv + 4, y, juce::jmax ((int) wc + 2, 0), juce::jmax (height - 5, 0)),
                juce::Justification::bottomLeft, true);

    const float railY = (float) (y + height - 5);
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x73));
    g.fillRoundedRectangle ((float) x + 5.0f, railY, (float) width - 10.0f, 2.0f, 1.0f);

    const auto range = slider.getRange();
    // Fraction of the range the value covers; the denominator is at least 1, so an empty range
    // cannot divide by zero. For 20..300 at 160, p = 0.5 and a 110 px readout fills 50 px of its
    // 100 px rail; the fill never drops below 2 px.
    const double p = (slider.getValue() - range.getStart()) / juce::jmax (range.getLength(), 1.0);
    g.setColour (ink);
    g.fillRoundedRectangle ((float) x + 5.0f, railY, juce::jmax ((float) ((width - 10) * p), 2.0f), 2.0f, 1.0f);

    drawLcdScanlines (g, area);
}

void drawBarSlider (juce::Graphics& g, int x, int y, int width, float sliderPos, juce::Slider& slider, int height)
{
    const float fx = (float) x, cy = (float) y + (float) height * 0.5f;
    drawRecess (g, { fx, cy - 3.0f, (float) width, 6.0f }, 3.0f);

    auto fill = slider.findColour (juce::Slider::trackColourId);
    // A track colour below 0x28 alpha counts as unset, and the emerald is used instead.
    if (fill.getAlpha() < 0x28)
        fill = kEmerald;

    // The thumb position is clamped to the track, so a position outside it parks the thumb at that
    // end.
    const float pos = sliderPos < fx ? fx : juce::jmin (fx + (float) width, sliderPos);
    const float filled = juce::jmax (pos - fx, 0.0f);

    // A translucent bar 8 px high sits under the 6 px solid fill as its halo.
    g.setColour (fill.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (fx, cy - 4.0f, filled, 8.0f, 3.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (fx, cy - 3.0f, filled, 6.0f, 3.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d55), pos - 7.5f, cy - 7.5f,
                                             juce::Colour (0xff131418), pos - 7.5f, cy + 7.5f, false));
    g.fillEllipse (pos - 7.5f, cy - 7.5f, 15.0f, 15.0f);
    g.setColour (kWhite.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (pos - 7.0f, cy - 7.0f, 14.0f, 14.0f, 1.0f);
}
} // namespace

HardwareLookAndFeel::HardwareLookAndFeel()
    : typefaces (createEmbeddedTypefaces())
{
    // Without the resource JUCE falls back to the platform's sans-serif face.
    setDefaultSansSerifTypeface (typefaces.regular);

    // The on colour is the key's light; drawButtonText blends the two text colours by the lit
    // amount.
    setColour (juce::TextButton::buttonOnColourId, kEmerald);
    setColour (juce::TextButton::textColourOffId, kKeyTextOff);
    setColour (juce::TextButton::textColourOnId, kKeyTextOn);
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xffaeb2c0));
    setColour (juce::ToggleButton::tickColourId, kEmerald);
}

juce::Typeface::Ptr HardwareLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // JUCE asks once per typeface name and style, then caches the answer.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        if (auto face = typefaces.forStyle (font.isBold(), font.isItalic()))
            return face;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void HardwareLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    // The body is always the dark key: the button's on colour is only its light.
    drawHardwareKey (g, button.getLocalBounds().toFloat(), getLitAmount (button),
                     button.findColour (juce::TextButton::buttonOnColourId), highlighted, down);
}

juce::Font HardwareLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Text is 62 % of the button height, capped at 16.5: a 24 px button gets 14.88.
    return makeFont (juce::jmin ((float) buttonHeight * 0.62f, 16.5f));
}

void HardwareLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const float lit = getLitAmount (button);
    auto colour = button.findColour (juce::TextButton::textColourOffId)
                      .interpolatedWith (button.findColour (juce::TextButton::textColourOnId), lit);
    // Highlighting brightens the text only while the key is less than half lit.
    if (highlighted && lit < 0.5f)
        colour = colour.brighter (0.4f);

    auto height = (float) (double) button.getProperties()[kFontSizeProperty];
    // A missing, zero, negative or NaN font-size property falls back to half the button height,
    // capped at 13: a 20 px button gets 10.
    if (! (height > 0.0f))
        height = juce::jmin ((float) button.getHeight() * 0.5f, 13.0f);

    g.setColour (colour);
    g.setFont (makeFont (height));
    g.drawText (button.getButtonText().toUpperCase(), button.getLocalBounds().toFloat(),
                juce::Justification::centred, true);
}

void HardwareLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const float ty = (float) button.getHeight() * 0.5f - 9.0f;
    const juce::Rectangle<float> track (5.0f, ty, 38.0f, 18.0f);
    const auto tick = button.findColour (juce::ToggleButton::tickColourId);
    // Clamped to 0..1 because it both places the thumb and sets the fill's opacity.
    const float lit = juce::jlimit (0.0f, 1.0f, getLitAmount (button));

    drawRecess (g, track, 9.0f);

    // A near-zero lit amount skips the glow and the fill layer.
    if (lit > 0.004f)
    {
        juce::Path pill;
        pill.addRoundedRectangle (track, 9.0f);
        drawGlowPath (g, pill, tick.withAlpha (lit * 0.55f), 7);

        // The fill and its inner shadow line are composited together at the lit amount, so they
        // fade in as the switch lights.
        g.beginTransparencyLayer (lit);
        g.setGradientFill (juce::ColourGradient (tick.interpolatedWith (kBlack, 0.3f), 5.0f, ty, tick, 5.0f, ty + 18.0f, false));
        g.fillRoundedRectangle (track, 9.0f);
        g.setColour (kBlack.withAlpha (0.3f));
        g.drawLine (14.0f, ty + 1.0f, 34.0f, ty + 1.0f, 1.2f);
        g.endTransparencyLayer();
    }

    // The thumb travels 20 px between off and on.
    const float tx = lit * 20.0f + 7.0f, tt = ty + 2.0f;
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x80));
    // The shadow sits 0.8 px below the thumb, whose left edge runs from x 7 when off to x 27 when
    // on, ending 2 px inside the track's right edge at 43.
    g.fillEllipse (tx - 0.4f, tt + 0.8f, 14.8f, 14.8f);

    juce::ColourGradient body (juce::Colour (0xff4d5058), tx + 5.6f, tt + 4.48f, juce::Colour (0xff16171b), tx + 14.0f, tt + 14.0f, true);
    body.addColour (0.6, juce::Colour (0xff2a2c31));
    g.setGradientFill (body);
    g.fillEllipse (tx, tt, 14.0f, 14.0f);

    g.setColour (kWhite.withAlpha ((juce::uint8) 0x59));
    g.drawLine (tx + 3.5f, tt + 1.0f, tx + 10.5f, tt + 1.0f, 1.0f);

    auto textColour = button.findColour (juce::ToggleButton::textColourId);
    if (highlighted)
        textColour = textColour.brighter (0.3f);

    g.setFont (makeFont (14.0f, true));
    // The label starts at x 52, clear of the track that ends at 43.
    drawTextWithShadow (g, button.getButtonText(), { 52, 0, juce::jmax (button.getWidth() - 52, 0), button.getHeight() },
                        juce::Justification::centredLeft, textColour);
}

void HardwareLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    const float left = (float) area.getX(), right = (float) area.getRight();
    g.setGradientFill (juce::ColourGradient (kViolet.withAlpha ((juce::uint8) 0x8c), left + 10.0f, 0.0f,
                                             kCyan.withAlpha ((juce::uint8) 0x8c), right - 10.0f, 0.0f, false));
    // A 1.5 px violet-to-cyan rule, inset 10 px each side, sits 4 px below the top; the name's box
    // starts at the same height, inset 12 px.
    g.fillRect (juce::Rectangle<float> (left + 10.0f, (float) area.getY() + 4.0f, (float) area.getWidth() - 20.0f, 1.5f));

    g.setColour (kTextLight);
    g.setFont (makeFont (13.5f, true));
    g.drawText (sectionName.toUpperCase(),
                juce::Rectangle<int> (area.getX() + 12, area.getY() + 4, juce::jmax (area.getWidth() - 24, 0),
                                      juce::jmax (area.getHeight() - 4, 0)),
                juce::Justification::centredLeft, true);
}

juce::Font HardwareLookAndFeel::getPopupMenuFont()
{
    return makeFont (16.0f);
}

void HardwareLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    // No separate button area is drawn: the box is one sunken well with the chevron on it.
    drawRecess (g, { 0.0f, 0.0f, (float) width, (float) height }, 4.0f);

    // The chevron keeps to the right edge, whatever button area JUCE passes.
    const float w = (float) width, cy = (float) height * 0.5f;
    juce::Path chevron;
    // The chevron spans 8 px, from 18 to 10 px before the right edge, dropping 4.5 px at its
    // middle.
    chevron.startNewSubPath (w - 18.0f, cy - 2.0f);
    chevron.lineTo (w - 14.0f, cy + 2.5f);
    chevron.lineTo (w - 10.0f, cy - 2.0f);
    g.setColour (kTextDim);
    g.strokePath (chevron, juce::PathStrokeType (1.6f));
}

juce::Font HardwareLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeFont (14.5f);
}

juce::Font HardwareLookAndFeel::getLabelFont (juce::Label& label)
{
    // Label text is 72 % of the label height, capped at 15.5: a 20 px label gets 14.4.
    return makeFont (juce::jmin ((float) label.getHeight() * 0.72f, 15.5f));
}

void HardwareLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The slider whose component ID equals kBpmComponentId becomes the tempo readout; every other
    // linear slider is drawn as a bar.
    if (slider.getComponentID() == kBpmComponentId)
        drawTempoReadout (g, x, y, width, height, slider);
    else
        drawBarSlider (g, x, y, width, sliderPos, slider, height);
}

void HardwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPosProportional, float, float, juce::Slider& slider)
{
    // A range symmetric about zero starts its arc at 12 o'clock.
    const bool bipolar = std::abs (slider.getMinimum() + slider.getMaximum()) < 0.001;
    drawKnob (g, { (float) x, (float) y, (float) width, (float) height }, sliderPosProportional,
              slider.findColour (juce::Slider::rotarySliderFillColourId), bipolar);
}

namespace
{
// The look holds typefaces whose glyphs and drawables are JUCE objects: left to the static
// destructors, they would outlive JUCE's leak counters. JUCE deletes this at shutdown, after the
// last editor; a program that starts JUCE again gets a new one.
struct ProcessLookAndFeel final : public HardwareLookAndFeel, private juce::DeletedAtShutdown
{
    ~ProcessLookAndFeel() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON (ProcessLookAndFeel, false)
};

JUCE_IMPLEMENT_SINGLETON (ProcessLookAndFeel)
} // namespace

HardwareLookAndFeel& getHardwareLookAndFeel()
{
    // getInstance builds the look on first call; the reference stays valid until JUCE's shutdown
    // deletes it.
    return *ProcessLookAndFeel::getInstance();
}

void installHardwareLookAndFeel()
{
    // The desktop is given a pointer to the singleton, which lives until shutdown.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&getHardwareLookAndFeel());
    // The cache may still hold the sans-serif face resolved before this look and feel was the default.
    juce::Typeface::clearTypefaceCache();
}
} // namespace ui
