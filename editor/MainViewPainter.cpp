/*
 * Paints the editor's main view in layers from back to front. First comes a cached image of the
 * backplate, logo and panel plates. Next, each lit button's halo, laid under the plates by drawing
 * the plates again over it. Then the header's title, light and status word, the scale panels' tabs
 * and labels, the timing cards and the morph captions. The plates image, halos and header light go
 * through caches keyed by what they show. Most sections first test the clip region, so the timer's
 * partial repaints redraw only what they touch.
 */
#include "editor/MainViewPainting.h"
#include "editor/QuorAudioProcessorEditor.h"

#include "engine/Parameters.h"
#include "engine/QuorAudioProcessor.h"
#include "ui/DrawingHelpers.h"

#include <tuple>

using namespace ui;

namespace editor
{
// f is the FREEZE button's left x, the room the header has. At f >= 300 the title shows and the
// light moves to x 288. At f >= 360 the status word gets the gap to f less 17 px, at most 90; at W
// = 920, f is 368 and the word gets 368 - 288 - 17 = 63 px.
HeaderLayout headerLayoutFor (int f)
{
    HeaderLayout header;
    header.showsTitle = f >= 300;
    header.ledCentreX = header.showsTitle ? 288.0f : 124.0f;
    header.showsStatus = f >= 360;

    if (header.showsStatus)
        header.statusWidth = std::min (f - (int) header.ledCentreX - 17, 90);

    return header;
}

// Spreads the random choice index over 0..1 across the random note names for the knob's pointer.
// The last name gives 1, and a negative index gives 0, the same case in which randomCardText shows
// "-".
float randomCardProportion (int randomIndex)
{
    return randomIndex < 0 ? 0.0f : (float) randomIndex / (float) (randomNoteValueNames.size() - 1);
}

juce::String randomCardText (int randomIndex)
{
    return randomIndex >= 0 ? randomNoteValueNames[randomIndex] + " note" : juce::String ("-");
}

} // namespace editor

namespace
{
const juce::Colour panelTitleColour { 0xffc2c5d0 };
const juce::Colour playingWordColour { 0xff9fe6b6 };
const juce::Colour freezeHaloColour { 0xff9bdcf0 };

// "Style Bold" fonts of the scale labels and captions: the same face as bold.
juce::Font styleBold (float height)
{
    return makeFont (height, true);
}

void drawText (juce::Graphics& g, const juce::String& text, float x, float y, float w, float h, juce::Justification j)
{
    g.drawText (text, juce::Rectangle<float> (x, y, w, h), j, true);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification j)
{
    g.drawText (text, area.toFloat(), j, true);
}

// The panels' corner radius: a plate covers everything under it this far inside its edges.
constexpr int panelCornerRadius = 10;

// The backplate's corner radius; getOpaqueCover uses the same radius, so the area it reports as
// opaque matches the painted plate.
constexpr float backplateCornerSize = 16.0f;

// A panel without its accent tab: the plate, two screws and the title, which moves right to make
// room for a tab.
void drawPanel (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title, bool withTab)
{
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth();
    drawMetalPlate (g, bounds.toFloat(), (float) panelCornerRadius, true);
    drawScrew (g, { (float) x + 10.0f, (float) y + 10.0f }, 42.0f, 10.0f);
    drawScrew (g, { (float) (x + w) - 10.0f, (float) y + 10.0f }, -20.0f, 10.0f);

    // The title starts 22 px in, or 50 px in when the tab occupies x + 22 to x + 42.
    const float tx = (float) x + 22.0f + (withTab ? 28.0f : 0.0f);

    g.setFont (makeFont (15.5f, true));
    const int t = (int) tx;
    // A dark copy 1 px right and down goes first and the light title over it, giving the title a
    // drop shadow.
    g.setColour (kBlack.withAlpha ((juce::uint8) 0xcc));
    drawText (g, title, juce::Rectangle<int> (t + 1, y + 8, w, 18), juce::Justification::centredLeft);
    g.setColour (panelTitleColour);
    drawText (g, title, juce::Rectangle<int> (t, y + 7, w, 18), juce::Justification::centredLeft);
}

// The small coloured tab left of a scale panel's title; it dims with the panel, the plate does not.
void drawPanelTab (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour accent, float alpha)
{
    // Multiplied rather than set, so the accent keeps its own alpha scaled by the panel's fade.
    g.setColour (accent.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle ((float) bounds.getX() + 22.0f, (float) bounds.getY() + 13.0f, 20.0f, 4.0f, 2.0f);
}

// A lit button's halo reaches this far beyond it (glow radius 15 and the glow image's margin).
constexpr int haloReach = 24;

void drawSliderCaption (juce::Graphics& g, float alpha, const juce::Slider& slider, const juce::String& caption)
{
    const auto b = slider.getBounds().toFloat();
    g.setColour (kTextMuted.withMultipliedAlpha (alpha));
    g.setFont (styleBold (10.5f));
    drawText (g, caption, b.getX() - 20.0f, b.getBottom() - 2.0f, b.getWidth() + 40.0f, 13.0f, juce::Justification::centred);
}

// Only mode 0 picks the sync slider, so modes 1 and 2 draw at the free knob's place. Mode 2 shows
// a dimmed knob pointing at the random choice, the word NOW and the chosen note. Mode 1 draws only
// its caption, because its value is in the free label the timer shows in that mode.
void drawTimingCard (juce::Graphics& g, juce::Slider& syncSlider, const juce::Slider& freeSlider, int mode,
                     const juce::String& caption, int randomIndex)
{
    const juce::Slider& s = mode == 0 ? syncSlider : freeSlider;
    const auto b = s.getBounds();
    const int cx = b.getX() + b.getWidth() / 2;
    const juce::Rectangle<int> captionBox (cx - 60, b.getBottom() + 2, 120, 14);
    const juce::Rectangle<int> valueBox (cx - 60, b.getBottom() + 16, 120, 18);

    if (mode == 2)
    {
        drawKnob (g, b.toFloat(), editor::randomCardProportion (randomIndex), kTextLight.withAlpha ((juce::uint8) 0x73), false);
        g.setColour (kTextMuted);
        g.setFont (makeFont (11.0f, true));
        drawText (g, "NOW", captionBox, juce::Justification::centred);
        g.setColour (kTextLight);
        g.setFont (makeFont (15.0f, true));
        drawText (g, editor::randomCardText (randomIndex), valueBox, juce::Justification::centred);
    }
    else
    {
        g.setColour (kTextMuted);
        g.setFont (makeFont (11.0f, true));
        drawText (g, caption, captionBox, juce::Justification::centred);

        if (mode == 0)
        {
            g.setColour (kTextLight);
            g.setFont (makeFont (15.0f, true));
            drawText (g, syncSlider.getTextFromValue (syncSlider.getValue()), valueBox, juce::Justification::centred);
        }
    }

    g.setColour (kTextMuted);
}

} // namespace

// Only the interior of the rounded backplate counts as opaque, so whatever lies behind the view is
// painted in the corners the plate leaves open.
juce::RectangleList<int> QuorAudioProcessorEditor::MainView::getOpaqueCover() const
{
    return ui::roundedRectangleInterior (getLocalBounds().toFloat(), backplateCornerSize);
}

void QuorAudioProcessorEditor::paintMainView (juce::Graphics& g)
{
    const int width = mainView.getWidth(), height = mainView.getHeight();
    const juce::Rectangle<int> view (0, 0, width, height);
    // References to the editor's own bound members, so the list uses the panel bounds current at
    // this paint; only the two scale panels get a tab.
    const std::tuple<const juce::Rectangle<int>&, const char*, bool> panels[] = {
        { scalePanelBoundsA, "SCALE A", true }, { scalePanelBoundsB, "SCALE B", true },
        { timingPanelBounds, "TIMING", false }, { morphPanelBounds, "SCALE MORPH", false },
        { outputPanelBounds, "OUTPUT", false }, { presetsPanelBounds, "PRESETS", false },
    };
    // Draws a plate only where the given context's clip touches it, so a partial repaint skips the
    // others.
    const auto drawPanels = [&] (juce::Graphics& layer) {
        for (const auto& [bounds, title, withTab] : panels)
            if (layer.clipRegionIntersects (bounds))
                drawPanel (layer, bounds, title, withTab);
    };

    // The backplate with the logo and the panel plates, as one image.
    platesLayer.draw (g, view, {}, [&] (juce::Graphics& layer) {
        // The backplate goes first so the logo and panel plates lie over it in the one image.
        drawMetalPlate (layer, view.toFloat(), backplateCornerSize, false);
        drawHeaderLogo (layer, logoImage(), { 20, 12, 87, 34 });
        drawPanels (layer);
    });

    // Halos lie under the panel plates: where a halo reaches a plate, the plate is drawn again over
    // it, straight onto the halo as the plates' own drawing would be (a plate's soft edges laid over
    // a halo from an image would differ). Inside a plate, away from its edges, the plate covers
    // the halo whole, so there neither is drawn: the plates' image already shows it.
    const auto drawHaloUnderPanels = [&] (ui::CachedDrawing& cache, const juce::Button& button, juce::Colour colour, float amount) {
        const auto area = button.getBounds().expanded (haloReach);
        // A button lit less than 1% draws no halo and skips the clip work.
        if (amount <= 0.01f)
            return;

        // The halo stays visible only outside each panel shrunk by the corner radius. A panel at
        // 10,148 sized 445 x 264 hides it over x 20..445, y 158..402, where the plate is opaque;
        // the rim and corners stay in so the plates can be drawn again over the halo there.
        juce::RectangleList<int> shown (area);
        for (const auto& panel : panels)
            shown.subtract (std::get<0> (panel).reduced (panelCornerRadius));

        // Saves the clip so the reduction ends with this lambda and the next halo starts from the
        // full clip.
        juce::Graphics::ScopedSaveState state (g);
        // The region is empty when the halo lies wholly inside plates or outside the area being
        // repainted, and then nothing is drawn.
        if (! g.reduceClipRegion (shown))
            return;

        // The key holds the colour, the amount and the button's bounds, the inputs drawButtonGlow
        // gets here besides the fixed 4.0.
        cache.draw (g, area, { ui::keyOf (colour), ui::keyOf (amount), ui::keyOf (button.getBounds()) },
                    [&] (juce::Graphics& layer) { drawButtonGlow (layer, button, colour, amount, 4.0f); });
        // The plates are drawn again within the halo's clip, so their soft edges blend onto the
        // glow as in the plates' own image.
        drawPanels (g);
    };
    // Slots 0 to 2 hold the freeze, auto-sweep and transport halos; preset buttons follow from
    // slot 3.
    drawHaloUnderPanels (haloCaches[0], freezeButton, freezeHaloColour, getLitAmount (freezeButton));
    drawHaloUnderPanels (haloCaches[1], autoSweepButton, kAmber, getLitAmount (autoSweepButton));
    // A hidden transport button gets no halo; a shown one has its halo fully on or off with its
    // toggle state, with no fade.
    if (transportButton.isVisible())
        drawHaloUnderPanels (haloCaches[2], transportButton, kGreen, transportButton.getToggleState() ? 1.0f : 0.0f);
    // Grown to fit the preset buttons before slot 3 + i is used; resize keeps the caches already
    // there.
    haloCaches.resize (3 + presetButtons.size());
    for (size_t i = 0; i < presetButtons.size(); ++i)
        drawHaloUnderPanels (haloCaches[3 + i], *presetButtons[i], kTextLight, getLitAmount (*presetButtons[i]) * 0.8f);

    // Header: title, playing light and status word, as far as the FREEZE button leaves room.
    if (g.clipRegionIntersects ({ 0, 0, width, 60 }))
    {
        const bool playing = processor.isPlaying.load();
        // The FREEZE button sits at W - 552, so the header's room grows with the window.
        const auto header = editor::headerLayoutFor (freezeButton.getX());

        if (header.showsTitle)
        {
            g.setColour (kTextMuted);
            g.setFont (makeFont (14.0f));
            drawText (g, editor::headerTitle, 118.0f, 16.0f, 150.0f, 28.0f, juce::Justification::centredLeft);
        }

        const juce::Point<float> led { header.ledCentreX, 30.0f };
        // The light's 40 x 40 box is cached under a key of 1 or 0, one image per playing state.
        ledCache.draw (g, juce::Rectangle<int> ((int) led.x - 20, 10, 40, 40), { playing ? 1 : 0 },
                       [&] (juce::Graphics& layer) { drawLed (layer, led, playing ? 1.0f : 0.0f, kGreen, 10.0f); });

        if (header.showsStatus)
        {
            const int ledX = (int) header.ledCentreX;
            const auto word = playing ? "PLAYING" : "STOPPED";
            g.setFont (makeFont (11.0f, true));
            // Same shadow-then-text order as the panel titles: a dark copy 1 px right and down.
            g.setColour (kBlack.withAlpha (0.8f));
            drawText (g, word, juce::Rectangle<int> (ledX + 12, 17, header.statusWidth, 28), juce::Justification::centredLeft);
            g.setColour (playing ? playingWordColour : kTextDim);
            drawText (g, word, juce::Rectangle<int> (ledX + 11, 16, header.statusWidth, 28), juce::Justification::centredLeft);
        }
    }

    // Tabs are drawn over the plates image because they fade with alphaA and alphaB, which the
    // cached plates do not follow.
    drawPanelTab (g, scalePanelBoundsA, kViolet, alphaA);
    drawPanelTab (g, scalePanelBoundsB, kCyan, alphaB);

    const auto drawScaleLabels = [&] (juce::Rectangle<int> p, float alpha, const juce::Slider& octMin,
                                      const juce::Slider& octMax, const juce::Slider& velMin, const juce::Slider& velMax) {
        g.setColour (kTextMuted.withMultipliedAlpha (alpha));
        g.setFont (styleBold (13.0f));
        // RESTS and ROOT sit on the row of the rest strip and root box, 126 px above the panel
        // bottom; ROOT ends 4 px left of the root box at right - 70.
        drawText (g, "RESTS", juce::Rectangle<int> (p.getX() + 12, p.getBottom() - 126, 40, 26), juce::Justification::centredLeft);
        drawText (g, "ROOT", juce::Rectangle<int> (p.getRight() - 114, p.getBottom() - 126, 40, 26),
                  juce::Justification::centredRight);
        drawSliderCaption (g, alpha, octMin, "OCT LO");
        drawSliderCaption (g, alpha, octMax, "OCT HI");
        drawSliderCaption (g, alpha, velMin, "VEL LO");
        drawSliderCaption (g, alpha, velMax, "VEL HI");
    };
    drawScaleLabels (scalePanelBoundsA, alphaA, aOctMinSlider, aOctMaxSlider, aVelMinSlider, aVelMaxSlider);
    drawScaleLabels (scalePanelBoundsB, alphaB, bOctMinSlider, bOctMaxSlider, bVelMinSlider, bVelMaxSlider);

    const auto& T = timingPanelBounds;
    g.setColour (kTextMuted);
    g.setFont (makeFont (11.0f, true));
    drawText (g, "RATE MODE", juce::Rectangle<int> (T.getX() + 12, T.getY() + 40, 120, 14), juce::Justification::centredLeft);
    drawText (g, "LENGTH MODE", juce::Rectangle<int> (T.getX() + 12, T.getY() + 172, 120, 14), juce::Justification::centredLeft);
    // Read on every paint, so the cards match the current modes and the generator's last random
    // choices.
    const int intervalMode = (int) rawValue ("intervalMode"), lengthMode = (int) rawValue ("lengthMode");
    const int randomInterval = processor.randomIntervalIndex.load(), randomLength = processor.randomLengthIndex.load();
    // Both cards are drawn only when this repaint touches the timing panel.
    if (g.clipRegionIntersects (T))
    {
        drawTimingCard (g, intervalSyncSlider, intervalFreeSlider, intervalMode, "NOTE RATE", randomInterval);
        drawTimingCard (g, lengthSyncSlider, lengthFreeSlider, lengthMode, "NOTE LENGTH", randomLength);
    }

    // Sweep duration: the bars knob shows its value here, the free one in its value label.
    const auto& K = morphDurBarsSlider.isVisible() ? morphDurBarsSlider : morphDurFreeSlider;
    const auto k = K.getBounds().toFloat();
    g.setColour (kTextMuted);
    g.setFont (makeFont (11.0f, true));
    drawText (g, "SWEEP DURATION", k.getX() - 40.0f, k.getBottom() - 2.0f, k.getWidth() + 80.0f, 13.0f,
              juce::Justification::centred);
    if (morphDurBarsSlider.isVisible())
    {
        g.setColour (kTextLight);
        g.setFont (makeFont (13.0f, true));
        drawText (g, morphDurBarsSlider.getTextFromValue (morphDurBarsSlider.getValue()), k.getX() - 24.0f,
                  k.getBottom() + 10.0f, k.getWidth() + 48.0f, 14.0f, juce::Justification::centred);
    }

    const auto& M = morphPanelBounds;
    g.setColour (kTextMuted);
    g.setFont (makeFont (11.0f, true));
    // A caption is drawn only while its selector is visible, 16 px above the selector's top at 212
    // or 256, so a short morph row loses selector and caption together.
    if (morphModeSelector.isVisible())
        drawText (g, "MORPH MODE", juce::Rectangle<int> (M.getX() + 12, M.getY() + 196, 130, 12), juce::Justification::centredLeft);
    if (curveSelector.isVisible())
        drawText (g, "MORPH CURVE", juce::Rectangle<int> (M.getX() + 12, M.getY() + 240, 130, 12), juce::Justification::centredLeft);
}
