#include "ui/LcdAndGlowDrawing.h"

#include <algorithm>

#include "ui/CachedDrawing.h"
#include "ui/DrawingPrimitives.h"
#include "ui/Palette.h"

#include <array>
#include <optional>

namespace ui
{
namespace
{
constexpr int kMaxGlowImageSize = 4096;
constexpr float kLcdCorner = 8.0f;

using drawing::outlineBounds;
using drawing::roundedRectangle;
} // namespace

void drawGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius)
{
    // Only moves, no outline: nothing to glow.
    if (path.isEmpty())
        return;

    // JUCE's shadow blur needs a radius of at least 1; a radius that truncated to 0 still glows a little.
    radius = juce::jmax (radius, 1);

    const auto box = path.getBounds().getSmallestIntegerContainer();
    const int iw = box.getWidth() + 2 * radius + 4;
    const int ih = box.getHeight() + 2 * radius + 4;
    if (iw <= 0 || ih <= 0 || iw > kMaxGlowImageSize || ih > kMaxGlowImageSize)
        return;

    const int pad = radius + 2;
    juce::Image mask (juce::Image::ARGB, iw, ih, true);
    {
        juce::Graphics mg (mask);
        mg.setColour (kWhite);
        mg.fillPath (path, juce::AffineTransform::translation ((float) (pad - box.getX()), (float) (pad - box.getY())));
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation ((float) (box.getX() - pad), (float) (box.getY() - pad)));
    juce::DropShadow (colour, radius, {}).drawForImage (g, mask);
}

void drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                   juce::Justification justification, juce::Colour colour, int glowRadius)
{
    const auto font = g.getCurrentFont();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto box = glyphs.getBoundingBox (0, -1, true);

    if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
    {
        float x = (float) area.getX();
        if (justification.testFlags (juce::Justification::horizontallyCentred))
            x = (float) (area.getX() + area.getWidth() / 2) - box.getWidth() * 0.5f - box.getX();
        else if (justification.testFlags (juce::Justification::right))
            x = (float) (area.getX() + area.getWidth()) - box.getWidth() - box.getX();

        // The glow is always centred vertically, whatever the justification's vertical flags say.
        const float height = font.getHeight(), ascent = font.getAscent(), descent = font.getDescent();
        const float baseline = (float) area.getY() + ((float) area.getHeight() - height) * 0.5f
                               + height * ascent / (ascent + descent);

        juce::Path outlines;
        glyphs.createPath (outlines);
        outlines.applyTransform (juce::AffineTransform::translation (x, baseline));
        drawGlowPath (g, outlines, colour.withAlpha ((juce::uint8) 0x99), glowRadius);
    }

    g.setColour (colour);
    g.drawText (text, area.toFloat(), justification, true);
}

void drawTextWithShadow (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         juce::Justification justification, juce::Colour colour)
{
    g.setColour (kBlack.withAlpha ((juce::uint8) 0xcc));
    g.drawText (text, area.translated (1, 1), justification, true);
    g.setColour (colour);
    g.drawText (text, area, justification, true);
}

void drawEmbossedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Justification justification)
{
    const auto x = juce::roundToInt (area.getX());
    const auto y = juce::roundToInt (area.getY());
    const auto w = juce::roundToInt (area.getWidth());
    const auto h = juce::roundToInt (area.getHeight());

    // What drawText does for each copy (skip it outside the clip, lay the line out in the width,
    // justify it in the copy's area, draw it), with the line laid out only once.
    std::optional<juce::GlyphArrangement> line;

    for (const auto& [drop, colour] : { std::pair { 2, kBlack.withAlpha ((juce::uint8) 0x8c) },
                                        std::pair { 1, kBlack.withAlpha ((juce::uint8) 0xd9) },
                                        std::pair { 0, kWhite } })
    {
        g.setColour (colour);
        const auto copyArea = juce::Rectangle<int> (x, y + drop, w, h).toFloat();

        if (text.isEmpty() || ! g.clipRegionIntersects (copyArea.getSmallestIntegerContainer()))
            continue;

        if (! line.has_value())
        {
            line.emplace();
            line->addCurtailedLineOfText (g.getCurrentFont(), text, 0.0f, 0.0f, copyArea.getWidth(), true);
        }

        auto placed = *line;
        placed.justifyGlyphs (0, placed.getNumGlyphs(), copyArea.getX(), copyArea.getY(), copyArea.getWidth(),
                              copyArea.getHeight(), justification);
        placed.draw (g);
    }
}

void drawLcdScreen (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour tint)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float cx = x + w / 2.0f;
    const float hue = tint.getHue(), saturation = tint.getSaturation(), brightness = tint.getBrightness();
    const auto alpha = tint.getAlpha();

    const juce::Colour dim (hue, saturation, juce::jmin (brightness * 0.06f, 1.0f), alpha);
    const auto bottomColour = juce::Colour (0xff06120d).interpolatedWith (dim, 0.5f);
    const juce::Colour mid (hue, saturation, juce::jmin (brightness * 0.16f, 1.0f), alpha);
    const juce::Colour topColour (mid.getHue(), juce::jmin (mid.getSaturation() * 1.4f, 1.0f), mid.getBrightness(), alpha);

    g.setGradientFill (juce::ColourGradient (topColour, cx, y, bottomColour, cx, bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, kLcdCorner);

    g.setColour (tint.withAlpha ((juce::uint8) 0x0d));
    g.fillRoundedRectangle (x + 2.0f, y + 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f), 6.0f);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (roundedRectangle (bounds, kLcdCorner));
        g.setGradientFill (juce::ColourGradient (kWhite.withAlpha (0.1f), x, y, juce::Colour (0x00ffffff), cx, y + h / 2.0f, false));
        g.fillRect (bounds);
    }

    g.setColour (kBlack.withAlpha (0.7f));
    g.drawRoundedRectangle (outlineBounds (bounds), kLcdCorner, 1.0f);
}

void drawLcdScanlines (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedRectangle (bounds, kLcdCorner));
    g.setColour (kBlack.withAlpha (0.18f));
    for (float ly = bounds.getY(); ly < bounds.getBottom(); ly += 3.0f)
        g.fillRect (juce::Rectangle<float> (bounds.getX(), ly, bounds.getWidth(), 1.0f));
}

namespace
{
const juce::Colour kMeterCase { 0xff0a0b0d };

juce::Colour ledSegmentColour (int i, int lit)
{
    return i >= lit ? juce::Colour (0xff1e2733) : i < 9 ? kGreen : i < 11 ? kAmber : kRed;
}

void drawLedSegments (juce::Graphics& g, float ix, float iy, float iw, float ih, float s, int lit)
{
    for (int i = 0; i < 12; ++i)
    {
        g.setColour (ledSegmentColour (i, lit));
        const float top = iy + ih - (float) (i + 1) * s - 2.0f * (float) i;
        g.fillRoundedRectangle (ix, top, iw, s, 1.0f);
    }
}
} // namespace

juce::Rectangle<int> ledMeterLightsArea (juce::Rectangle<int> bounds)
{
    return { bounds.getX() + 3, bounds.getY() + 3, juce::jmax (bounds.getWidth() - 5, 0), juce::jmax (bounds.getHeight() - 6, 0) };
}

void drawLedMeter (juce::Graphics& g, juce::Rectangle<float> bounds, float level)
{
    // The case's flat inside takes its colour whole from the rounded fill, and the outline (1 px at
    // the edges, less than 3 px in at the corners) does not reach it: where the clip reaches the
    // case nowhere else, filling the flat inside with that colour gives the same pixels, without
    // building two path edge tables.
    const auto whole = bounds.toNearestInt();
    const auto flat = ledMeterLightsArea (whole);
    const juce::Rectangle<int> rim[] = { whole.withBottom (flat.getY()), whole.withTop (flat.getBottom()),
                                         whole.withRight (flat.getX()), whole.withLeft (flat.getRight()) };
    const auto reachesRim = [&] {
        return flat.isEmpty() || std::any_of (std::begin (rim), std::end (rim), [&] (auto r) { return g.clipRegionIntersects (r); });
    };

    g.setColour (kMeterCase);

    if (bounds == whole.toFloat() && ! reachesRim())
    {
        g.fillRect (flat);
    }
    else
    {
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (kBlack.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (outlineBounds (bounds), 4.0f, 1.0f);
    }

    const float ix = bounds.getX() + 3.0f, iy = bounds.getY() + 3.0f;
    const float iw = juce::jmax (bounds.getWidth() - 6.0f, 0.0f), ih = juce::jmax (bounds.getHeight() - 6.0f, 0.0f);
    const float s = (ih - 22.0f) / 12.0f;
    const int lit = level > 0.0f ? (int) std::ceil (juce::jmin (level, 1.0f) * 12.0f) : 0;

    // Below the meter's minimum height the segments have no room: drawing them would leave
    // slivers above the case.
    if (s > 0.0f)
    {
        // The segments lie on the case's flat inside, clear of its rounded ends and its outline,
        // where the case leaves nothing but its own opaque colour. Drawn over that colour into an
        // image of their column placed on whole pixels, they come out as drawn onto the case: the
        // image's corner lies on a whole pixel above and left of every point of the segments, so
        // moving them into it rounds nothing, and at one pixel per unit their edges sit far enough
        // from the renderer's 1/256 px steps that no rounding of the window's offset moves one
        // either. The column is a pixel wider than the segments: the renderer moves an edge on the
        // right border of what it draws into 1/256 px inwards. Kept for each number of lit segments
        // (message thread only), a tick fills no path per segment.
        const juce::Rectangle<float> column (ix, iy, iw + 1.0f, ih);

        if (bounds == bounds.toNearestInt().toFloat() && iw >= 1.0f
            && juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f))
        {
            static std::array<CachedDrawing, 13> columns;
            columns[(size_t) lit].draw (g, column.toNearestInt(), {}, [&] (juce::Graphics& layer) {
                layer.setColour (kMeterCase);
                layer.fillRect (column);
                drawLedSegments (layer, ix, iy, iw, ih, s, lit);
            });
        }
        else
        {
            drawLedSegments (g, ix, iy, iw, ih, s, lit);
        }
    }

    // The colour the segments leave set, as drawn one by one.
    g.setColour (ledSegmentColour (11, lit));
}
} // namespace ui
