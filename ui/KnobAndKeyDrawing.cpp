/*
 * Draws two controls. The knob is a stack of layers: a well, a track with a glowing value arc,
 * ticks, a shadowed body, fixed grip ridges, a cap and a pointer, each sized as a fraction of half
 * the smaller side of bounds. Angles are radians clockwise from 12 o'clock, JUCE's arc convention,
 * which pointAt matches with sine for x and minus cosine for y. The hardware key fades a glass
 * layer in over a dark body and returns the label colour that suits the mix.
 */
#include "ui/KnobAndKeyDrawing.h"

#include "ui/DrawingPrimitives.h"
#include "ui/LcdAndGlowDrawing.h"
#include "ui/Palette.h"

namespace ui
{
namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
// 1.25π is 225 degrees clockwise from 12 o'clock, at the lower left. The 1.5π span of travel ends
// at 2.75π, at the lower right.
constexpr float kTravelStart = 1.25f * kPi;
constexpr float kTravelSpan = 1.5f * kPi;

// The point at angle (clockwise from 12 o'clock) and radius about the centre.
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    // Angle 0 gives the point straight above the centre; π/2 gives the point to its right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Path arc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return p;
}

juce::PathStrokeType stroke (float thickness)
{
    // Butt ends stop each arc exactly at its angles.
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt };
}

void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

using drawing::gradient;

void drawRadialLines (juce::Graphics& g, juce::Point<float> centre, int count, float from, float step,
                      float inner, float outer, float thickness)
{
    for (int i = 0; i < count; ++i)
    {
        auto angle = from + (float) i * step;
        // Each line runs outward along its angle, from the inner radius to the outer one.
        g.drawLine ({ pointAt (centre, angle, inner), pointAt (centre, angle, outer) }, thickness);
    }
}
} // namespace

void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float proportion, juce::Colour accent, bool bipolar)
{
    const auto c = bounds.getCentre();
    const float R = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    // Proportion 0.5 gives 0.75π + 1.25π = 2π, which is 12 o'clock.
    const float theta = juce::jlimit (0.0f, 1.0f, proportion) * kTravelSpan + kTravelStart;

    // Well.
    const float r1 = 0.95f * R;
    g.setGradientFill (gradient (juce::Colour (0xff0c0d10), { c.x, c.y - 0.24f * r1 }, juce::Colour (0xff26282e),
                                 { c.x, c.y + 0.9f * r1 }, true, { { 0.7, juce::Colour (0xff17181c) } }));
    fillCircle (g, c, r1);

    // Arc track and value arc.
    const float arcRadius = 0.753f * R;
    const auto arcStroke = stroke (0.186f * R);
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x80));
    g.strokePath (arc (c, arcRadius, kTravelStart, kTravelStart + kTravelSpan), arcStroke);

    // 2π is 12 o'clock inside the travel range, so a bipolar arc runs left from the top for values
    // below 0.5 and right for values above it.
    const float theta0 = bipolar ? 2.0f * kPi : kTravelStart;
    const auto valueArc = arc (c, arcRadius, theta0, theta);
    // The glow is skipped for an arc of 0.05 rad or less, which would be nearly no outline.
    if (std::abs (theta - theta0) > 0.05f)
    {
        juce::Path outline;
        // The glow follows the outline of the stroked arc, so it hugs the thick band and not a
        // hairline.
        arcStroke.createStrokedPath (outline, valueArc);
        drawGlowPath (g, outline, accent.withAlpha ((juce::uint8) 0x73), 9);
    }
    g.setColour (accent);
    g.strokePath (valueArc, arcStroke);

    // Scale ticks.
    g.setColour (kWhite.withAlpha ((juce::uint8) 0x38));
    // Eleven ticks spaced a tenth of the span apart mark both ends of travel.
    drawRadialLines (g, c, 11, kTravelStart, kTravelSpan / 10.0f, 0.879f * R, 0.941f * R, juce::jmax (0.028f * R, 1.0f));

    // Knob body with its shadows and rim.
    const float k = 0.641f * R;
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x4c));
    // Two dark circles set slightly lower than the body form its soft shadow.
    fillCircle (g, { c.x, c.y + 0.1f * R }, k + 0.1f * R);
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x59));
    fillCircle (g, { c.x, c.y + 0.06f * R }, k + 0.04f * R);
    g.setGradientFill (gradient (juce::Colour (0xff3a3d44), { c.x, c.y - 0.4f * k }, juce::Colour (0xff101114),
                                 { c.x, c.y + 0.96f * k }, true,
                                 { { 0.42, juce::Colour (0xff26282d) }, { 0.72, juce::Colour (0xff191a1e) } }));
    fillCircle (g, c, k);
    g.setColour (kWhite.withAlpha ((juce::uint8) 0x38));
    // A light arc over the top of the body (±1.1 rad about 12 o'clock) and a dark arc under it (π
    // ± 1.2).
    g.strokePath (arc (c, k - 1.0f, -1.1f, 1.1f), stroke (juce::jmax (0.035f * R, 1.0f)));
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x59));
    g.strokePath (arc (c, k - 2.0f, kPi - 1.2f, kPi + 1.2f), stroke (juce::jmax (0.08f * R, 1.5f)));

    // Grip ridges; they stay put while the value turns.
    g.setColour (kWhite.withAlpha ((juce::uint8) 0x1a));
    // The ridges start at angle 0, not at theta, so they stay put while the value turns.
    drawRadialLines (g, c, 30, 0.0f, 2.0f * kPi / 30.0f, 0.42f * R, 0.615f * R, juce::jmax (0.022f * R, 0.8f));

    // Cap.
    const float cap = 0.308f * R;
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x66));
    fillCircle (g, { c.x, c.y + 0.03f * R }, cap + 0.025f * R);
    g.setGradientFill (gradient (juce::Colour (0xff33363d), { c.x, c.y - 0.36f * cap }, juce::Colour (0xff16171b),
                                 { c.x, c.y + cap }, true, { { 0.7, juce::Colour (0xff202226) } }));
    fillCircle (g, c, cap);
    g.setColour (kWhite.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (arc (c, cap - 0.8f, -1.2f, 1.2f), stroke (1.0f));

    // Pointer, drawn upright and turned to the value.
    const float pw = juce::jmax (0.077f * R, 2.2f);
    juce::Path pointer;
    // The pointer is built upright from 0.65 R to 0.24 R above the centre, with fully rounded
    // ends, then turned about the centre by theta.
    pointer.addRoundedRectangle (c.x - pw / 2.0f, c.y - 0.65f * R, pw, 0.65f * R - 0.24f * R, pw / 2.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (theta, c.x, c.y));
    // The gradient runs along the turned pointer, from accent at the tip to a darker accent at its
    // inner end.
    g.setGradientFill (juce::ColourGradient (accent, pointAt (c, theta, 0.65f * R),
                                             accent.interpolatedWith (kBlack, 0.7f), pointAt (c, theta, 0.24f * R),
                                             false));
    g.fillPath (pointer);
}

juce::Colour drawHardwareKey (juce::Graphics& g, juce::Rectangle<float> bounds, float lit, juce::Colour light,
                              bool highlighted, bool down)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float d = juce::jlimit (0.0f, 1.0f, lit);
    constexpr float corner = 4.0f;

    const juce::Colour top (0xff30323a), middle (0xff23252b), bottom (0xff191a1e);
    // When down, the body's top and bottom colours swap so the key looks pressed in, and the top
    // highlight is left out.
    juce::ColourGradient body (down ? bottom : top, x, y, down ? top : bottom, x, y + h, false);
    body.addColour (0.46, middle);
    g.setGradientFill (body);
    g.fillRoundedRectangle (bounds, corner);

    g.setColour (juce::Colour (0xff0b0c0e));
    g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);

    if (! down)
    {
        g.setColour (kWhite.withAlpha ((juce::uint8) 0x24));
        g.drawLine (x + 3.0f, y + 1.0f, x + w - 3.0f, y + 1.0f, 1.0f);
    }

    const juce::Colour label = highlighted ? juce::Colour (0xffe8eaf1) : kKeyTextOff;
    // At 0.004 or less the key counts as unlit: the glass layer is skipped and the plain label
    // colour is returned.
    if (d <= 0.004f)
        return label;

    // The glass parts are drawn at full strength in a layer that is then composited at d, so
    // overlapping parts do not stack their alpha.
    g.beginTransparencyLayer (d);
    {
        juce::ColourGradient glass (light.interpolatedWith (kWhite, 0.18f), x, y,
                                    light.interpolatedWith (kBlack, 0.22f), x, y + h, false);
        glass.addColour (0.52, light);
        g.setGradientFill (glass);
        g.fillRoundedRectangle (bounds, corner);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), x, y + h - 7.0f,
                                                 kBlack.withAlpha ((juce::uint8) 0x47), x, y + h, false));
        g.fillRoundedRectangle (bounds.reduced (1.0f), corner);

        g.setColour (kWhite.withAlpha ((juce::uint8) 0x8c));
        g.drawLine (x + 4.0f, y + 1.0f, x + w - 4.0f, y + 1.0f, 1.0f);

        g.setColour (light.interpolatedWith (kBlack, 0.55f));
        g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);
    }
    g.endTransparencyLayer();

    const float r = light.getFloatRed(), gr = light.getFloatGreen(), b = light.getFloatBlue();
    // A perceived-brightness estimate that weighs green most. Pure green gives about 0.83 and
    // picks kKeyTextOn; pure blue gives about 0.26 and picks the pale label.
    const float brightness = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
    const juce::Colour litLabel = brightness > 0.45f ? kKeyTextOn : juce::Colour (0xffd6d9e4);
    // The label fades from its unlit colour toward the lit one as d rises, reaching it at d = 1.
    return label.interpolatedWith (litLabel, d);
}
} // namespace ui
