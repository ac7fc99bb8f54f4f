#include "ui/KeyboardStrip.h"

#include "ui/Palette.h"

#include <cmath>
#include <limits>

namespace ui
{
namespace
{
int saturateToInt (double v)
{
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
}

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> r, juce::Colour top,
                   juce::Colour bottom)
{
    g.setGradientFill ({ top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false });
    g.fillPath (path);
}

void drawTopLine (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.drawLine (r.getX() + 1.0f, r.getY() + 0.8f, r.getRight() - 1.0f, r.getY() + 0.8f, thickness);
}

// The partly lit look: the colour rises from the key's bottom edge.
void drawRisingFill (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> r, float level,
                     juce::Colour colour, bool withMiddleStop)
{
    const float fillHeight = std::max (level, 0.15f) * r.getHeight();
    const float top = r.getBottom() - fillHeight;

    juce::ColourGradient gradient (colour.withAlpha (0.0f), r.getX(), top, colour, r.getX(), r.getBottom(), false);
    if (withMiddleStop)
        gradient.addColour (0.4, withAlphaByte (colour, 217));

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (r.getX(), top, r.getWidth(), fillHeight));
}

void paintWhiteKey (juce::Graphics& g, juce::Rectangle<float> r, float level, juce::Colour colour)
{
    const auto path = makeKeyPath (r, 2.0f);

    if (level >= 0.999f)
    {
        fillVertical (g, path, r, colour.brighter (0.1f), colour.darker (0.08f));
        drawTopLine (g, r, withAlphaByte (kWhite, 178), 1.2f);
        return;
    }

    juce::ColourGradient body (juce::Colour (0xffcfd2dc), r.getX(), r.getY(), juce::Colour (0xff8b8f9e), r.getX(),
                               r.getBottom(), false);
    body.addColour (0.68, juce::Colour (0xffa9adbb));
    g.setGradientFill (body);
    g.fillPath (path);

    if (level > 0.0f)
        drawRisingFill (g, path, r, level, colour, true);

    drawTopLine (g, r, withAlphaByte (kWhite, 153), 1.0f);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    g.setGradientFill ({ juce::Colour (0x00000000), r.getX(), r.getBottom() - 5.0f, withAlphaByte (kBlack, 71),
                         r.getX(), r.getBottom(), false });
    g.fillRect (juce::Rectangle<float> (r.getX(), r.getBottom() - 5.0f, r.getWidth(), 5.0f));
}

void paintBlackKey (juce::Graphics& g, juce::Rectangle<float> r, float level, juce::Colour colour)
{
    const auto path = makeKeyPath (r, 2.0f);

    if (level >= 0.999f)
    {
        fillVertical (g, path, r, colour.brighter (0.15f), colour.darker (0.05f));
        drawTopLine (g, r, withAlphaByte (kWhite, 153), 1.0f);
        return;
    }

    fillVertical (g, path, r, juce::Colour (0xff26282d), juce::Colour (0xff0c0d10));

    if (level > 0.0f)
        drawRisingFill (g, path, r, level, colour, false);

    drawTopLine (g, r, withAlphaByte (kWhite, 36), 1.0f);
}

// A white mask of some keys, in an image that covers the glow area.
juce::Image renderKeyMask (const KeyboardStripGeometry& geometry, const std::function<void (juce::Graphics&)>& painter)
{
    const auto& area = geometry.glowArea;
    juce::Image mask (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics mg (mask);
    mg.setOrigin (-area.getX(), -area.getY());
    mg.setColour (kWhite);
    painter (mg);
    return mask;
}

void drawMaskShadow (juce::Graphics& g, const KeyboardStripGeometry& geometry, const juce::Image& mask,
                     juce::Colour colour, int radius, juce::Point<int> offset)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (geometry.glowArea.getPosition());
    juce::DropShadow (colour, radius, offset).drawForImage (g, mask);
}
} // namespace

bool isBlackNote (int note) noexcept
{
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

int countWhiteNotes (int lowNote, int highNote) noexcept
{
    int count = 0;
    for (int n = lowNote; n <= highNote; ++n)
        count += isBlackNote (n) ? 0 : 1;
    return count;
}

juce::Path makeKeyPath (juce::Rectangle<float> r, float cornerSize)
{
    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize, false, false,
                              true, true);
    return path;
}

KeyboardStripGeometry::KeyboardStripGeometry (juce::Rectangle<float> area, int low, int high)
    : inner (area.getX() + 4.0f, area.getY() + 4.0f, std::max (area.getWidth() - 8.0f, 0.0f),
             std::max (area.getHeight() - 8.0f, 0.0f)),
      lowNote (low),
      highNote (high),
      whiteCount (low <= high ? countWhiteNotes (low, high) : 0)
{
    if (isEmpty())
        return;

    whitePitch = inner.getWidth() / (float) whiteCount;

    const double left = std::floor (inner.getX()), top = std::floor (inner.getY());
    const double right = std::ceil (inner.getRight()), bottom = std::ceil (inner.getBottom());
    glowArea = { saturateToInt (left - 16.0), saturateToInt (top - 16.0),
                 saturateToInt (std::max (right - left + 32.0, 0.0)), saturateToInt (std::max (bottom - top + 32.0, 0.0)) };
}

juce::Rectangle<float> KeyboardStripGeometry::getStripWhiteKeyBounds (int j) const
{
    return { inner.getX() + (float) j * whitePitch, inner.getY(), whitePitch - 1.0f, inner.getHeight() };
}

juce::Rectangle<float> KeyboardStripGeometry::getStripBlackKeyBounds (int j) const
{
    return { inner.getX() + (float) j * whitePitch - 0.31f * whitePitch, inner.getY(), 0.62f * whitePitch,
             0.58f * inner.getHeight() };
}

void drawKeyboardStrip (juce::Graphics& g,
                        juce::Rectangle<float> area,
                        int lowNote,
                        int highNote,
                        const std::function<float (int)>& highlightFor,
                        juce::Colour highlightColour)
{
    const float x = area.getX(), y = area.getY(), right = area.getRight(), bottom = area.getBottom();

    // The case.
    g.setGradientFill ({ juce::Colour (0xff0c0d10), x, y, juce::Colour (0xff16171b), x, bottom, false });
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (withAlphaByte (kBlack, 153));
    g.drawLine (x + 8.0f, y + 1.0f, right - 8.0f, y + 1.0f, 2.0f);
    g.setColour (withAlphaByte (kWhite, 10));
    g.drawLine (x + 8.0f, bottom - 1.0f, right - 8.0f, bottom - 1.0f, 1.0f);

    const KeyboardStripGeometry geometry (area, lowNote, highNote);
    if (geometry.isEmpty())
        return;

    // Each note's white index, walked once per pass.
    const auto forEachNote = [&] (auto&& visit) {
        int j = 0;
        for (int n = lowNote; n <= highNote; ++n)
        {
            const bool black = isBlackNote (n);
            visit (n, j, black);
            if (! black)
                ++j;
        }
    };

    bool hasBlack = false, anyBlackLit = false, anyWhiteLit = false;

    forEachNote ([&] (int n, int j, bool black) {
        const float level = highlightFor (n);
        if (black)
        {
            hasBlack = true;
            anyBlackLit = anyBlackLit || level > 0.0f;
            return;
        }
        paintWhiteKey (g, geometry.getStripWhiteKeyBounds (j), level, highlightColour);
        anyWhiteLit = anyWhiteLit || level > 0.0f;
    });

    const auto glowColour = withAlphaByte (highlightColour, 217);

    if (anyWhiteLit)
    {
        const auto mask = renderKeyMask (geometry, [&] (juce::Graphics& mg) {
            forEachNote ([&] (int n, int j, bool black) {
                if (! black && highlightFor (n) > 0.0f)
                    mg.fillPath (makeKeyPath (geometry.getStripWhiteKeyBounds (j), 2.0f));
            });
        });
        drawMaskShadow (g, geometry, mask, glowColour, 12, {});

        forEachNote ([&] (int n, int j, bool black) {
            if (! black)
                if (const float level = highlightFor (n); level > 0.0f)
                    paintWhiteKey (g, geometry.getStripWhiteKeyBounds (j), level, highlightColour);
        });
    }

    if (! hasBlack)
        return;

    const auto blackMask = renderKeyMask (geometry, [&] (juce::Graphics& mg) {
        forEachNote ([&] (int, int j, bool black) {
            if (black)
                mg.fillPath (makeKeyPath (geometry.getStripBlackKeyBounds (j), 2.0f));
        });
    });
    drawMaskShadow (g, geometry, blackMask, withAlphaByte (kBlack, 178), 3, { 0, 2 });

    forEachNote ([&] (int n, int j, bool black) {
        if (black)
            paintBlackKey (g, geometry.getStripBlackKeyBounds (j), highlightFor (n), highlightColour);
    });

    if (anyBlackLit)
    {
        const auto mask = renderKeyMask (geometry, [&] (juce::Graphics& mg) {
            forEachNote ([&] (int n, int j, bool black) {
                if (black && highlightFor (n) > 0.0f)
                    mg.fillPath (makeKeyPath (geometry.getStripBlackKeyBounds (j), 2.0f));
            });
        });
        drawMaskShadow (g, geometry, mask, glowColour, 12, {});

        forEachNote ([&] (int n, int j, bool black) {
            if (black)
                if (const float level = highlightFor (n); level > 0.0f)
                    paintBlackKey (g, geometry.getStripBlackKeyBounds (j), level, highlightColour);
        });
    }
}
} // namespace ui
