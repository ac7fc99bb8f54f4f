/*
 * Paints the output panel's live display from the processor's atomics: the knob captions, the LED
 * level meter, the LCD with its note readout and bar and beat counters, the keyboard strip and the
 * note history. OutputDisplayGeometry lays out the LCD, strip and history rows from the panel's
 * size alone. OutputDisplayAreas turns that geometry and the controls' bounds into the rectangle
 * each part paints within, so a caller can repaint only the parts that changed.
 * paintOutputPanelDisplay draws each part only where the clip region reaches it, but advances the
 * meter hold on every call. The LCD screen and the glowing readout are kept in static drawing
 * caches used only on the message thread.
 */
#include "ui/OutputPanelDisplay.h"

#include "engine/Parameters.h"
#include "engine/QuorAudioProcessor.h"
#include "ui/CachedDrawing.h"
#include "ui/DrawingHelpers.h"
#include "ui/KeyboardStrip.h"
#include "ui/OpaqueCover.h"

#include <cmath>
#include <limits>

namespace ui
{
namespace
{
constexpr int lcdHeight = 54;
// The least height left below the LCD and its gap for the strip and the history to be shown at
// all.
constexpr int minimumRoomForStrip = 78;
// The notes the strip has keys for; a sounding note outside this range gets an arrow at the
// matching end instead.
constexpr int stripLowNote = 21, stripHighNote = 108;
// How far the image of the glowing note name reaches beyond the readout's area. What it holds
// (the name's glyphs, 30 px high, centred in the 46 px readout, and a glow of radius 7 around them)
// stays inside the LCD: the image's parts beyond it are clear.
constexpr int readoutGlowReach = 12;
constexpr int stripGlowReach = 16;    // how far the strip's glows and shadows reach beyond it

// Draws the caption and the value text below it, each in a box 12 px wider than the knob on both
// sides. knobCaptionArea must cover exactly this span: from 2 px above the knob's bottom to 24 px
// below it.
void drawKnobCaption (juce::Graphics& g, juce::Rectangle<int> knob, const juce::String& caption,
                      const juce::String& valueText)
{
    const float x = (float) knob.getX(), w = (float) knob.getWidth(), bottom = (float) knob.getBottom();
    g.setColour (kTextMuted);
    g.setFont (makeFont (10.5f, true));
    g.drawText (caption, juce::Rectangle<float> (x - 12.0f, bottom - 2.0f, w + 24.0f, 13.0f),
                juce::Justification::centred, true);
    g.setColour (kTextLight);
    g.setFont (makeFont (12.0f, true));
    g.drawText (valueText, juce::Rectangle<float> (x - 12.0f, bottom + 10.0f, w + 24.0f, 14.0f),
                juce::Justification::centred, true);
}

// Draws three rounded outlines inset 3, 8 and 14 px, with stroke widths 1.4 times the inset (4.2,
// 11.2, 19.6) and falling alphas. The strokes overlap near the edge, so the colour builds up there
// and fades towards the middle.
void drawLcdGlow (juce::Graphics& g, juce::Rectangle<float> lcd, juce::Colour colour)
{
    // Restores the clip on return, so later drawing is not confined to the rounded LCD.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (lcd, 8.0f);
    g.reduceClipRegion (clip);

    for (const auto& [inset, alpha] : { std::pair { 3.0f, 0.07f }, std::pair { 8.0f, 0.045f }, std::pair { 14.0f, 0.025f } })
    {
        g.setColour (colour.withAlpha (0.9f * alpha));
        g.drawRoundedRectangle (lcd.reduced (inset), 8.0f, 1.4f * inset);
    }
}

// Lays out up to 50 of the newest events from the row's right end leftwards, newest first. It
// stops at the first entry that would start left of 0, so older entries never overlap the left
// edge.
void drawHistory (juce::Graphics& g, const QuorAudioProcessor& processor, juce::Rectangle<float> row)
{
    g.setFont (makeFont (17.0f, true));
    const auto font = g.getCurrentFont();
    const float y = row.getY(), h = row.getHeight();
    const uint32_t count = processor.eventCount.load();
    const uint32_t shown = std::min<uint32_t> (count, 50);
    float x = row.getRight();

    for (uint32_t k = 0; k < shown && x > 0.0f; ++k)
    {
        // eventCount is a running total, so the newest entry sits at (count - 1) % eventRingSize.
        // Each entry packs the note or rest-name index in bits 0-7, the B scale in bit 8, a rest
        // in bit 9 and the velocity in bits 10-16.
        const int entry = processor.eventRing[(count - 1 - k) % QuorAudioProcessor::eventRingSize].load();
        const bool isRest = (entry & (1 << 9)) != 0;
        const bool isB = (entry & (1 << 8)) != 0;
        const int value = entry & 0xff;
        const auto text = isRest ? "(" + restLengthNames[value] + ")" : midiNoteName (value);
        const float tw = getStringWidth (font, text);

        // Notes take 6 px more than rests: their velocity bar sits 4 px after the text and is 3 px
        // wide.
        x -= tw + (isRest ? 10.0f : 16.0f);
        if (x < 0.0f)
            break;

        // Alpha falls by 0.06 per step back and bottoms out at 0.35 from the 11th older entry on
        // (1 - 0.66 = 0.34). Rests are drawn at 55% of that.
        auto colour = (isB ? kCyan : kViolet).withAlpha (std::max (1.0f - 0.06f * (float) k, 0.35f) * (isRest ? 0.55f : 1.0f));
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (x, y, tw + 2.0f, h), juce::Justification::centredLeft, true);

        if (! isRest)
        {
            const int velocity = (entry >> 10) & 0x7f;
            const float bx = x + tw + 4.0f;
            g.setColour (colour.withMultipliedAlpha (0.22f));
            g.fillRect (juce::Rectangle<float> (bx, y + 3.0f, 3.0f, h - 6.0f));
            // The bar fills the 6 px-trimmed row height in proportion to velocity, with at least 2
            // px. For example, h = 28 and velocity 127 gives 22 px; velocity 0 still gives 2 px.
            const float b = std::max ((h - 6.0f) * (float) velocity / 127.0f, 2.0f);
            g.setColour (colour);
            g.fillRect (juce::Rectangle<float> (bx, y + h - 3.0f - b, 3.0f, b));
        }
    }
}
} // namespace

// Negative values mean no note. The octave is note / 12 - 2, so note 60 is in octave 3 and note 0
// in octave -2.
juce::String midiNoteName (int note)
{
    if (note < 0)
        return "-";

    return noteNames[note % 12] + juce::String (note / 12 - 2);
}

// The top block takes up to 108 px, and the LCD is 54 px tall directly below it even when less
// room remains. Worked example with h = 260: below = 152, lcdShare = 54, gap = 6 and rest = 92,
// which is at least 78, so the strip and history show. With h = 240, rest = 72 and they are
// hidden.
OutputDisplayGeometry::OutputDisplayGeometry (int w, int h)
    : width (w), height (h), topBlock (std::min (h, 108))
{
    lcd = juce::Rectangle<int> (0, topBlock, w, lcdHeight).toFloat();
    const int below = h - topBlock;
    const int lcdShare = std::min (below, lcdHeight);
    const int gap = std::min (below - lcdShare, 6);
    const int rest = below - lcdShare - gap;
    showsStripAndHistory = rest >= minimumRoomForStrip;

    const int s = topBlock + 60;
    // The strip starts 60 px under the top block: the LCD's 54 px plus the 6 px gap.
    strip = juce::Rectangle<int> (0, s, w, 38).toFloat();
    historyTitle = juce::Rectangle<int> (0, s + 44, w, 16).toFloat();
    // The history row is at most 28 px; when shown (rest >= 78) it is at least 18 px.
    historyRow = juce::Rectangle<int> (0, s + 60, w, std::min (rest - 60, 28)).toFloat();
}

juce::RectangleList<int> OutputDisplayGeometry::getOpaqueCover() const
{
    // Both are filled as rounded rectangles of corner 8 (drawLcdScreen, the strip's case) in
    // opaque colours before anything else is drawn on them.
    constexpr float cornerSize = 8.0f;
    auto cover = roundedRectangleInterior (lcd, cornerSize);

    if (showsStripAndHistory)
        cover.add (roundedRectangleInterior (strip, cornerSize));

    // The LCD can reach below a short panel, so the cover is clipped to the panel.
    cover.clipTo (juce::Rectangle<int> (width, height));
    return cover;
}

namespace
{
struct LcdTextAreas
{
    juce::Rectangle<int> rightColumn, ledCell, readout;
};

// Splits the LCD's inner band (10 px in from each side, 4 px down, 46 px tall) from the right. The
// counters get up to 86 px, the LED up to 22 px, and the readout keeps the rest; a narrow panel
// squeezes the readout first. For width 300, the inner 280 px gives 86, 22 and 172.
LcdTextAreas lcdTextAreas (const OutputDisplayGeometry& geometry)
{
    LcdTextAreas areas;
    auto inner = juce::Rectangle<int> (10, geometry.topBlock + 4, std::max (geometry.width - 20, 0), 46);
    areas.rightColumn = inner.removeFromRight (std::min (inner.getWidth(), 86));
    areas.ledCell = inner.removeFromLeft (std::min (inner.getWidth(), 22));
    areas.readout = inner;
    return areas;
}

juce::Rectangle<int> knobCaptionArea (juce::Rectangle<int> knob)
{
    return { knob.getX() - 12, knob.getBottom() - 2, knob.getWidth() + 24, 26 };
}
} // namespace

// The meter area grows 4 px on each side and 13 px downwards to take in the "OUT" label, drawn 2
// px below the meter and 11 px high. The strip area grows by the reach of its glows.
OutputDisplayAreas::OutputDisplayAreas (const OutputDisplayGeometry& geometryToUse, const OutputDisplayControls& controls)
    : transposeCaption (knobCaptionArea (controls.transposeKnob)),
      levelCaption (knobCaptionArea (controls.synthVolKnob)),
      meter (controls.meter.getX() - 4, controls.meter.getY(), controls.meter.getWidth() + 8, controls.meter.getHeight() + 13),
      lcd (geometryToUse.lcd.getSmallestIntegerContainer()),
      strip (geometryToUse.strip.getSmallestIntegerContainer().expanded (stripGlowReach)),
      history (geometryToUse.historyRow.getSmallestIntegerContainer()),
      meterLights (ledMeterLightsArea (controls.meter)),
      geometry (geometryToUse)
{
}

// Notes below or above the strip map to a 12 px cell at its left or right end, where the arrow is
// drawn. A negative note or a hidden strip gives an empty rectangle.
juce::Rectangle<int> OutputDisplayAreas::stripLight (int note) const
{
    if (note < 0 || ! geometry.showsStripAndHistory)
        return {};

    const auto row = geometry.strip.getSmallestIntegerContainer();

    if (note < stripLowNote)
        return row.withWidth (12);

    if (note > stripHighNote)
        return row.withLeft (row.getRight() - 12);

    return KeyboardStripGeometry (geometry.strip, stripLowNote, stripHighNote).getNoteLightArea (note);
}

// Bars are 4 beats: beat 9.5 gives BAR 3. Negative beats stay at BAR 1, and a stopped transport
// always shows BAR 1.
juce::String barCounterText (double beat, bool playing)
{
    const int bar = playing ? std::max (1, (int) std::floor (beat / 4.0) + 1) : 1;
    return "BAR " + juce::String (bar);
}

juce::String beatCounterText (double beat, bool playing)
{
    if (! playing)
        return "BEAT 1";

    // fmod keeps the sign, so +4 then % 4 brings negative beats into 0..3. For example, beat -1
    // gives fmod -1, then 3, shown as "BEAT 4".
    const int within = (((int) std::fmod (std::floor (beat), 4.0)) + 4) % 4;
    return "BEAT " + juce::String (within + 1);
}

// Maps the peak onto a 48 dB scale. A peak of 0 or less gives 0, 1 gives 1, and 0.1 (-20 dB) gives
// 28 / 48 ≈ 0.58. Peaks above 1 are clamped to 1.
float meterLevelForPeak (float peak)
{
    const float db = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -48.0f) : -48.0f;
    return juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f);
}

// Applies one paint's decay per paint, stopping early once the hold drops below the normal floats.
// Zero or negative counts leave the hold unchanged, apart from snapping a subnormal hold to 0.
float levelHoldAfterPaints (float hold, int paints)
{
    // Below the normal floats a hold is silence (and a step down from the least of them rounds back to it).
    for (int i = 0; i < paints && hold >= std::numeric_limits<float>::min(); ++i)
        hold *= levelHoldKeptPerPaint;

    return hold >= std::numeric_limits<float>::min() ? hold : 0.0f;
}

// Velocity 0 still lights the key at 0.15, and 127 is capped at 0.999. For example, 64 gives about
// 0.50.
float stripLevelForVelocity (int velocity)
{
    return juce::jlimit (0.15f, 0.999f, (float) velocity / 127.0f);
}

namespace
{
void drawLcd (juce::Graphics& g, const OutputDisplayGeometry& geometry, int soundingNote, int currentRest, int lastNote,
              double currentBeat, bool playing, juce::Colour scaleColour)
{

    const bool sounding = soundingNote >= 0;
    // While a note sounds, the emerald screen leans towards the scale colour: 38% for violet, 22%
    // otherwise.
    const auto tint = sounding ? kEmerald.interpolatedWith (scaleColour, scaleColour == kViolet ? 0.38f : 0.22f)
                               : kEmerald;
    // The screen with its inner glow only changes with the tint: kept for each (message thread only).
    static CachedDrawingSet screens { 8 };
    const auto lcd = geometry.lcd.getSmallestIntegerContainer();
    // The LCD's rectangle relative to its whole-pixel container, so the cached layer keeps a
    // fractional offset. It is part of the cache key because of that.
    const auto local = geometry.lcd - lcd.getPosition().toFloat();
    screens.draw (g, lcd, { keyOf (tint), sounding ? keyOf (scaleColour) : 0, keyOf (local.getX()), keyOf (local.getY()),
                            keyOf (local.getWidth()), keyOf (local.getHeight()) },
                  [&] (juce::Graphics& layer) {
                      drawLcdScreen (layer, local, tint);

                      if (sounding)
                          drawLcdGlow (layer, local, scaleColour);
                  });

    const auto [rightColumn, ledCell, readout] = lcdTextAreas (geometry);

    g.setColour (sounding ? kGreen : kGreen.withAlpha (0.22f));
    // An 11 px LED, centred in its cell and in the 46 px band; it is dimmed when nothing sounds.
    g.fillEllipse (juce::Rectangle<int> (ledCell.getX() + (ledCell.getWidth() - 11) / 2,
                                         ledCell.getY() + (46 - 11) / 2, 11, 11)
                       .toFloat());

    if (sounding)
    {
        // The glowing note name, kept for each note and colour (message thread only).
        static CachedDrawingSet readoutGlows { 128 };
        const auto name = midiNoteName (soundingNote);
        const auto colour = scaleColour.brighter (0.35f);
        // The cached image is larger than the readout by the glow's reach, so the text is placed
        // that far in. The key is the note name's hash and the colour.
        readoutGlows.draw (g, readout.expanded (readoutGlowReach), { name.hashCode64(), keyOf (colour) },
                           [&, readoutArea = readout] (juce::Graphics& layer) {
                               layer.setFont (makeFont (30.0f, true));
                               drawGlowText (layer, name, readoutArea.withPosition (readoutGlowReach, readoutGlowReach),
                                             juce::Justification::centredLeft, colour, 7);
                           });
    }
    else if (currentRest >= 0)
    {
        g.setColour (kEmerald.withAlpha (0.4f));
        g.setFont (makeFont (20.0f, false).italicised());
        g.drawText ("rest " + restLengthNames[currentRest], readout.toFloat(), juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (kEmerald.withAlpha (0.22f));
        g.setFont (makeFont (30.0f, true));
        // The last note is shown faint, or "-" when there is none.
        g.drawText (midiNoteName (lastNote), readout.toFloat(), juce::Justification::centredLeft, true);
    }

    // The scanlines are drawn over the readout but under the counters.
    drawLcdScanlines (g, geometry.lcd);

    g.setColour (kEmerald.withAlpha (playing ? 0.85f : 0.4f));
    g.setFont (makeFont (12.0f, true));
    auto column = rightColumn;
    // The bar counter takes the top 23 px of the column, and the beat counter the remaining 23 px.
    g.drawText (barCounterText (currentBeat, playing), column.removeFromTop (23).toFloat(),
                juce::Justification::centredRight, true);
    g.drawText (beatCounterText (currentBeat, playing), column.toFloat(), juce::Justification::centredRight, true);
}
} // namespace

void paintOutputPanelDisplay (juce::Graphics& g,
                              const QuorAudioProcessor& processor,
                              juce::Rectangle<int> panelBounds,
                              const OutputDisplayControls& controls,
                              float& levelHold,
                              PrerenderedDrawings* stripGlows)
{
    const int soundingNote = processor.soundingNote.load();
    const int currentRest = processor.currentRest.load();
    const int lastNote = processor.lastNote.load();
    const double currentBeat = processor.currentBeat.load();
    const bool playing = processor.isPlaying.load();

    const OutputDisplayGeometry geometry (panelBounds.getWidth(), panelBounds.getHeight());
    const OutputDisplayAreas areas (geometry, controls);
    const int W = geometry.width;

    // Each part is drawn only when the repaint reaches it: the timer repaints the parts whose
    // values changed.
    if (g.clipRegionIntersects (areas.transposeCaption))
        drawKnobCaption (g, controls.transposeKnob, "TRANSPOSE", {});

    if (controls.showsBuiltInSound)
    {
        // The hold decays once and takes any louder new peak. This runs on every paint with the
        // built-in sound, even when the meter lies outside the clip, so the hold falls with every
        // paint.
        levelHold = std::max (levelHold * levelHoldKeptPerPaint, processor.outputPeak.load());
        const auto m = controls.meter;

        if (g.clipRegionIntersects (areas.meter))
        {
            drawLedMeter (g, m.toFloat(), meterLevelForPeak (levelHold));
            g.setColour (kTextMuted);
            g.setFont (makeFont (9.0f, true));
            g.drawText ("OUT", juce::Rectangle<float> ((float) m.getX() - 4.0f, (float) m.getBottom() + 2.0f,
                                                        (float) m.getWidth() + 8.0f, 11.0f),
                        juce::Justification::centred, true);
        }

        if (g.clipRegionIntersects (areas.levelCaption))
        {
            // Without the parameter the caption shows 0.0 dB; otherwise it shows one decimal, as
            // in "-6.0 dB".
            const float volume = processor.synthVolParam != nullptr ? processor.synthVolParam->load() : 0.0f;
            drawKnobCaption (g, controls.synthVolKnob, "LEVEL", juce::String (volume, 1) + " dB");
        }
    }

    // Scale 1 lights in cyan; any other value in violet.
    const juce::Colour scaleColour = processor.lastNoteScale.load() == 1 ? kCyan : kViolet;

    if (g.clipRegionIntersects (areas.lcd))
        drawLcd (g, geometry, soundingNote, currentRest, lastNote, currentBeat, playing, scaleColour);

    // With too little room, neither the strip nor the history is drawn.
    if (! geometry.showsStripAndHistory)
        return;

    if (g.clipRegionIntersects (areas.strip))
    {
        const float level = stripLevelForVelocity (processor.lastVelocity.load());
        const auto strip = geometry.strip;

        // One key lights at a time, in one of the two scales' colours.
        if (stripGlows != nullptr)
            stripGlows->prepare ({ keyOf (strip.getX()), keyOf (strip.getY()), keyOf (strip.getWidth()), keyOf (strip.getHeight()) },
                                 g.getInternalContext().getPhysicalPixelScaleFactor(),
                                 [strip] { return keyboardStripGlowDrawings (strip, stripLowNote, stripHighNote, { kViolet, kCyan }); });

        drawKeyboardStrip (g, strip, stripLowNote, stripHighNote,
                           [soundingNote, level] (int note) { return note == soundingNote ? level : 0.0f; }, scaleColour,
                           stripGlows);

        // Notes beyond the strip get an arrow at the side they lie on.
        if ((soundingNote >= 0 && soundingNote < stripLowNote) || soundingNote > stripHighNote)
        {
            const bool low = soundingNote < stripLowNote;
            // The arrow's tip is 3 px from the panel's edge and its base 8 px further in, inside
            // the strip's 12 px end cell. It is 14 px tall, centred 19 px down the 38 px strip.
            const float tip = low ? 3.0f : (float) W - 3.0f;
            const float base = low ? 11.0f : (float) W - 11.0f;
            const float cy = geometry.strip.getY() + 19.0f;
            juce::Path arrow;
            arrow.addTriangle (tip, cy, base, cy - 7.0f, base, cy + 7.0f);
            g.setColour (scaleColour);
            g.fillPath (arrow);
        }
    }

    // The title has no area of its own in OutputDisplayAreas, so its clip test uses the geometry
    // directly.
    if (g.clipRegionIntersects (geometry.historyTitle.getSmallestIntegerContainer()))
    {
        g.setColour (kTextMuted);
        g.setFont (makeFont (11.0f, true));
        g.drawText ("HISTORY", geometry.historyTitle, juce::Justification::centredLeft, true);
    }

    if (g.clipRegionIntersects (areas.history))
        drawHistory (g, processor, geometry.historyRow);
}

} // namespace ui
