#include "ui/MorphBar.h"

#include "engine/QuorAudioProcessor.h"
#include "ui/CachedDrawing.h"
#include "ui/DrawingHelpers.h"

#include <charconv>
#include <cmath>

namespace ui
{
float morphPercentForX (float x, float width) noexcept
{
    if (! (width > 0.0f))
        return 0.0f;

    const auto percent = x * 100.0f / width;
    return percent < 0.0f ? 0.0f : juce::jmin (percent, 100.0f);
}

namespace
{
    constexpr float recessCornerSize = 8.0f;

    juce::RangedAudioParameter& morphPosParameter (QuorAudioProcessor& processor)
    {
        auto* parameter = processor.valueTreeState.getParameter ("morphPos");
        jassert (parameter != nullptr);
        return *parameter;
    }

    // The "A" and "B" at the ends, which never change, kept as images of their ink's surroundings:
    // the sweep repaints the bar, and with it the "A", on every tick.
    void drawEndLetters (juce::Graphics& g, float w, float h)
    {
        static CachedDrawingSet letters { 8 };
        const auto font = makeFont (20.0f, true);
        const juce::Rectangle<float> ends { 10.0f, 0.0f, juce::jmax (w - 20.0f, 0.0f), juce::jmax (h, 0.0f) };

        for (const auto& [text, justification] : { std::pair { "A", juce::Justification::centredLeft },
                                                     std::pair { "B", juce::Justification::centredRight } })
        {
            const auto inkWidth = (int) std::ceil (getStringWidth (font, text)) + 8;
            const auto left = justification == juce::Justification::centredLeft ? 6 : juce::roundToInt (w) - 14 - inkWidth + 8;
            const juce::Rectangle<int> area (left, 0, inkWidth, juce::roundToInt (h) + 4);

            // Structured bindings are copied for the lambda: clang 14 cannot capture them.
            letters.draw (g, area, { juce::String (text).hashCode64(), keyOf (w), keyOf (h) },
                          [&, letter = text, placement = justification] (juce::Graphics& layer) {
                layer.setFont (font);
                drawEmbossedText (layer, letter, ends - area.getPosition().toFloat(), placement);
            });
        }
    }

    constexpr float percentFontHeight = 17.0f;

    // The rows the percentage's ink can reach: drawEmbossedText centres the line (ascent plus
    // descent, the font's height) in the bar and draws it at drops of 0 to 2 px; the glyphs stay
    // inside the line, but for the renderer's vertical hinting and rounding of their place, within
    // a pixel or two.
    juce::Range<int> percentTextRows (int barHeight)
    {
        constexpr float slack = 3.0f, deepestDrop = 2.0f;
        const auto top = ((float) barHeight - percentFontHeight) * 0.5f;
        const juce::Range<int> rows ((int) std::floor (top - slack), (int) std::ceil (top + percentFontHeight + deepestDrop + slack));
        return rows.getIntersectionWith ({ 0, barHeight });
    }

    // The thumb's glow, a blur of radius 8 of its outline, in an area 32 px wide that starts 16 px
    // left of the pixel the thumb's centre lies in. It is kept for each sub-pixel offset of the
    // centre in that area (in 1/256 px, the renderer's own precision): 16 * 256 to 17 * 256.
    constexpr int firstThumbOffset = 16 * 256, lastThumbOffset = 17 * 256;

    PrerenderedDrawings::Drawing thumbGlowDrawing (int offset, float h)
    {
        const juce::Rectangle<int> area (0, -12, 32, juce::roundToInt (h) + 24);
        return { { offset, keyOf (h) }, area, [offset, h, top = area.getY()] (juce::Graphics& layer) {
                    juce::Path thumb;
                    thumb.addRoundedRectangle ((float) offset / 256.0f - 1.5f, 1.0f - (float) top, 3.0f, h - 2.0f, 2.0f);
                    drawGlowPath (layer, thumb, kAmber.withAlpha (0.7f), 8);
                } };
    }

    void drawThumbGlow (juce::Graphics& g, float thumbCentre, float h, const PrerenderedDrawings& prerendered)
    {
        static CachedDrawingSet glows { 300 };
        const auto left = (int) std::floor (thumbCentre) - 16;
        const auto offset = juce::roundToInt ((thumbCentre - (float) left) * 256.0f);
        const auto glow = thumbGlowDrawing (offset, h);

        glows.draw (g, glow.area.withX (left), glow.key, glow.painter, &prerendered);
    }
} // namespace

MorphBar::MorphBar (QuorAudioProcessor& processorToUse)
    : processor (processorToUse),
      attachment (morphPosParameter (processorToUse),
                  [this] (float value)
                  {
                      shownPercent = value;
                      repaint();
                  })
{
    attachment.sendInitialUpdate();
}

MorphBar::~MorphBar() = default;

bool MorphBar::isAutoSweepOn() const noexcept
{
    return processor.autoSweepParam != nullptr && processor.autoSweepParam->load() > 0.5f;
}

void MorphBar::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        createMidiLearnMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
        return;
    }

    // Whether this press seeks the running sweep or edits morphPos is decided once, here.
    dragging = true;
    seeking = isAutoSweepOn();

    const auto percent = morphPercentForX (event.position.x, (float) getWidth());

    if (seeking)
    {
        processor.seekPercent.exchange (percent);
        return;
    }

    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (percent);
}

void MorphBar::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    const auto percent = morphPercentForX (event.position.x, (float) getWidth());

    if (seeking)
        processor.seekPercent.exchange (percent);
    else
        attachment.setValueAsPartOfGesture (percent);
}

void MorphBar::mouseUp (const juce::MouseEvent&)
{
    if (dragging && ! seeking)
        attachment.endGesture();

    dragging = false;
    seeking = false;
}

juce::PopupMenu MorphBar::createMidiLearnMenu() const
{
    const auto learnedCc = processor.morphCC.load();
    auto* owner = &processor;

    juce::PopupMenu menu;

    if (processor.midiLearnArmed.load())
        menu.addItem (1, "Waiting for a CC... (move a knob on your controller)", false, false);
    else
        menu.addItem ("Learn MIDI CC", [owner] { owner->midiLearnArmed.exchange (true); });

    if (learnedCc >= 0)
        menu.addItem ("Forget CC " + juce::String (learnedCc), [owner] { owner->morphCC.exchange (-1); });

    return menu;
}

std::vector<PrerenderedDrawings::Drawing> morphThumbGlowDrawings (float height)
{
    std::vector<PrerenderedDrawings::Drawing> drawings;
    for (int offset = firstThumbOffset; offset <= lastThumbOffset; ++offset)
        drawings.push_back (thumbGlowDrawing (offset, height));
    return drawings;
}

juce::String morphPercentText (float value)
{
    // What juce::String (value, 1) + "%" gives: it prints the value as a double through a stream
    // in the C locale, as printf's "%.1f" does, which to_chars does as well, without the stream.
    std::array<char, 48> digits {};
    const auto [end, error] = std::to_chars (digits.data(), digits.data() + digits.size() - 1, (double) value,
                                             std::chars_format::fixed, 1);
    if (error != std::errc())
        return juce::String (value, 1) + "%";

    *end = '%';
    return juce::String (digits.data(), (size_t) (end + 1 - digits.data()));
}

const MorphBar::PercentLabel& MorphBar::percentLabel (float value)
{
    for (const auto& label : recentLabels)
        if (keyOf (label.value) == keyOf (value))
            return label;

    newestLabel = (newestLabel + 1) % recentLabels.size();
    auto& label = recentLabels[newestLabel];
    label.value = value;
    label.text = morphPercentText (value);
    label.width = getStringWidth (makeFont (percentFontHeight, true), label.text);
    return label;
}

void MorphBar::repaintChangedValue()
{
    const auto value = getDisplayedPercent();
    if (juce::approximatelyEqual (value, repaintedPercent))
        return;

    // What moves: the fill up to the farther of the two thumbs with the thumb's glow, and the
    // percentage in the middle.
    const auto w = (float) getWidth();
    const auto reach = (int) std::ceil (w * juce::jmax (value, repaintedPercent) / 100.0f) + 16;
    repaint (0, 0, reach, getHeight());

    const auto newWidth = percentLabel (value).width;
    const auto textWidth = (int) std::ceil (juce::jmax (newWidth, percentLabel (repaintedPercent).width));
    const auto rows = percentTextRows (getHeight());
    repaint ((getWidth() - textWidth) / 2 - 4, rows.getStart(), textWidth + 8, rows.getLength());

    repaintedPercent = value;
}

float MorphBar::getDisplayedPercent() const noexcept
{
    const auto value = isAutoSweepOn() ? (float) processor.liveMorphPercent.load() : shownPercent;

    // Written this way round, a NaN fails the test and shows as 0 %.
    return value > 0.0f ? juce::jmin (value, 100.0f) : 0.0f;
}

juce::RectangleList<int> MorphBar::getOpaqueCover() const
{
    return roundedRectangleInterior (getLocalBounds().toFloat(), recessCornerSize);
}

void MorphBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> bounds { 0.0f, 0.0f, w, h };
    const auto value = getDisplayedPercent();
    const auto fillWidth = w * value / 100.0f;

    {
        // The fill covers the recess whole between the rounded ends: no need to draw it there.
        juce::Graphics::ScopedSaveState state (g);
        const auto covered = juce::jmin ((int) std::floor (fillWidth), getWidth() - 8);
        if (fillWidth > 1.5f && covered > 8)
            g.excludeClipRegion ({ 8, 0, covered - 8, getHeight() });
        drawRecess (g, bounds, recessCornerSize);
    }

    juce::Path rounded;
    rounded.addRoundedRectangle (bounds, 8.0f);

    const auto fill = fillWidth;

    if (fill > 1.5f)
    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (rounded);

        g.setGradientFill (juce::ColourGradient (kViolet, 0.0f, 0.0f, kCyan, fill, 0.0f, false));
        g.fillRect (0.0f, 0.0f, fill, h);

        juce::ColourGradient sheen (kWhite.withAlpha (0.35f), 0.0f, 0.0f, kBlack.withAlpha (0.25f), 0.0f, h, false);
        sheen.addColour (0.45, juce::Colour (0x00ffffff));
        g.setGradientFill (sheen);
        g.fillRect (0.0f, 0.0f, fill, h);
    }

    const auto thumbCentre = fill < 2.0f ? 2.0f : juce::jmin (fill, w - 2.0f);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (rounded);

        juce::Path thumb;
        thumb.addRoundedRectangle (thumbCentre - 1.5f, 1.0f, 3.0f, h - 2.0f, 2.0f);
        thumbGlows.prepare ({ keyOf (h) }, g.getInternalContext().getPhysicalPixelScaleFactor(),
                            [h] { return morphThumbGlowDrawings (h); });
        drawThumbGlow (g, thumbCentre, h, thumbGlows);

        juce::ColourGradient thumbFill (kAmber.interpolatedWith (kWhite, 0.12f), thumbCentre - 1.5f, 1.0f,
                                        kAmber.interpolatedWith (kBlack, 0.34f), thumbCentre - 1.5f, h - 1.0f, false);
        thumbFill.addColour (0.55, kAmber);
        g.setGradientFill (thumbFill);
        g.fillPath (thumb);

        if (fill > 4.0f && fill < w - 4.0f)
        {
            g.setColour (kBlack.withAlpha (0.45f));
            g.drawRoundedRectangle (thumbCentre - 2.0f, 0.5f, 4.0f, juce::jmax (h - 1.0f, 0.0f), 2.0f, 1.0f);
        }
    }

    g.setFont (makeFont (percentFontHeight, true));
    drawEmbossedText (g, percentLabel (value).text, bounds, juce::Justification::centred);

    drawEndLetters (g, w, h);
}
} // namespace ui
