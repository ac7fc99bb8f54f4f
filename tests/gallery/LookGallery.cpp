// Gallery entries for the hardware look: its drawing helpers and JUCE's stock controls in the look,
// at the sizes the editor gives them.
#include <BinaryData.h>

#include "gallery/Gallery.h"
#include "ui/ComponentProperties.h"
#include "ui/DrawingHelpers.h"
#include "ui/HardwareLookAndFeel.h"

namespace
{
using gallery::Sheet;

// Fills the whole context with the window colour, then draws a plate over area with radius 10 and
// the same flag Sheet::paint uses, so painted entries match component entries on a panel Sheet.
void panelBackdrop (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.fillAll (ui::kWindowBackground);
    ui::drawMetalPlate (g, area.toFloat(), 10.0f, true);
}

// Small bold muted label centred in area; text wider than area is cut short with an ellipsis.
void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (ui::kTextMuted);
    g.setFont (ui::makeFont (10.0f, true));
    g.drawText (text, area, juce::Justification::centred, true);
}

// Looks the logo up among the embedded binary resources; when it is absent or has zero bytes, the
// result is a null juce::Image, which callers pass on as is.
juce::Image embeddedLogo()
{
    int size = 0;
    if (auto* data = BinaryData::getNamedResource ("logo_png", size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return {};
}

void knobs (juce::Graphics& g)
{
    // The backdrop is given the entry's full 470 x 100 size, matching its registration.
    panelBackdrop (g, { 0, 0, 470, 100 });
    struct Knob { int size; float proportion; juce::Colour accent; bool bipolar; const char* text; };
    // Each row gives the knob's size, proportion, accent, bipolar flag and caption.
    const Knob row[] = {
        { 58, 0.3f, ui::kViolet, false, "58 violet" },   { 58, 0.8f, ui::kCyan, false, "58 cyan" },
        { 62, 0.55f, juce::Colour (0xe6e8e8f0), false, "62 light" }, { 50, 0.65f, ui::kAmber, false, "50 amber" },
        { 62, 0.5f, ui::kEmerald, true, "bipolar 0.5" }, { 62, 0.25f, ui::kEmerald, true, "bipolar 0.25" },
        { 58, 0.0f, ui::kViolet, false, "at 0" },
    };
    int x = 12;
    for (const auto& k : row)
    {
        // Knobs are centred in a 62-pixel band starting at y 12: a 50-pixel knob gets (62 - 50) /
        // 2 = 6 and starts at y 18.
        ui::drawKnob (g, juce::Rectangle<int> (x, 12 + (62 - k.size) / 2, k.size, k.size).toFloat(), k.proportion, k.accent, k.bipolar);
        // The caption reaches 4 pixels past the knob on each side.
        caption (g, k.text, { x - 4, 80, k.size + 8, 12 });
        // With 8-pixel gaps, the seven knobs, 410 pixels together, run from x 12 to 12 + 410 + 6 *
        // 8 = 470, the entry's full width.
        x += k.size + 8;
    }
}

void hardwareKeys (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 314, 188 });
    struct Key { const char* text; float lit; juce::Colour light; bool highlighted, down; };
    const Key keys[] = {
        { "Unlit", 0.0f, ui::kEmerald, false, false },     { "Highlighted", 0.0f, ui::kEmerald, true, false },
        { "Down", 0.0f, ui::kEmerald, false, true },        { "Half lit", 0.5f, ui::kEmerald, false, false },
        { "Preset (light)", 1.0f, ui::kTextLight, false, false }, { "Emerald", 1.0f, ui::kEmerald, false, false },
        { "Vazad A", 1.0f, ui::kViolet, false, false },     { "Vazad B", 1.0f, ui::kCyan, false, false },
        { "Auto-sweep", 1.0f, ui::kAmber, false, false },   { "Play", 1.0f, ui::kGreen, false, false },
        { "Inactive", 1.0f, ui::kInactiveAccent, false, false }, { "Lit, down", 1.0f, ui::kEmerald, false, true },
    };
    for (int i = 0; i < (int) std::size (keys); ++i)
    {
        const auto& k = keys[i];
        // Two columns at x 14 and 165, with rows 28 apart: key 11 lands in column 1, row 5,
        // spanning y 154 to 180 inside the 188-pixel height.
        const juce::Rectangle<int> bounds (14 + (i % 2) * 151, 14 + (i / 2) * 28, 137, 26);
        // drawHardwareKey returns the colour that the caption is then drawn in.
        const auto label = ui::drawHardwareKey (g, bounds.toFloat(), k.lit, k.light, k.highlighted, k.down);
        g.setColour (label);
        g.setFont (ui::makeFont (13.0f));
        g.drawText (juce::String (k.text).toUpperCase(), bounds, juce::Justification::centred, true);
    }
}

void panelWithScrews (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title)
{
    // Draws the plate with a screw 10 pixels in from each corner; diagonally opposite corners take
    // the same third argument, 42 or -20.
    ui::drawMetalPlate (g, panel.toFloat(), 10.0f, true);
    const auto p = panel.toFloat();
    ui::drawScrew (g, { p.getX() + 10.0f, p.getY() + 10.0f }, 42.0f, 10.0f);
    ui::drawScrew (g, { p.getRight() - 10.0f, p.getY() + 10.0f }, -20.0f, 10.0f);
    ui::drawScrew (g, { p.getX() + 10.0f, p.getBottom() - 10.0f }, -20.0f, 10.0f);
    ui::drawScrew (g, { p.getRight() - 10.0f, p.getBottom() - 10.0f }, 42.0f, 10.0f);
    g.setFont (ui::makeFont (11.0f, true));
    // The title starts 24 pixels in, right of the top-left screw at 10, and is drawn in the muted
    // colour with a shadow.
    ui::drawTextWithShadow (g, title, { panel.getX() + 24, panel.getY() + 6, 200, 16 }, juce::Justification::centredLeft, ui::kTextMuted);
}

// The window at its standard size with the panels where the editor puts them.
void backplate (juce::Graphics& g)
{
    g.fillAll (ui::kWindowBackground);
    // The plate covers the whole 920 x 738 window with radius 16 and the flag set false, unlike
    // the panels' 10 and true.
    ui::drawMetalPlate (g, { 0.0f, 0.0f, 920.0f, 738.0f }, 16.0f, false);
    ui::drawHeaderLogo (g, embeddedLogo(), { 20, 12, 87, 34 });
    // Panels leave 10-pixel gaps between columns: VAZAD A ends at 455 and VAZAD B starts at 465.
    // The bottom row ends at 730, 8 pixels above the window edge.
    panelWithScrews (g, { 10, 64, 900, 76 }, "PRESETS");
    panelWithScrews (g, { 10, 148, 445, 264 }, "VAZAD A");
    panelWithScrews (g, { 465, 148, 445, 264 }, "VAZAD B");
    panelWithScrews (g, { 10, 422, 283, 308 }, "TIMING");
    panelWithScrews (g, { 303, 422, 322, 308 }, "SCALE MORPH");
    panelWithScrews (g, { 635, 422, 275, 308 }, "OUTPUT");
    // The LED sits at y 29, the vertical centre of the logo box (12 + 34 / 2), and right of the
    // box's right edge at 107.
    ui::drawLed (g, { 140.0f, 29.0f }, 1.0f, ui::kGreen, 10.0f);
}

void recesses (juce::Graphics& g)
{
    // Five recesses of different sizes and corner radii, from 3 to 30, on one panel.
    panelBackdrop (g, { 0, 0, 330, 70 });
    ui::drawRecess (g, { 14.0f, 20.0f, 120.0f, 6.0f }, 3.0f);
    ui::drawRecess (g, { 150.0f, 14.0f, 38.0f, 18.0f }, 9.0f);
    ui::drawRecess (g, { 204.0f, 10.0f, 58.0f, 26.0f }, 4.0f);
    ui::drawRecess (g, { 14.0f, 44.0f, 300.0f, 16.0f }, 4.0f);
    ui::drawRecess (g, { 278.0f, 10.0f, 36.0f, 26.0f }, 30.0f);
}

void leds (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 200, 90 });
    const juce::Colour colours[] = { ui::kGreen, ui::kAmber, ui::kViolet, ui::kCyan };
    const float brightness[] = { 0.0f, 0.35f, 1.0f };
    // Columns are colours at x 30, 76, 122 and 168; rows are brightness 0, 0.35 and 1 at y 22, 46
    // and 70.
    for (int c = 0; c < 4; ++c)
        for (int b = 0; b < 3; ++b)
            ui::drawLed (g, { 30.0f + 46.0f * (float) c, 22.0f + 24.0f * (float) b }, brightness[b], colours[c], 10.0f);
}

void ledMeters (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 170, 150 });
    const float levels[] = { 0.0f, 0.3f, 0.76f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        // First set: four 12 x 42 meters in a row at x 14, 36, 58 and 80.
        ui::drawLedMeter (g, { 14.0f + 22.0f * (float) i, 14.0f, 12.0f, 42.0f }, levels[i]);
        // Second set: a 2 x 2 grid of 10 x 56 meters, with i / 2 picking the column and i % 2 the
        // row, so level 0.3 (i is 1) lands at x 104, y 78.
        ui::drawLedMeter (g, { 104.0f + 14.0f * (float) (i / 2), 14.0f + 64.0f * (float) (i % 2), 10.0f, 56.0f }, levels[i]);
    }
    // One wide 70 x 66 meter, under the first row.
    ui::drawLedMeter (g, { 14.0f, 70.0f, 70.0f, 66.0f }, 0.62f);
}

void lcdScreens (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 300, 250 });
    // Each pair is a screen tint and the large text shown on that screen.
    const std::pair<juce::Colour, const char*> tints[] = { { ui::kEmerald, "C4" }, { ui::kViolet, "A3" }, { ui::kCyan, "REST" } };
    for (int i = 0; i < 3; ++i)
    {
        // Screens are 68 tall and 76 apart, at y 14, 90 and 166; the last ends at 234, inside the
        // 250-pixel height.
        const juce::Rectangle<int> area (14, 14 + 76 * i, 272, 68);
        ui::drawLcdScreen (g, area.toFloat(), tints[i].first);
        g.setFont (ui::makeFont (28.0f, true));
        // The glow text uses the tint brightened by 0.35, in a 120-pixel box 16 pixels in from the
        // screen's left edge.
        ui::drawGlowText (g, tints[i].second, area.withTrimmedLeft (16).withWidth (120), juce::Justification::centredLeft,
                          tints[i].first.brighter (0.35f), 6);
        g.setFont (ui::makeFont (10.0f, true));
        g.setColour (tints[i].first.withAlpha (0.7f));
        g.drawText ("VEL 96  BAR 3.2", area.reduced (14, 10), juce::Justification::bottomRight, true);
        // Scanlines are drawn last so they lie over both lines of text.
        ui::drawLcdScanlines (g, area.toFloat());
    }
}

void glowPaths (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 260, 110 });
    juce::Path wave;
    wave.startNewSubPath (20.0f, 80.0f);
    wave.cubicTo (70.0f, 80.0f, 80.0f, 25.0f, 130.0f, 25.0f);
    juce::Path outline;
    // The open curve is turned into a 3-pixel stroked outline with rounded ends, so the same
    // glow-then-fill steps serve both it and the closed pill.
    juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, wave);
    // Glow first, then the solid fill on top of it, for both shapes.
    ui::drawGlowPath (g, outline, ui::kAmber.withAlpha (0.8f), 8);
    g.setColour (ui::kAmber);
    g.fillPath (outline);

    juce::Path pill;
    // Radius 14 is half the 28-pixel height, so the rectangle's ends are semicircles.
    pill.addRoundedRectangle (160.0f, 40.0f, 80.0f, 28.0f, 14.0f);
    ui::drawGlowPath (g, pill, ui::kCyan.withAlpha (0.6f), 12);
    g.setColour (ui::kCyan);
    g.fillPath (pill);
}

void textWithShadow (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 240, 60 });
    g.setFont (ui::makeFont (14.0f, true));
    ui::drawTextWithShadow (g, "Built-in sound", { 14, 8, 212, 20 }, juce::Justification::centredLeft, juce::Colour (0xffaeb2c0));
    g.setFont (ui::makeFont (18.0f, true));
    ui::drawGlowText (g, "Glow text", { 14, 30, 212, 24 }, juce::Justification::centredLeft, ui::kEmerald, 4);
}

// The symbols the embedded symbol face draws beside Space Grotesk's letters and arrows, at label
// sizes and large over guides at the baseline, the capital height and Space Grotesk's arrow axis.
void symbols (juce::Graphics& g)
{
    panelBackdrop (g, { 0, 0, 420, 190 });
    const juce::String lines[] = { juce::CharPointer_UTF8 ("\xe2\x8b\xaf   A \xe2\x86\x92 B \xe2\x86\xbb   A \xe2\x87\x84 B"),
                                   juce::CharPointer_UTF8 ("Soft \xe2\x86\x94 Loud   AUTO-SWEEP \xe2\x86\x92") };
    g.setColour (ui::kTextLight);
    int y = 10;
    // Each line is drawn at both label heights, giving four rows 20 pixels apart from y 10 to 70.
    for (float height : { 13.0f, 16.5f })
        for (const auto& line : lines)
        {
            g.setFont (ui::makeFont (height));
            g.drawText (line, 14, y, 392, 20, juce::Justification::centredLeft, false);
            y += 20;
        }

    const auto large = ui::makeFont (64.0f);
    const juce::String sample (juce::CharPointer_UTF8 ("H\xe2\x86\x92\xe2\x86\xbb\xe2\x87\x84\xe2\x8b\xafx-"));
    // The large sample is 64 high with its baseline at 176; width is its measured width and sets
    // how far the guides reach.
    const float baseline = 176.0f, left = 14.0f, width = ui::getStringWidth (large, sample);
    // Lays one character out on the shared baseline, turns its glyph into a path, and returns
    // either the path's top (when top is true) or its vertical centre.
    auto guide = [&] (const juce::String& character, bool top) {
        juce::Path path;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (large, character, 0.0f, baseline);
        glyphs.createPath (path);
        const auto bounds = path.getBounds();
        return top ? bounds.getY() : bounds.getCentreY();
    };
    g.setColour (ui::kCyan.withAlpha (0.5f));
    // Each guide is rounded to a whole pixel row and spans the sample's measured width from x 14.
    for (float guideY : { baseline, guide ("H", true), guide (juce::CharPointer_UTF8 ("\xe2\x86\x92"), false) })
        g.drawHorizontalLine (juce::roundToInt (guideY), left, left + width);
    g.setColour (ui::kTextLight);
    g.setFont (large);
    // drawSingleLineText takes y as the baseline, so the glyphs sit on the baseline guide drawn
    // above.
    g.drawSingleLineText (sample, (int) left, (int) baseline);
}

// The four styles of the one typeface at the editor's text heights, symbols from the fallback face included.
void typeStyles (juce::Graphics& g)
{
    // Twelve rows, four styles at each of three heights; each row advances height + 6, so y ends
    // at 8 + 4 * (17 + 21 + 26) = 264, within 272.
    panelBackdrop (g, { 0, 0, 520, 272 });
    const juce::String sample (juce::CharPointer_UTF8 ("rest 1/8  BAR 2  A \xe2\x87\x84 B \xe2\x8b\xaf"));
    struct Style { const char* name; bool bold, italic; };
    const Style styles[] = { { "regular", false, false }, { "bold", true, false }, { "italic", false, true }, { "bold italic", true, true } };
    int y = 8;
    for (float height : { 11.0f, 15.0f, 20.0f })
        for (const auto& style : styles)
        {
            // makeFont takes only height and bold, so italic is added below with italicised.
            auto font = ui::makeFont (height, style.bold);
            g.setColour (ui::kTextMuted);
            g.setFont (ui::makeFont (10.0f));
            // The row label is always 10-point muted text, with the height printed with no
            // decimals, as in bold 15. Its box is height + 4 tall, the same as the sample beside
            // it.
            g.drawText (style.name + juce::String (" ") + juce::String (height, 0), 12, y, 80, (int) height + 4, juce::Justification::centredLeft, false);
            g.setColour (ui::kTextLight);
            g.setFont (style.italic ? font.italicised() : font);
            g.drawText (sample, 96, y, 412, (int) height + 4, juce::Justification::centredLeft, false);
            y += (int) height + 6;
        }
}

// Stock controls, on a panel.
std::unique_ptr<juce::Component> textButtons()
{
    auto sheet = std::make_unique<Sheet> (472, 110);
    // Adds a button to the sheet with its toggle state set quietly and returns it, so a colour or
    // property can be chained on.
    auto add = [&] (const juce::String& text, juce::Rectangle<int> bounds, bool on) -> juce::TextButton& {
        auto& b = sheet->add (std::make_unique<juce::TextButton> (text), bounds);
        b.setToggleState (on, juce::dontSendNotification);
        return b;
    };
    add ("Freeze", { 14, 14, 80, 26 }, false);
    add ("Panic", { 102, 14, 72, 26 }, false).setColour (juce::TextButton::textColourOffId, ui::kRed);
    add ("...", { 182, 14, 28, 26 }, false);
    add ("Save", { 218, 14, 54, 26 }, false).setColour (juce::TextButton::textColourOffId, ui::kTextMuted);
    add ("Load", { 280, 14, 54, 26 }, false).setColour (juce::TextButton::textColourOffId, ui::kTextMuted);
    add ("Deep Drift", { 14, 48, 137, 26 }, false);
    add ("Glass Rain", { 159, 48, 137, 26 }, true).setColour (juce::TextButton::buttonOnColourId, ui::kTextLight);
    add ("Emerald on", { 304, 48, 137, 26 }, true);
    // The lit amount and the font size are given only as component properties under the ui keys,
    // not through toggle state or colours.
    add ("Half lit", { 14, 80, 137, 26 }, false).getProperties().set (ui::kLitAmountProperty, 0.5);
    add ("font size 16", { 159, 80, 137, 26 }, false).getProperties().set (ui::kFontSizeProperty, 16.0);
    return sheet;
}

std::unique_ptr<juce::Component> toggleButtons()
{
    auto sheet = std::make_unique<Sheet> (360, 70);
    const std::tuple<const char*, double, juce::Rectangle<int>> toggles[] = {
        { "Off", 0.0, { 8, 8, 160, 26 } }, { "On", 1.0, { 180, 8, 160, 26 } },
        { "Half way", 0.5, { 8, 38, 160, 26 } }, { "Built-in sound", 1.0, { 180, 38, 170, 26 } },
    };
    // Each toggle has a text, a lit amount stored as a component property, and bounds; the toggle
    // state itself is left at its default.
    for (const auto& [text, lit, bounds] : toggles)
        sheet->add (std::make_unique<juce::ToggleButton> (text), bounds).getProperties().set (ui::kLitAmountProperty, lit);
    return sheet;
}

std::unique_ptr<juce::Slider> slider (juce::Slider::SliderStyle style, double minimum, double maximum, double value)
{
    auto s = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
    // The range is set before the value because a new Slider's range is 0 to 10 and setValue
    // clamps to it; otherwise the tempo readout's 120 would end up at 10.
    s->setRange (minimum, maximum);
    s->setValue (value, juce::dontSendNotification);
    return s;
}

std::unique_ptr<juce::Component> barSliders()
{
    auto sheet = std::make_unique<Sheet> (240, 80);
    sheet->add (slider (juce::Slider::LinearHorizontal, 0.0, 1.0, 0.6), { 12, 8, 216, 24 });
    auto& tinted = sheet->add (slider (juce::Slider::LinearBar, 0.0, 1.0, 0.3), { 12, 44, 216, 24 });
    // The track tint is violet with partial alpha, set on the bar slider only.
    tinted.setColour (juce::Slider::trackColourId, ui::kViolet.withAlpha ((juce::uint8) 0x8c));
    return sheet;
}

std::unique_ptr<juce::Component> rotarySliders()
{
    auto sheet = std::make_unique<Sheet> (330, 90);
    const std::tuple<juce::Rectangle<int>, juce::Colour, double, double, double> knobs[] = {
        { { 12, 14, 58, 58 }, ui::kViolet, 0.0, 10.0, 3.0 },  { { 78, 14, 58, 58 }, ui::kCyan, 0.0, 127.0, 100.0 },
        { { 144, 12, 62, 62 }, juce::Colour (0xe6e8e8f0), 0.0, 8.0, 5.0 }, { { 214, 18, 50, 50 }, ui::kAmber, 1.0, 64.0, 16.0 },
        { { 272, 20, 46, 46 }, ui::kEmerald.withAlpha ((juce::uint8) 0xd9), -24.0, 24.0, 7.0 },
    };
    // Every knob's centre lands on y 43: 14 + 58 / 2, 12 + 62 / 2, 18 + 50 / 2 and 20 + 46 / 2 all
    // give 43.
    for (const auto& [bounds, colour, minimum, maximum, value] : knobs)
        sheet->add (slider (juce::Slider::RotaryHorizontalVerticalDrag, minimum, maximum, value), bounds)
            .setColour (juce::Slider::rotarySliderFillColourId, colour);
    return sheet;
}

std::unique_ptr<juce::Component> tempoReadouts()
{
    // Window backdrop: no plate is drawn behind these readouts.
    auto sheet = std::make_unique<Sheet> (260, 50, Sheet::Backdrop::window);
    auto add = [&] (juce::Rectangle<int> bounds, bool enabled) {
        auto& s = sheet->add (slider (juce::Slider::LinearBar, 40.0, 300.0, 120.0), bounds);
        // Both readouts carry ui::kBpmComponentId as their component ID.
        s.setComponentID (ui::kBpmComponentId);
        s.setColour (juce::Slider::textBoxOutlineColourId, ui::kControlOutline);
        // With this suffix and no decimals, the value 120 gives the text 120 BPM.
        s.setTextValueSuffix (" BPM");
        s.setNumDecimalPlacesToDisplay (0);
        s.setEnabled (enabled);
        // The disabled readout is also drawn at 40 percent alpha.
        s.setAlpha (enabled ? 1.0f : 0.4f);
    };
    add ({ 12, 10, 108, 30 }, true);
    add ({ 140, 10, 108, 30 }, false);
    return sheet;
}

std::unique_ptr<juce::Component> comboBoxes()
{
    auto sheet = std::make_unique<Sheet> (250, 50);
    auto add = [&] (juce::Rectangle<int> bounds, juce::StringArray items) {
        auto& box = sheet->add (std::make_unique<juce::ComboBox>(), bounds);
        // Item IDs start at 1 because JUCE uses 0 for no selection, so setSelectedId (1) picks the
        // first item.
        box.addItemList (items, 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setColour (juce::ComboBox::textColourId, ui::kTextLight);
    };
    add ({ 12, 12, 58, 26 }, { "C#", "D" });
    add ({ 82, 12, 156, 26 }, { "Built-in: Piano" });
    return sheet;
}

std::unique_ptr<juce::Component> labels()
{
    auto sheet = std::make_unique<Sheet> (240, 40);
    int x = 12;
    for (auto text : { "C3", "100 %", "1/16" })
    {
        // Empty component name and the given text. The labels are 68 wide at x 12, 86 and 160, and
        // the last ends at 228.
        auto& label = sheet->add (std::make_unique<juce::Label> (juce::String(), text), { x, 11, 68, 18 });
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, ui::kTextLight);
        x += 74;
    }
    return sheet;
}

// A pop-up menu as JUCE lays it out: background, section headers and items.
void popupMenu (juce::Graphics& g)
{
    // Draws the pieces straight through the look and feel, in the order a menu would, without a
    // real PopupMenu.
    auto& look = ui::getHardwareLookAndFeel();
    constexpr int width = 240;
    look.drawPopupMenuBackground (g, width, 300);
    int y = 4;
    auto item = [&] (const juce::String& text, bool ticked, bool highlighted) {
        int idealWidth = 0, idealHeight = 0;
        // Passing -1 as the standard item height leaves the ideal height to the look; only
        // idealHeight is used to place and advance each item.
        look.getIdealPopupMenuItemSize (text, false, -1, idealWidth, idealHeight);
        // Arguments after the area: not a separator, active, highlighted, ticked, no submenu, the
        // text, no shortcut, no icon and no text colour override.
        look.drawPopupMenuItem (g, { 0, y, width, idealHeight }, false, true, highlighted, ticked, false, text, {}, nullptr, nullptr);
        y += idealHeight;
    };
    auto header = [&] (const juce::String& text) {
        // Section headers take a fixed 26 pixels.
        look.drawPopupMenuSectionHeader (g, { 0, y, width, 26 }, text);
        y += 26;
    };
    header ("Synth");
    item ("Built-in: Synth", true, false);
    item ("Built-in: Saw", false, true);
    item ("Built-in: Sine", false, false);
    header ("Instrument");
    item ("Built-in: Piano", false, false);
    item ("Built-in: Strings", false, false);
    header ("MIDI output");
    item ("Virtual MIDI port", false, false);
}

void tooltip (juce::Graphics& g)
{
    // Drawn at the entry's own 270 x 26 size.
    ui::getHardwareLookAndFeel().drawTooltip (g, "Bounce: back and forth between A and B", 270, 26);
}

// The order here is the order in which these entries enter the registry and the index. Plain paint
// functions go through gallery::painting, while component builders are given directly with their
// names.
const gallery::Registration lookEntries {
    gallery::painting ("look/knobs", 470, 100, knobs),
    gallery::painting ("look/hardware-keys", 314, 188, hardwareKeys),
    gallery::painting ("look/backplate-and-panels", 920, 738, backplate),
    gallery::painting ("look/header-logo", 130, 58, [] (juce::Graphics& g) {
        // Uses the same plate and logo box as the backplate, so this entry shows the backplate's
        // top-left corner on its own at 130 x 58.
        ui::drawMetalPlate (g, { 0.0f, 0.0f, 130.0f, 58.0f }, 16.0f, false);
        ui::drawHeaderLogo (g, embeddedLogo(), { 20, 12, 87, 34 });
    }),
    gallery::painting ("look/recesses", 330, 70, recesses),
    gallery::painting ("look/leds", 200, 90, leds),
    gallery::painting ("look/led-meters", 170, 150, ledMeters),
    gallery::painting ("look/lcd-screens", 300, 250, lcdScreens),
    gallery::painting ("look/glow-paths", 260, 110, glowPaths),
    gallery::painting ("look/text-with-shadow-and-glow", 240, 60, textWithShadow),
    gallery::painting ("look/symbols", 420, 190, symbols),
    gallery::painting ("look/type-styles", 520, 272, typeStyles),
    { "look/button-glow", [] {
         auto sheet = std::make_unique<Sheet> (330, 60);
         auto& button = sheet->add (std::make_unique<juce::TextButton> ("Auto-sweep"), { 16, 16, 298, 28 });
         button.setColour (juce::TextButton::buttonOnColourId, ui::kAmber);
         button.setToggleState (true, juce::dontSendNotification);
         // The glow goes through paintOver, so it lies under the button. The captured reference
         // stays valid because the sheet owns the button for as long as the sheet lives.
         sheet->paintOver = [&button] (juce::Graphics& g) { ui::drawButtonGlow (g, button, ui::kAmber, 1.0f, 4.0f); };
         return std::unique_ptr<juce::Component> (std::move (sheet));
     } },
    { "look/stock/text-buttons", textButtons },
    { "look/stock/toggle-buttons", toggleButtons },
    { "look/stock/bar-sliders", barSliders },
    { "look/stock/rotary-sliders", rotarySliders },
    { "look/stock/tempo-readout", tempoReadouts },
    { "look/stock/combo-boxes", comboBoxes },
    { "look/stock/labels", labels },
    gallery::painting ("look/stock/popup-menu", 240, 256, popupMenu),
    gallery::painting ("look/stock/tooltip", 270, 26, tooltip),
};
} // namespace
