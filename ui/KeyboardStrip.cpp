/*
 * Draws a piano keyboard strip in layers. A KeyboardStripGeometry built from the area and the note
 * range places every key. Cached images hold the unlit case with its white keys, and the black
 * keys with their shadow; lit keys are painted over these with a blurred glow. drawKeyboardStrip
 * keeps a fixed order (unlit whites, lit whites and their glow, unlit blacks, lit blacks and their
 * glow), so black keys cover the white keys and the white keys' glow. Each glow comes from a
 * static CachedDrawingSet or from PrerenderedDrawings, which keyboardStripGlowDrawings fills ahead
 * of time using the same keysGlowDrawing.
 */
#include "ui/KeyboardStrip.h"

#include "ui/CachedDrawing.h"
#include "ui/Palette.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace ui
{
namespace
{
int saturateToInt (double v)
{
    // Clamps in double before the cast, so a coordinate beyond int's range becomes the int minimum
    // or maximum instead of an out-of-range conversion.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
}

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    // alpha is a byte value, so callers pass 0 to 255, where 255 is opaque.
    return c.withAlpha ((juce::uint8) alpha);
}

void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> r, juce::Colour top,
                   juce::Colour bottom)
{
    // A linear gradient from r's top edge to its bottom edge at a fixed x, so the colour changes
    // only with height.
    g.setGradientFill ({ top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false });
    g.fillPath (path);
}

void drawTopLine (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    // The line is inset 1 px at each end and sits 0.8 px below the top edge, a highlight along the
    // key's top.
    g.drawLine (r.getX() + 1.0f, r.getY() + 0.8f, r.getRight() - 1.0f, r.getY() + 0.8f, thickness);
}

// The partly lit look: the colour rises from the key's bottom edge.
void drawRisingFill (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> r, float level,
                     juce::Colour colour, bool withMiddleStop)
{
    // The 0.15 floor keeps a faint level visible. On a 40 px key, level 0.05 fills 6 px and level
    // 0.5 fills 20 px.
    const float fillHeight = std::max (level, 0.15f) * r.getHeight();
    const float top = r.getBottom() - fillHeight;

    // Transparent at the top of the fill and full colour at the key's bottom; the optional stop at
    // 0.4 reaches most of the opacity early.
    juce::ColourGradient gradient (colour.withAlpha (0.0f), r.getX(), top, colour, r.getX(), r.getBottom(), false);
    if (withMiddleStop)
        gradient.addColour (0.4, withAlphaByte (colour, 217));

    juce::Graphics::ScopedSaveState state (g);
    // Clipping to the outline keeps the rectangular fill inside the key's rounded bottom corners;
    // the saved state restores the clip on return.
    g.reduceClipRegion (path);
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (r.getX(), top, r.getWidth(), fillHeight));
}

void paintWhiteKey (juce::Graphics& g, juce::Rectangle<float> r, float level, juce::Colour colour)
{
    const auto path = makeKeyPath (r, 2.0f);

    // At 0.999 and above the key counts as fully lit: it is filled with the highlight colour
    // alone, and the body, the rising fill and the bottom shade are skipped.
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

    // Drawn before the top line, so the highlight stays on top of the fill.
    if (level > 0.0f)
        drawRisingFill (g, path, r, level, colour, true);

    drawTopLine (g, r, withAlphaByte (kWhite, 153), 1.0f);

    // A 5 px shade at the bottom of the key, clipped to the outline so it follows the rounded
    // corners.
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

    // The same top highlight as a white key, but much fainter on the dark body.
    drawTopLine (g, r, withAlphaByte (kWhite, 36), 1.0f);
}

// A white mask of some keys, in an image that covers `area` (inside the glow area).
juce::Image renderKeyMask (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& painter)
{
    // The image starts fully transparent. Shifting the origin by area's corner lets the painter
    // use the caller's coordinates, so a point at area's top-left lands on pixel (0, 0).
    juce::Image mask (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics mg (mask);
    mg.setOrigin (-area.getX(), -area.getY());
    mg.setColour (kWhite);
    painter (mg);
    return mask;
}

void drawMaskShadow (juce::Graphics& g, juce::Rectangle<int> area, const juce::Image& mask, juce::Colour colour,
                     int radius, juce::Point<int> offset)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    // The shadow blurs the mask's alpha in the given colour; moving the origin to area's corner
    // puts the blurred image back over the keys.
    juce::DropShadow (colour, radius, offset).drawForImage (g, mask);
}

// The lit keys' glow: a blur of radius 12 of their outlines. The blur only reaches 16 px, so the
// mask covers the lit keys' surroundings rather than the whole strip. Nothing when that area is
// too small to blur.
std::optional<PrerenderedDrawings::Drawing> keysGlowDrawing (const KeyboardStripGeometry& geometry,
                                                             const std::vector<juce::Rectangle<float>>& keys,
                                                             juce::Colour colour)
{
    juce::Rectangle<float> litArea;
    // The bounding box of every lit key; one glow image covers them all.
    for (const auto& key : keys)
        litArea = litArea.isEmpty() ? key : litArea.getUnion (key);

    // A key spanning x 100 to 110 gives 84 to 126 after growing by 16, then is cut to glowArea so
    // the image never leaves the strip's glow area.
    const auto area = litArea.getSmallestIntegerContainer().expanded (16).getIntersection (geometry.glowArea);
    if (area.getWidth() < 3 || area.getHeight() < 3)
        return std::nullopt;

    // The cache key is the colour, then each key's rectangle relative to area; area itself is
    // passed to the draw call separately.
    CachedDrawing::Key key { keyOf (colour) };
    for (const auto& k : keys)
        for (const auto value : { k.getX() - (float) area.getX(), k.getY() - (float) area.getY(), k.getWidth(), k.getHeight() })
            key.push_back (keyOf (value));

    // The painter captures copies of area, keys and colour, because it is returned and may run
    // after this call's arguments are gone.
    return PrerenderedDrawings::Drawing { key, area, [area, keys, colour] (juce::Graphics& lg) {
        // The painter draws with area's corner at the origin, so each key is shifted by area's
        // position.
        const auto local = area.withZeroOrigin();
        const auto mask = renderKeyMask (local, [&] (juce::Graphics& mg) {
            for (const auto& k : keys)
                mg.fillPath (makeKeyPath (k - area.getPosition().toFloat(), 2.0f));
        });
        drawMaskShadow (lg, local, mask, withAlphaByte (colour, 217), 12, {});
    } };
}

void drawKeysGlow (juce::Graphics& g, const KeyboardStripGeometry& geometry, const std::vector<juce::Rectangle<float>>& keys,
                   juce::Colour colour, const PrerenderedDrawings* prerendered)
{
    // Kept for each lit key (up to 88 keys of the strip and two colours): a new note blurs nothing.
    static CachedDrawingSet glows { 256 };

    // Nothing is drawn when the lit keys leave too small an area; the prerendered drawings are
    // passed along with the cache key.
    if (const auto glow = keysGlowDrawing (geometry, keys, colour))
        glows.draw (g, glow->area, glow->key, glow->painter, prerendered);
}

} // namespace

bool isBlackNote (int note) noexcept
{
    // The double modulo maps negative notes into 0..11 as well: -1 gives 11, a white note. Classes
    // 1, 3, 6, 8 and 10 are the sharps when class 0 is C.
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

int countWhiteNotes (int lowNote, int highNote) noexcept
{
    int count = 0;
    // An empty range (lowNote above highNote) gives 0.
    for (int n = lowNote; n <= highNote; ++n)
        count += isBlackNote (n) ? 0 : 1;
    return count;
}

juce::Path makeKeyPath (juce::Rectangle<float> r, float cornerSize)
{
    juce::Path path;
    // The four flags round only the bottom-left and bottom-right corners.
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize, false, false,
                              true, true);
    return path;
}

// The area is inset 4 px on every side, with width and height clamped at 0. An area of 0, 0, 208,
// 48 gives inner 4, 4, 200, 40; a reversed range gets no white keys.
KeyboardStripGeometry::KeyboardStripGeometry (juce::Rectangle<float> area, int low, int high)
    : inner (area.getX() + 4.0f, area.getY() + 4.0f, std::max (area.getWidth() - 8.0f, 0.0f),
             std::max (area.getHeight() - 8.0f, 0.0f)),
      lowNote (low),
      highNote (high),
      whiteCount (low <= high ? countWhiteNotes (low, high) : 0)
{
    if (isEmpty())
        return;

    // Each white key's share of the width, including its 1 px gap: 200 px over 25 white notes
    // gives 8 px.
    whitePitch = inner.getWidth() / (float) whiteCount;

    // Floor and ceil give whole pixels covering inner, then the area grows by 16 on each side. An
    // inner x range of 4.5 to 204.5 gives x -12 with width 233.
    const double left = std::floor (inner.getX()), top = std::floor (inner.getY());
    const double right = std::ceil (inner.getRight()), bottom = std::ceil (inner.getBottom());
    glowArea = { saturateToInt (left - 16.0), saturateToInt (top - 16.0),
                 saturateToInt (std::max (right - left + 32.0, 0.0)), saturateToInt (std::max (bottom - top + 32.0, 0.0)) };
}

juce::Rectangle<float> KeyboardStripGeometry::getStripWhiteKeyBounds (int j) const
{
    // Each key is 1 px narrower than the pitch, which leaves a gap between neighbours.
    return { inner.getX() + (float) j * whitePitch, inner.getY(), whitePitch - 1.0f, inner.getHeight() };
}

juce::Rectangle<float> KeyboardStripGeometry::getStripBlackKeyBounds (int j) const
{
    // A black key j is centred on the left edge of white key j, reaching 0.31 pitch to either
    // side, and covers 58% of the height. With a pitch of 8, it starts 2.48 px left of that edge
    // and is 4.96 px wide.
    return { inner.getX() + (float) j * whitePitch - 0.31f * whitePitch, inner.getY(), 0.62f * whitePitch,
             0.58f * inner.getHeight() };
}

juce::Rectangle<float> KeyboardStripGeometry::getNoteBounds (int note) const
{
    // j is the number of white notes below the note. A white note gets its own slot, and a black
    // note gets the slot of the white key above it, so it sits between the two white keys.
    const int j = countWhiteNotes (lowNote, note - 1);
    return isBlackNote (note) ? getStripBlackKeyBounds (j) : getStripWhiteKeyBounds (j);
}

juce::Rectangle<int> KeyboardStripGeometry::getNoteLightArea (int note) const
{
    // An empty strip, or a note outside the range, gives an empty rectangle.
    if (isEmpty() || note < lowNote || note > highNote)
        return {};

    // Uses the same 16 px growth and cut to glowArea as keysGlowDrawing, so it matches the area a
    // single lit key's glow covers.
    return getNoteBounds (note).getSmallestIntegerContainer().expanded (16).getIntersection (glowArea);
}

namespace
{
void drawCase (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), right = area.getRight(), bottom = area.getBottom();
    // The case has 8 px rounded corners and a dark-to-lighter vertical gradient; the dark top line
    // and the faint bottom line are inset 8 px to clear the corners.
    g.setGradientFill ({ juce::Colour (0xff0c0d10), x, y, juce::Colour (0xff16171b), x, bottom, false });
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (withAlphaByte (kBlack, 153));
    g.drawLine (x + 8.0f, y + 1.0f, right - 8.0f, y + 1.0f, 2.0f);
    g.setColour (withAlphaByte (kWhite, 10));
    g.drawLine (x + 8.0f, bottom - 1.0f, right - 8.0f, bottom - 1.0f, 1.0f);
}

// Calls visit (note, white index, black) for every note of the range, in order.
template <typename Visit>
void forEachNote (const KeyboardStripGeometry& geometry, Visit&& visit)
{
    // j advances only after a white note is visited, which gives the same slots as getNoteBounds.
    int j = 0;
    for (int n = geometry.lowNote; n <= geometry.highNote; ++n)
    {
        const bool black = isBlackNote (n);
        visit (n, j, black);
        if (! black)
            ++j;
    }
}

// The strip's unlit layers: the case with the white keys, and the black keys with their shadow.
// They only change with the strip's place, range and pixel scale, so they are drawn from images
// (message thread only, like all painting).
CachedDrawing::Key layerKey (const KeyboardStripGeometry& geometry, juce::Rectangle<float> area)
{
    // The key holds the area's position and size and the note range, the values that inner,
    // whitePitch and glowArea are derived from.
    return { keyOf (area.getX()), keyOf (area.getY()), keyOf (area.getWidth()), keyOf (area.getHeight()),
             geometry.lowNote, geometry.highNote };
}

void drawUnlitWhites (juce::Graphics& g, const KeyboardStripGeometry& geometry, juce::Rectangle<float> area)
{
    static CachedDrawing layer;
    // The layer covers the whole glowArea, so it can hold anything drawn up to 16 px outside the
    // inner area.
    layer.draw (g, geometry.glowArea, layerKey (geometry, area),
                [&] (juce::Graphics& lg) {
                    drawCase (lg, area);
                    forEachNote (geometry, [&] (int, int j, bool black) {
                        if (! black)
                            paintWhiteKey (lg, geometry.getStripWhiteKeyBounds (j), 0.0f, kWhite);
                    });
                });
}

void drawUnlitBlacks (juce::Graphics& g, const KeyboardStripGeometry& geometry, juce::Rectangle<float> area)
{
    static CachedDrawing layer;
    layer.draw (g, geometry.glowArea, layerKey (geometry, area),
                [&] (juce::Graphics& lg) {
                    const auto& glow = geometry.glowArea;
                    // A mask of every black key over the whole glow area, shadowed 2 px downward
                    // with radius 3. The keys are then painted over their shadow.
                    const auto mask = renderKeyMask (glow, [&] (juce::Graphics& mg) {
                        forEachNote (geometry, [&] (int, int j, bool black) {
                            if (black)
                                mg.fillPath (makeKeyPath (geometry.getStripBlackKeyBounds (j), 2.0f));
                        });
                    });
                    drawMaskShadow (lg, glow, mask, withAlphaByte (kBlack, 178), 3, { 0, 2 });

                    forEachNote (geometry, [&] (int, int j, bool black) {
                        if (black)
                            paintBlackKey (lg, geometry.getStripBlackKeyBounds (j), 0.0f, kWhite);
                    });
                });
}
} // namespace

void drawKeyboardStrip (juce::Graphics& g,
                        juce::Rectangle<float> area,
                        int lowNote,
                        int highNote,
                        const std::function<float (int)>& highlightFor,
                        juce::Colour highlightColour,
                        const PrerenderedDrawings* prerenderedGlows)
{
    const KeyboardStripGeometry geometry (area, lowNote, highNote);

    // With no keys to place (reversed range, no white notes or no inner width), only the case is
    // drawn.
    if (geometry.isEmpty())
    {
        drawCase (g, area);
        return;
    }

    // Unlit: the case and the white keys; then the lit white keys, their glow, and the keys again
    // over the glow.
    drawUnlitWhites (g, geometry, area);

    std::vector<std::pair<int, float>> litWhites, litBlacks; // white index or black position, level
    // highlightFor is called once per note, in note order. Only levels above 0 are kept, so 0,
    // negatives and NaN leave a key unlit.
    forEachNote (geometry, [&] (int n, int j, bool black) {
        if (const float level = highlightFor (n); level > 0.0f)
            (black ? litBlacks : litWhites).push_back ({ j, level });
    });

    // Paints the lit keys, draws their shared glow over them, then paints them again so each key
    // sits above the glow that spills over it.
    const auto drawLit = [&] (const std::vector<std::pair<int, float>>& lit, bool black) {
        std::vector<juce::Rectangle<float>> keys;
        for (const auto& [j, level] : lit)
        {
            const auto key = black ? geometry.getStripBlackKeyBounds (j) : geometry.getStripWhiteKeyBounds (j);
            (black ? paintBlackKey : paintWhiteKey) (g, key, level, highlightColour);
            keys.push_back (key);
        }

        drawKeysGlow (g, geometry, keys, highlightColour, prerenderedGlows);

        for (size_t k = 0; k < lit.size(); ++k)
            (black ? paintBlackKey : paintWhiteKey) (g, keys[k], lit[k].second, highlightColour);
    };

    if (! litWhites.empty())
        drawLit (litWhites, false);

    // The black keys with their shadow, then the lit ones with their glow.
    if (geometry.whiteCount < highNote - lowNote + 1)
        drawUnlitBlacks (g, geometry, area);

    if (! litBlacks.empty())
        drawLit (litBlacks, true);
}

// Builds one glow for each colour and note, from the same keysGlowDrawing that drawKeyboardStrip
// uses for a single lit key, so the keys match. Keys whose area is under 3 px are left out.
std::vector<PrerenderedDrawings::Drawing> keyboardStripGlowDrawings (juce::Rectangle<float> area, int lowNote, int highNote,
                                                                     const std::vector<juce::Colour>& colours)
{
    const KeyboardStripGeometry geometry (area, lowNote, highNote);
    std::vector<PrerenderedDrawings::Drawing> drawings;

    if (geometry.isEmpty())
        return drawings;

    for (const auto colour : colours)
        forEachNote (geometry, [&] (int, int j, bool black) {
            const auto key = black ? geometry.getStripBlackKeyBounds (j) : geometry.getStripWhiteKeyBounds (j);
            if (auto glow = keysGlowDrawing (geometry, { key }, colour))
                drawings.push_back (std::move (*glow));
        });

    return drawings;
}
} // namespace ui
