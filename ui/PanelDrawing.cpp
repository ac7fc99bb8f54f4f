/*
 * Draws the surfaces and lights of the hardware look with JUCE Graphics: plates, screws, recesses,
 * LEDs and button glows are each built from stacked gradient fills and thin highlight or shadow
 * lines, clipped to the rounded shape wherever a rectangular fill would spill past the corners.
 * The header logo is scaled to three times its shown size, given a drop shadow and kept in one
 * function-static cache that is rebuilt only when the shown width or height changes.
 * drawHeaderLogo then maps that cached image back down onto the area. The logo itself is decoded
 * once from the embedded binary data and kept for the life of the process.
 */
#include "ui/PanelDrawing.h"

#include "ui/CachedDrawing.h"
#include "ui/ComponentProperties.h"
#include "ui/DrawingPrimitives.h"
#include "ui/LcdAndGlowDrawing.h"
#include "ui/Palette.h"

#include <BinaryData.h>

namespace ui
{
namespace
{
const juce::Colour kTransparentWhite { 0x00ffffff };
const juce::Colour kTransparentBlack { 0x00000000 };
// The dark rim drawn around both kinds of plate.
const juce::Colour kOutline { 0xff0b0c0e };

using drawing::gradient;
using drawing::outlineBounds;
using drawing::roundedRectangle;

// Lays five faint washes over the whole rectangle, then darkens the bottom 10 px from clear to 40%
// black. fillRect paints square corners, so the caller must clip to the rounded shape first.
void fillPlateGradients (juce::Graphics& g, juce::Rectangle<float> b)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // The fourth wash is clear at both ends and shows only through its stops at 0.42 and 0.7. The
    // fifth is clear between 0.2 and 0.8, so it tints only a top and a bottom band.
    const juce::ColourGradient washes[] = {
        gradient (kWhite.withAlpha (0.016f), { x + 0.3f * w, y - 0.15f * h }, kTransparentWhite, { x + 0.8f * w, y - 0.15f * h }, true),
        gradient (juce::Colour (0xffb0c6ec).withAlpha (0.018f), { x + 0.88f * w, y + 1.18f * h }, kTransparentWhite, { x + 0.3f * w, y + 0.55f * h }, true),
        gradient (kWhite.withAlpha (0.02f), { b.getRight(), y - 0.08f * h }, kTransparentWhite, { x + 0.55f * w, y + 0.3f * h }, true),
        gradient (kTransparentWhite, { x + 0.3f * w, y }, kTransparentWhite, { x + 0.9f * w, y }, false,
                  { { 0.42, kWhite.withAlpha (0.01f) }, { 0.7, kWhite.withAlpha (0.004f) } }),
        gradient (kWhite.withAlpha (0.011f), { x, y }, juce::Colour (0xffced8ee).withAlpha (0.0044f), { x, b.getBottom() }, false,
                  { { 0.2, kTransparentWhite }, { 0.8, kTransparentWhite } }),
    };
    for (auto& wash : washes)
    {
        g.setGradientFill (wash);
        g.fillRect (b);
    }

    g.setGradientFill (gradient (kTransparentBlack, { x, b.getBottom() - 10.0f }, kBlack.withAlpha (0.4f), { x, b.getBottom() }, false));
    g.fillRect (juce::Rectangle<float> (x, b.getBottom() - 10.0f, w, 10.0f));
}
} // namespace

void drawMetalPlate (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, bool panel)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float r = cornerRadius, right = bounds.getRight(), bottom = bounds.getBottom();
    const auto shape = roundedRectangle (bounds, r);

    if (panel)
    {
        g.setGradientFill (gradient (juce::Colour (0xff2b2f38), { x, y }, juce::Colour (0xff141519), { x, bottom }, false,
                                     { { 0.46, juce::Colour (0xff1d2025) } }));
        g.fillRoundedRectangle (bounds, r);

        {
            // The sheen is a plain rectangle, so it is clipped to the rounded shape to keep it out
            // of the corners.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (shape);
            g.setGradientFill (gradient (kWhite.withAlpha (0.022f), { x, y }, kTransparentWhite, { x, y + 0.3f * h }, false));
            // jmax keeps the sheen's height from going negative when the bounds have a negative
            // height.
            g.fillRect (juce::Rectangle<float> (x, y, w, juce::jmax (0.3f * h, 0.0f)));
        }

        g.setColour (kOutline);
        g.drawRoundedRectangle (outlineBounds (bounds), r, 1.0f);
        g.setColour (kWhite.withAlpha (0.11f));
        // Both edge lines are inset by the corner radius, so they stop where the curve of the
        // corners begins.
        g.drawLine (x + r, y + 1.0f, right - r, y + 1.0f, 1.0f);
        g.setColour (kBlack.withAlpha (0.5f));
        g.drawLine (x + r, bottom - 1.0f, right - r, bottom - 1.0f, 1.0f);
        // A panel skips the backplate's banded fill and washes.
        return;
    }

    // Backplate: diagonal brushed bands under a few faint washes.
    g.setGradientFill (gradient (juce::Colour (0xff131417), { x, y }, juce::Colour (0xff161719), { right, y + 0.12f * h }, false,
                                 { { 0.13, juce::Colour (0xff23262c) }, { 0.27, juce::Colour (0xff363c48) },
                                   { 0.39, juce::Colour (0xff424b5d) }, { 0.51, juce::Colour (0xff23262c) },
                                   { 0.64, juce::Colour (0xff373d48) }, { 0.75, juce::Colour (0xff3c4351) },
                                   { 0.89, juce::Colour (0xff202226) } }));
    g.fillRoundedRectangle (bounds, r);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);
        fillPlateGradients (g, bounds);
    }

    // The 2 px top highlight is drawn before the outline, and the outline is drawn last so that it
    // lies over the washes.
    g.setColour (kWhite.withAlpha (0.14f));
    g.drawLine (x + r, y + 1.5f, right - r, y + 1.5f, 2.0f);
    g.setColour (kOutline);
    g.drawRoundedRectangle (outlineBounds (bounds), r, 1.0f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngleDegrees, float diameter)
{
    const float d = diameter, left = centre.x - d / 2.0f, top = centre.y - d / 2.0f;

    // A radial gradient whose bright centre sits up and left at 40% and 34% of the diameter, so
    // the head looks lit from the upper left.
    g.setGradientFill (gradient (juce::Colour (0xff3d4046), { left + 0.4f * d, top + 0.34f * d },
                                 juce::Colour (0xff0d0e11), { left + d, top + d }, true,
                                 { { 0.58, juce::Colour (0xff202226) } }));
    g.fillEllipse (left, top, d, d);

    g.setColour (kBlack.withAlpha ((juce::uint8) 0x99));
    // The rim is inset by 0.3 px with a diameter of d - 0.6, so its 0.6 px stroke stays inside the
    // head.
    const float rim = juce::jmax (d - 0.6f, 0.0f);
    g.drawEllipse (left + 0.3f, top + 0.3f, rim, rim, 0.6f);

    juce::Path slot;
    // The slot is a bar 0.58 d long and 1.2 px thick, centred on the screw and rotated about the
    // centre. 0.017453292 is pi / 180, which turns the degrees into radians.
    slot.addRoundedRectangle (centre.x - 0.29f * d, centre.y - 0.6f, 0.58f * d, 1.2f, 0.6f);
    slot.applyTransform (juce::AffineTransform::rotation (slotAngleDegrees * 0.017453292f, centre.x, centre.y));
    g.setColour (kBlack.withAlpha (0.65f));
    g.fillPath (slot);
}

void drawRecess (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius)
{
    const float x = bounds.getX(), y = bounds.getY(), r = cornerRadius;
    const float right = bounds.getRight(), bottom = bounds.getBottom();

    g.setGradientFill (gradient (juce::Colour (0xff101114), { x, y }, juce::Colour (0xff1a1b20), { x, bottom }, false));
    g.fillRoundedRectangle (bounds, r);

    // A dark line just under the top edge and a faint light line just above the bottom one make
    // the well look sunken. Both are inset by the radius.
    g.setColour (kBlack.withAlpha ((juce::uint8) 0x8c));
    g.drawLine (x + r, y + 0.8f, right - r, y + 0.8f, 1.4f);
    g.setColour (kWhite.withAlpha ((juce::uint8) 0x0a));
    g.drawLine (x + r, bottom - 0.8f, right - r, bottom - 0.8f, 1.0f);
}

void drawLed (juce::Graphics& g, juce::Point<float> centre, float brightness, juce::Colour colour, float diameter)
{
    const float d = diameter, left = centre.x - d / 2.0f, top = centre.y - d / 2.0f;
    const float lit = juce::jlimit (0.0f, 1.0f, brightness);

    // The bezel is drawn whatever the brightness, so an unlit LED still shows its housing.
    g.setGradientFill (gradient (juce::Colour (0xff3a3d44), { left + 0.4f * d, top + 0.35f * d },
                                 juce::Colour (0xff202226), { left + d, top + d }, true));
    g.fillEllipse (left, top, d, d);

    g.setColour (kBlack.withAlpha ((juce::uint8) 0x99));
    const float rim = juce::jmax (d - 0.6f, 0.0f);
    g.drawEllipse (left + 0.3f, top + 0.3f, rim, rim, 0.8f);

    if (lit <= 0.004f)
        return;

    juce::Path lens;
    // The glow's blur radius grows with size: a 10 px LED gets (int) 8.
    lens.addEllipse (left, top, d, d);
    // drawGlowPath raises a radius that truncates to 0 (LEDs under 1.25 px) to 1.
    drawGlowPath (g, lens, colour.withAlpha (lit * 0.85f), (int) (d * 0.8f));

    // One layer so that the lens fades as a whole with the brightness.
    g.beginTransparencyLayer (lit);
    g.setGradientFill (gradient (colour.interpolatedWith (kWhite, 0.55f), { left + 0.4f * d, top + 0.35f * d },
                                 colour, { centre.x, top + d }, true));
    g.fillEllipse (left, top, d, d);
    g.endTransparencyLayer();
}

void drawButtonGlow (juce::Graphics& g, const juce::Button& button, juce::Colour colour, float amount,
                     float cornerRadius)
{
    // A negative amount returns before the clamp. After clamping, an amount of 0.5 gives glow
    // alphas of 0.25 and 0.225.
    if (amount < 0.0f)
        return;

    const float a = juce::jmin (amount, 1.0f);
    if (a <= 0.01f)
        return;

    juce::Path shape;
    // The shape uses the button's bounds in its parent, so g must belong to the parent and not to
    // the button.
    shape.addRoundedRectangle (button.getBounds().toFloat(), cornerRadius);
    // A wide, faint pass with radius 15 under a tighter pass with radius 6.
    drawGlowPath (g, shape, colour.withAlpha (a * 0.5f), 15);
    drawGlowPath (g, shape, colour.withAlpha (a * 0.45f), 6);
}

float getLitAmount (const juce::Button& button)
{
    // The fallback comes from the toggle state, so a button without the property shows fully lit
    // or dark.
    const double fallback = button.getToggleState() ? 1.0 : 0.0;
    return (float) (double) button.getProperties().getWithDefault (kLitAmountProperty, fallback);
}

namespace
{
// Created on first use and shared by drawHeaderLogo, which rebuilds it, and getHeaderLogoCache,
// which only reads it.
HeaderLogoCache& headerLogoCache()
{
    static HeaderLogoCache cache;
    return cache;
}

// The cached logo is built at three times the shown size and drawn scaled down by the same factor.
constexpr int kLogoScale = 3;
// Room around the scaled logo for the shadow. Its radius of 6 plus its downward offset of 6 reach
// 12 px, within the 18 px margin.
constexpr int kLogoMargin = 18;

void rebuildHeaderLogoCache (HeaderLogoCache& cache, const juce::Image& logo, int w, int h)
{
    // The size is recorded and the build counted before drawing, so the next drawHeaderLogo at
    // this size reuses the result.
    cache.width = w;
    cache.height = h;
    ++cache.builds;

    juce::Image scaled (juce::Image::ARGB, kLogoScale * w, kLogoScale * h, true);
    {
        juce::Graphics g (scaled);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, scaled.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    // For a shown size of 120 x 40: the scaled logo is 360 x 120 and the cache image is 396 x 156.
    cache.image = juce::Image (juce::Image::ARGB, scaled.getWidth() + 2 * kLogoMargin,
                               scaled.getHeight() + 2 * kLogoMargin, true);
    {
        juce::Graphics g (cache.image);
        g.setOrigin (kLogoMargin, kLogoMargin);
        // drawForImage paints only the shadow cast by the scaled logo's alpha, not the logo
        // itself.
        juce::DropShadow (kBlack.withAlpha ((juce::uint8) 0x59), 6, { 3, 6 }).drawForImage (g, scaled);
    }

    // Knock the shadow out under the logo, so translucent logo pixels do not pick up a dark halo.
    {
        const juce::Image::BitmapData src (scaled, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst (cache.image, juce::Image::BitmapData::readWrite);
        for (int py = 0; py < src.height; ++py)
        {
            for (int px = 0; px < src.width; ++px)
            {
                // The shadow's alpha under each logo pixel is scaled by (1 - logo alpha): an
                // opaque pixel removes it fully, and a half-transparent one halves it.
                const float s = src.getPixelColour (px, py).getFloatAlpha();
                if (s <= 0.0f)
                    continue;

                const auto shadow = dst.getPixelColour (px + kLogoMargin, py + kLogoMargin);
                const int alpha = juce::jmin (255, juce::roundToInt (shadow.getAlpha() * (1.0f - s)));
                dst.setPixelColour (px + kLogoMargin, py + kLogoMargin, shadow.withAlpha ((juce::uint8) alpha));
            }
        }
    }

    juce::Graphics g (cache.image);
    // The logo is composited last, over the shadow that was knocked out beneath it.
    g.drawImageAt (scaled, kLogoMargin, kLogoMargin);
}
} // namespace

const HeaderLogoCache& getHeaderLogoCache()
{
    return headerLogoCache();
}

const juce::Image& logoImage()
{
    // Kept here rather than in juce::ImageCache, whose purge timer would still run when a plug-in
    // host ends JUCE on a thread of its own.
    static const juce::Image logo = [] {
        int size = 0;
        const auto* data = BinaryData::getNamedResource ("logo_png", size);
        // A missing or empty resource gives an invalid Image, and drawHeaderLogo then draws
        // nothing.
        return data != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    }();
    return logo;
}

void drawHeaderLogo (juce::Graphics& g, const juce::Image& logo, juce::Rectangle<int> area)
{
    if (! logo.isValid())
        return;

    const int w = area.getWidth();
    // The height follows the logo's aspect ratio: a 200 x 50 logo in a 120 px wide area gives h =
    // 30.
    const int h = (int) std::round ((float) logo.getHeight() * (float) w / (float) logo.getWidth());
    // A zero shown size would need zero-size images: nothing to show.
    if (w <= 0 || h <= 0)
        return;

    auto& cache = headerLogoCache();
    if (w != cache.width || h != cache.height)
        rebuildHeaderLogoCache (cache, logo, w, h);

    // Integer centring. When the area is shorter than h, the offset is negative and the logo
    // overflows above and below.
    const int y0 = area.getY() + (area.getHeight() - h) / 2;
    // The 18 px margin at scale 3 is 6 shown pixels, so this target expanded by 6 on every side
    // puts the logo's own pixels exactly on w x h at (area x, y0).
    const juce::Rectangle<float> shown ((float) (area.getX() - 6), (float) (y0 - 6), (float) (w + 12), (float) (h + 12));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawCachedImage (g, cache.image,
                     juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                         .getTransformToFit (cache.image.getBounds().toFloat(), shown));
}
} // namespace ui
