/*
 * Draws and edits a clickable keyboard whose keys toggle per-note switch parameters of the
 * processor. The keyboard is laid out from the root pitch class read from the prefix's Root
 * parameter. KeyboardLayout turns the component size and root into key rectangles inside a 5 px
 * inset, with seven white columns, and resolves clicks with black keys taking priority. paint
 * draws, in order: the recess, a cached halo under the keys that are on, the white keys with their
 * labels and the sounding key's glow and velocity fill, the lines between white keys, a cached
 * shadow under the black keys, then the black keys. repaintChangedLight compares the processor's
 * sounding note with the last one shown and repaints only the glow areas that changed, or the
 * whole keyboard when the root moved.
 */
#include "ui/PianoKeyboard.h"

#include "engine/Parameters.h"
#include "engine/QuorAudioProcessor.h"
#include "ui/DrawingHelpers.h"
#include "ui/SwitchAttachment.h"

namespace ui
{
bool isBlackPitchClass (int pitchClass) noexcept
{
    static constexpr std::array<bool, 12> blackKeyPattern { false, true, false, true, false, false,
                                                            true, false, true, false, true, false };
    // The pitch class is wrapped into 0..11 first, so negative values work: -1 maps to 11, a white
    // key.
    return blackKeyPattern[(size_t) (((pitchClass % 12) + 12) % 12)];
}

// The root is clamped to 0..11, and 10 px are removed from each dimension for the 5 px margin on
// every side. whiteKeyWidth reads usableWidth, so it depends on usableWidth being initialised
// before it.
KeyboardLayout::KeyboardLayout (float width, float height, int rootPitchClass) noexcept
    : root (juce::jlimit (0, 11, rootPitchClass)),
      usableWidth (juce::jmax (width - 10.0f, 0.0f)),
      usableHeight (juce::jmax (height - 10.0f, 0.0f)),
      whiteKeyWidth (usableWidth / 7.0f)
{
    int whites = 0;

    for (int key = 0; key < numKeyboardKeys; ++key)
    {
        black[(size_t) key] = isBlackPitchClass (getPitchClass (key));
        // whitesBefore is the white column of a white key, and for a black key the white boundary
        // it straddles.
        whitesBefore[(size_t) key] = whites;

        if (! black[(size_t) key])
            ++whites;
    }
}

juce::Rectangle<float> KeyboardLayout::getWhiteKeyBounds (int whiteIndex) const noexcept
{
    // White key i spans x = 5 + i * whiteKeyWidth over the full usable height.
    return { 5.0f + (float) whiteIndex * whiteKeyWidth, 5.0f, whiteKeyWidth, usableHeight };
}

juce::Rectangle<float> KeyboardLayout::getBlackKeyBounds (int whites) const noexcept
{
    // Centred on the boundary before white key `whites`, but kept inside the octave when the
    // octave starts or ends on a black key.
    const auto width = 0.62f * whiteKeyWidth;
    const auto half = width * 0.5f;
    const auto boundary = (float) whites * whiteKeyWidth;
    // For usableWidth 350: whiteKeyWidth is 50, the black key is 31 wide and half is 15.5, so
    // whites = 1 gives centre 50 and x = 39.5. whites = 0 is pushed right to centre = half, and a
    // boundary at the far edge is pulled left to usableWidth - half.
    const auto centre = half > boundary ? half : juce::jmin (usableWidth - half, boundary);

    // Black keys are 62% of a white key's width and 60% of the usable height.
    return { centre + 5.0f - half, 5.0f, width, 0.6f * usableHeight };
}

juce::Rectangle<float> KeyboardLayout::getHitBounds (int key) const noexcept
{
    const auto whites = whitesBefore[(size_t) key];
    return isBlack (key) ? getBlackKeyBounds (whites) : getWhiteKeyBounds (whites);
}

juce::Rectangle<float> KeyboardLayout::getDrawnBounds (int key) const noexcept
{
    const auto bounds = getHitBounds (key);

    if (isBlack (key))
        return bounds;

    // White keys are drawn 1 px inside their hit area on each side, which leaves the gaps between
    // them. Black keys are drawn at their full hit size.
    return { bounds.getX() + 1.0f, bounds.getY() + 1.0f,
             juce::jmax (bounds.getWidth() - 2.0f, 0.0f), juce::jmax (bounds.getHeight() - 2.0f, 0.0f) };
}

int KeyboardLayout::keyAt (juce::Point<float> point) const noexcept
{
    // Black keys lie over the white ones, so they win where both cover the point.
    for (int key = 0; key < numKeyboardKeys; ++key)
        if (isBlack (key) && getHitBounds (key).contains (point))
            return key;

    // Only the y range is tested once. Each white column then tests x, so a point at or beyond the
    // right edge, 5 + usableWidth, returns -1.
    if (point.y < 5.0f || point.y >= 5.0f + usableHeight)
        return -1;

    for (int key = 0; key < numKeyboardKeys; ++key)
    {
        const auto column = (float) whitesBefore[(size_t) key];

        if (! isBlack (key) && point.x >= 5.0f + column * whiteKeyWidth && point.x < 5.0f + (column + 1.0f) * whiteKeyWidth)
            return key;
    }

    return -1;
}

//==============================================================================
namespace
{
    // Only the bottom corners are rounded, and the tops stay square against the keyboard's top
    // edge.
    juce::Path makeKeyPath (juce::Rectangle<float> bounds, float radius)
    {
        juce::Path path;
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  radius, radius, false, false, true, true);
        return path;
    }

    // A white mask of the given key outlines over the whole keyboard, for the blurred halos and
    // shadows. Invalid when there is nothing to draw or the keyboard is too small to blur.
    juce::Image makeKeyMask (int width, int height, const juce::Path& keys)
    {
        if (width < 3 || height < 3 || keys.isEmpty())
            return {};

        juce::Image mask (juce::Image::ARGB, width, height, true);
        juce::Graphics g (mask);
        g.setColour (kWhite);
        g.fillPath (keys);
        return mask;
    }

    void drawMaskShadow (juce::Graphics& g, const juce::Image& mask, juce::Colour colour, int radius,
                         juce::Point<int> offset = {})
    {
        // drawForImage paints only the mask's blurred shadow, so the halo shows without the white
        // mask itself. An invalid mask draws nothing.
        if (mask.isValid())
            juce::DropShadow (colour, radius, offset).drawForImage (g, mask);
    }

    // The same radii appear as the literals 4 and 3 in paint, which must stay in step with these.
    float keyRadius (bool white) noexcept { return white ? 4.0f : 3.0f; }

    constexpr float recessCornerSize = 8.0f;

    // The green glow of the sounding key: a blur of radius 18 of its outline, which stays within 24 px
    // of the key, so only that neighbourhood is blurred. Kept for each key that has sounded.
    juce::Rectangle<int> soundingGlowArea (juce::Rectangle<int> bounds, juce::Rectangle<float> key)
    {
        // Clipped to the component, so the glow area of a key near an edge is smaller than the key
        // plus 24 px.
        return key.getSmallestIntegerContainer().expanded (24).getIntersection (bounds);
    }

    PrerenderedDrawings::Drawing soundingGlowDrawing (juce::Rectangle<int> bounds, juce::Rectangle<float> key, float radius)
    {
        const auto area = soundingGlowArea (bounds, key);
        // The key is expressed relative to its glow area, because the painter draws into a layer
        // whose origin is the area's corner.
        const auto local = key - area.getPosition().toFloat();
        // The drawing is identified by that relative rectangle and the radius. The painter
        // captures copies of them, so it can run after this call returns.
        return { { keyOf (local.getX()), keyOf (local.getY()), keyOf (local.getWidth()), keyOf (local.getHeight()), keyOf (radius) },
                 area,
                 [local, radius, width = area.getWidth(), height = area.getHeight()] (juce::Graphics& layer) {
                     drawMaskShadow (layer, makeKeyMask (width, height, makeKeyPath (local, radius)), kGreen.withAlpha (0.85f), 18);
                 } };
    }

    void drawSoundingGlow (juce::Graphics& g, CachedDrawingSet& cache, const PrerenderedDrawings& prerendered,
                           juce::Rectangle<int> bounds, juce::Rectangle<float> key, float radius)
    {
        const auto glow = soundingGlowDrawing (bounds, key, radius);
        // The prerendered set goes along with the drawing, so the cache can use a glow that
        // prepare rendered ahead of time.
        cache.draw (g, glow.area, glow.key, glow.painter, &prerendered);
    }
} // namespace

PianoKeyboard::PianoKeyboard (QuorAudioProcessor& processorToUse, char prefix, int scaleSide, juce::Colour colour)
    : processor (processorToUse), side (scaleSide), scaleColour (colour)
{
    for (int key = 0; key < numKeyboardKeys; ++key)
        attachments[(size_t) key] = attachSwitch (processor, juce::String::charToString (prefix) + "Note" + juce::String (key),
                                                  noteOn[(size_t) key], *this);

    // May be null. getLayout then uses root 0.
    rootValue = processor.valueTreeState.getRawParameterValue (juce::String::charToString (prefix) + "Root");
}

PianoKeyboard::~PianoKeyboard() = default;

KeyboardLayout PianoKeyboard::getLayout() const noexcept
{
    // The layout is rebuilt from the current size and root on every call, so it is never stale
    // after a resize or a root change.
    const auto root = rootValue != nullptr ? (int) rootValue->load() : 0;
    return { (float) getWidth(), (float) getHeight(), root };
}

PianoKeyboard::Light PianoKeyboard::currentLight() const noexcept
{
    Light light;
    light.root = getLayout().getRoot();

    // A light is set only when a note sounds and the processor's last note belongs to this
    // keyboard's side.
    if (processor.soundingNote.load() >= 0 && processor.lastNoteScale.load() == side)
    {
        light.key = processor.lastNoteIndex.load();
        light.velocity = processor.lastVelocity.load();
    }

    return light;
}

juce::Rectangle<int> PianoKeyboard::lightArea (const Light& light) const noexcept
{
    // A key outside the keyboard, including no note, repaints nothing.
    if (! juce::isPositiveAndBelow (light.key, numKeyboardKeys))
        return {};

    return soundingGlowArea (getLocalBounds(), getLayout().getDrawnBounds (light.key));
}

void PianoKeyboard::repaintChangedLight()
{
    const auto light = currentLight();

    if (light == shownLight)
        return;

    // A new root moves every key, so the whole keyboard is repainted.
    if (light.root != shownLight.root)
    {
        repaint();
    }
    else
    {
        // Both the old glow area and the new one are repainted, so the old glow is erased and the
        // new one drawn.
        repaint (lightArea (shownLight));
        repaint (lightArea (light));

        // A faded keyboard is drawn through a transparency layer as big as the bounds of what is
        // repainted, and its gradients round by where that layer starts: with its two far corners
        // repainted as well, the layer always covers the whole keyboard, as in a full repaint.
        if (getAlpha() < 1.0f)
        {
            repaint (0, 0, 1, 1);
            repaint (getWidth() - 1, getHeight() - 1, 1, 1);
        }
    }

    // Recorded only after the repaints, so the next call compares against what is now shown.
    shownLight = light;
}

std::vector<PrerenderedDrawings::Drawing> PianoKeyboard::soundingGlowDrawings() const
{
    const auto layout = getLayout();
    std::vector<PrerenderedDrawings::Drawing> drawings;

    // One glow drawing for each key, with white keys at radius 4 and black keys at 3, so prepare
    // can render them all ahead of use.
    for (int key = 0; key < numKeyboardKeys; ++key)
        drawings.push_back (soundingGlowDrawing (getLocalBounds(), layout.getDrawnBounds (key), keyRadius (! layout.isBlack (key))));

    return drawings;
}

void PianoKeyboard::mouseDown (const juce::MouseEvent& event)
{
    const auto key = getLayout().keyAt (event.position);

    // A click outside every key does nothing. Inside a key it flips that key's switch in a single
    // complete gesture.
    if (key >= 0)
        attachments[(size_t) key]->setValueAsCompleteGesture (noteOn[(size_t) key] ? 0.0f : 1.0f);
}

juce::RectangleList<int> PianoKeyboard::getOpaqueCover() const
{
    return roundedRectangleInterior (getLocalBounds().toFloat(), recessCornerSize);
}

void PianoKeyboard::paint (juce::Graphics& g)
{
    const auto sounding = processor.soundingNote.load();
    const auto soundingSide = processor.lastNoteScale.load();
    const auto soundingIndex = processor.lastNoteIndex.load();
    // Scaled to 0..1: a velocity of 100 gives about 0.79.
    const auto velocity = (float) processor.lastVelocity.load() / 127.0f;

    // -1 when nothing sounds or the note belongs to the other side.
    const auto litIndex = sounding >= 0 && soundingSide == side ? soundingIndex : -1;
    const auto layout = getLayout();
    const auto width = getWidth();
    const auto height = getHeight();

    drawRecess (g, getLocalBounds().toFloat(), recessCornerSize);

    // The prerendered glows depend on the size, the root and the physical pixel scale. Their
    // drawings are built only through the callback.
    soundingGlowImages.prepare ({ width, height, layout.getRoot() }, g.getInternalContext().getPhysicalPixelScaleFactor(),
                                [this] { return soundingGlowDrawings(); });

    // Halo under the keys that are on: only the blurred shadows of the mask are drawn.
    {
        juce::Path onKeys;

        for (int key = 0; key < numKeyboardKeys; ++key)
            if (noteOn[(size_t) key])
                onKeys.addPath (makeKeyPath (layout.getDrawnBounds (key), keyRadius (! layout.isBlack (key))));

        // One bit per key, which needs numKeyboardKeys to fit within the bits of an int.
        int onMask = 0;
        for (int key = 0; key < numKeyboardKeys; ++key)
            onMask |= noteOn[(size_t) key] ? 1 << key : 0;

        // The set of keys that are on, the root and the colour identify the halo layer's content.
        haloLayer.draw (g, getLocalBounds(), { onMask, layout.getRoot(), keyOf (scaleColour) }, [&] (juce::Graphics& layer) {
            // The mask is made inside the painter, so it is built only when the layer itself is
            // painted.
            const auto halo = makeKeyMask (width, height, onKeys);
            // A wide, faint shadow with radius 20 under a tighter, stronger one with radius 9.
            drawMaskShadow (layer, halo, scaleColour.withAlpha (0.28f), 20);
            drawMaskShadow (layer, halo, scaleColour.withAlpha (0.55f), 9);
        });
    }

    g.setFont (makeFont (14.0f));

    for (int key = 0; key < numKeyboardKeys; ++key)
    {
        if (layout.isBlack (key))
            continue;

        const auto bounds = layout.getDrawnBounds (key);
        const auto lit = key == litIndex;
        const auto on = noteOn[(size_t) key];

        // A repaint of a few keys' surroundings leaves the others as they are.
        if (! g.clipRegionIntersects (lit ? soundingGlowArea (getLocalBounds(), bounds) : bounds.getSmallestIntegerContainer()))
            continue;

        // The glow lies over the keys to the left; later keys and the black keys cover it.
        if (lit)
            drawSoundingGlow (g, soundingGlows, soundingGlowImages, getLocalBounds(), bounds, 4.0f);

        paintKey (g, bounds, 4.0f, on, lit, true);

        if (lit)
            paintSoundingFill (g, bounds, 4.0f, velocity);

        // Dark labels on keys that are on or lit, and grey ones on unlit keys.
        g.setColour (lit || on ? kBlack.withAlpha (0.72f) : juce::Colour (0xff7a7f90));
        // The label sits in the bottom 18 px of the key, clipped to its width.
        g.drawText (noteNames[layout.getPitchClass (key)],
                    juce::Rectangle<float> (bounds.getX(), bounds.getBottom() - 18.0f, bounds.getWidth(), 18.0f).toNearestInt(),
                    juce::Justification::centred, true);
    }

    const auto top = 5.0f;
    const auto bottom = 5.0f + layout.getUsableHeight();

    // Lines at the six inner boundaries of the seven white columns: a dark 1.8 px line just left
    // of each boundary and a faint 1 px highlight just right of it.
    for (int j = 1; j <= 6; ++j)
    {
        const auto x = 5.0f + (float) j * layout.getWhiteKeyWidth();

        // Both lines lie within 2 px of the boundary.
        if (! g.clipRegionIntersects (juce::Rectangle<float> (x - 2.0f, top, 4.0f, bottom - top).getSmallestIntegerContainer()))
            continue;

        g.setColour (kBlack.withAlpha (0.5f));
        g.drawLine (x - 0.6f, top, x - 0.6f, bottom, 1.8f);
        g.setColour (kWhite.withAlpha (0.06f));
        g.drawLine (x + 0.8f, top, x + 0.8f, bottom, 1.0f);
    }

    {
        juce::Path blackKeys;

        for (int key = 0; key < numKeyboardKeys; ++key)
            if (layout.isBlack (key))
                blackKeys.addPath (makeKeyPath (layout.getDrawnBounds (key), 3.0f));

        // Keyed on the root alone: the black keys' shape changes only when the root moves them.
        blackShadowLayer.draw (g, getLocalBounds(), { layout.getRoot() }, [&] (juce::Graphics& layer) {
            // Offset 2 px down, so the shadow falls below each black key onto the white keys.
            drawMaskShadow (layer, makeKeyMask (width, height, blackKeys), kBlack.withAlpha (0.8f), 3, { 0, 2 });
        });
    }

    // Black keys come after the white keys and their shadow, so they lie on top of both.
    for (int key = 0; key < numKeyboardKeys; ++key)
    {
        if (! layout.isBlack (key))
            continue;

        const auto bounds = layout.getDrawnBounds (key);
        const auto lit = key == litIndex;

        if (! g.clipRegionIntersects (bounds.getSmallestIntegerContainer()))
            continue;

        paintKey (g, bounds, 3.0f, noteOn[(size_t) key], lit, false);

        if (lit)
            paintSoundingFill (g, bounds, 3.0f, velocity);
    }

    // A lit black key glows over everything, its body drawn again over its glow.
    if (juce::isPositiveAndBelow (litIndex, numKeyboardKeys) && layout.isBlack (litIndex))
    {
        const auto bounds = layout.getDrawnBounds (litIndex);
        drawSoundingGlow (g, soundingGlows, soundingGlowImages, getLocalBounds(), bounds, 3.0f);
        paintKey (g, bounds, 3.0f, noteOn[(size_t) litIndex], true, false);
        paintSoundingFill (g, bounds, 3.0f, velocity);
    }
}

void PianoKeyboard::paintKey (juce::Graphics& g, juce::Rectangle<float> r, float radius, bool on, bool lit, bool white) const
{
    const auto path = makeKeyPath (r, radius);
    // A lit key is darkened to 96% brightness so it looks pressed.
    const auto press = lit ? 0.96f : 1.0f;
    const auto body = [press] (juce::Colour c) { return c.withMultipliedBrightness (press); };

    juce::Colour top, middle, bottom;
    double middleStop;

    // Keys that are on take the scale colour, lightened at the top and darkened at the bottom.
    // Keys that are off use fixed dark tones, and black keys are darker than white ones.
    if (on)
    {
        top = scaleColour.interpolatedWith (kWhite, 0.06f);
        middle = scaleColour;
        bottom = scaleColour.interpolatedWith (kBlack, 0.12f);
        middleStop = 0.5;
    }
    else
    {
        top = juce::Colour (white ? 0xff2a2c32 : 0xff1c1d22);
        middle = juce::Colour (white ? 0xff1c1d22 : 0xff0a0b0d);
        bottom = juce::Colour (white ? 0xff131418 : 0xff050506);
        middleStop = 0.7;
    }

    juce::ColourGradient fill (body (top), r.getX(), r.getY(), body (bottom), r.getX(), r.getBottom(), false);
    fill.addColour (middleStop, body (middle));
    g.setGradientFill (fill);
    g.fillPath (path);

    juce::Graphics::ScopedSaveState clipped (g);
    // Everything after the base fill is clipped to the key's shape, so the 3 px side shades and
    // the bottom shade keep the rounded corners.
    g.reduceClipRegion (path);

    const auto topLine = juce::Line<float> (r.getX() + 2.0f, r.getY() + 1.0f, r.getRight() - 2.0f, r.getY() + 1.0f);

    if (lit)
    {
        juce::ColourGradient pressed (juce::Colours::transparentBlack, r.getX(), r.getY(),
                                      kBlack.withAlpha (0.32f), r.getX(), r.getBottom(), false);
        pressed.addColour (0.35, kBlack.withAlpha (0.1f));
        g.setGradientFill (pressed);
        g.fillPath (path);

        g.setGradientFill (juce::ColourGradient (kBlack.withAlpha (0.35f), r.getX(), r.getY(),
                                                 juce::Colours::transparentBlack, r.getX() + 3.0f, r.getY(), false));
        g.fillRect (r.getX(), r.getY(), 3.0f, r.getHeight());

        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, r.getRight() - 3.0f, r.getY(),
                                                 kBlack.withAlpha (0.35f), r.getRight(), r.getY(), false));
        g.fillRect (r.getRight() - 3.0f, r.getY(), 3.0f, r.getHeight());

        g.setColour (kWhite.withAlpha (on ? 0.5f : 0.1f));
        g.drawLine (topLine, 1.0f);
    }
    else
    {
        g.setColour (kWhite.withAlpha (on ? 0.7f : (white ? 0.08f : 0.1f)));
        g.drawLine (topLine, on ? 1.4f : 1.0f);
    }

    if (! on)
    {
        // The bottom shade is 16% of the height, at most 10 px: a 50 px key gets 8 px and a 100 px
        // key gets 10.
        const auto shadeTop = r.getBottom() - juce::jmin (0.16f * r.getHeight(), 10.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, r.getX(), shadeTop,
                                                 kBlack.withAlpha (0.5f), r.getX(), r.getBottom(), false));
        g.fillRect (r.getX(), shadeTop, r.getWidth(), r.getBottom() - shadeTop);
    }
}

void PianoKeyboard::paintSoundingFill (juce::Graphics& g, juce::Rectangle<float> r, float radius, float velocity) const
{
    // At least 18% of the key is filled whatever the velocity: 0.5 fills half of it, and 0.1 still
    // fills 18%.
    const auto fillHeight = r.getHeight() * juce::jmax (velocity, 0.18f);
    const auto fillTop = r.getBottom() - fillHeight;

    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (makeKeyPath (r, radius));
    g.setGradientFill (juce::ColourGradient (kGreen.withAlpha (0.0f), r.getX(), fillTop,
                                             kGreen.withAlpha (0.55f), r.getX(), r.getBottom(), false));
    g.fillRect (r.getX(), fillTop, r.getWidth(), fillHeight);
}
} // namespace ui
