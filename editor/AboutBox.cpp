/*
 * Builds the About dialog: showAboutDialog launches an asynchronous dialog whose owned content is
 * an AboutComponent, holding a logo image and a read-only, scrolling text editor filled with the
 * help text. The help text is assembled from the product title and version on the first call and
 * kept in a function-local static, so later calls return the same string. The component paints a
 * vertical gradient, the logo and a thin coloured separator, and puts the text below them. The
 * logo and text rectangles come from two free functions, so paint and resized use the same
 * geometry that callers see.
 */
#include "editor/AboutBox.h"

#include "engine/ProductInfo.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"

namespace ui
{
namespace
{
constexpr int aboutWidth = 820;
constexpr int aboutHeight = 760;

struct AboutComponent : public juce::Component
{
    explicit AboutComponent (float fontHeight)
    {
        // An invalid image is tolerated, because paint only draws the logo when it is valid.
        logo = logoImage();

        text.setMultiLine (true, true);
        text.setReadOnly (true);
        text.setCaretVisible (false);
        text.setScrollbarsShown (true);
        // Zero alpha on the background and outline lets the component's own gradient show through
        // the editor.
        text.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        text.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
        text.setColour (juce::TextEditor::textColourId, kTextLight);
        text.setFont (makeFont (fontHeight));
        text.setText (getAboutHelpText(), false);

        addAndMakeVisible (text);
        // Going from zero size to 820 x 760 triggers resized, which is what first gives the text
        // editor its bounds.
        setSize (aboutWidth, aboutHeight);
    }

    ~AboutComponent() override = default;

    void paint (juce::Graphics& g) override
    {
        const auto width = (float) getWidth();

        // Both points sit at x 0, so the gradient runs top to bottom, from a slightly brightened
        // surface colour to the window background.
        g.setGradientFill (juce::ColourGradient (kDarkSurface.brighter (0.08f), 0.0f, 0.0f,
                                                 kWindowBackground, 0.0f, (float) getHeight(), false));
        g.fillAll();

        if (logo.isValid())
            g.drawImage (logo, getAboutLogoArea (getWidth()), juce::RectanglePlacement::centred);

        // Both colours are at half alpha and the gradient runs horizontally between the
        // separator's two ends.
        g.setGradientFill (juce::ColourGradient (kViolet.withAlpha ((juce::uint8) 0x80), 40.0f, 0.0f,
                                                 kCyan.withAlpha ((juce::uint8) 0x80), width - 40.0f, 0.0f, false));
        // A 1-pixel line at y 74 lies between the logo (y 16 to 64) and the text (from y 96); at
        // width 820 it spans x 40 to 780.
        g.fillRect (juce::Rectangle<float> (40.0f, 74.0f, width - 80.0f, 1.0f));
    }

    void resized() override
    {
        text.setBounds (getAboutTextArea (getWidth(), getHeight()));
    }

    juce::Image logo;
    juce::TextEditor text;
};

juce::String buildHelpText()
{
    return juce::String (product::displayTitle) + ", version " + product::version + "\n"
        "\n"
        "\n"
        "HOW TO USE\n"
        "\n"
        "Quor generates MIDI notes / basic sounds - choose under OUTPUT.\n"
        "If a MIDI device is not listed, make sure it is properly connected and switched on, "
        "then open the OUTPUT menu again.\n"
        "\n"
        "DAW MIDI ROUTING\n"
        "\n"
        "1. Load Quor on a MIDI track.\n"
        "2. Create a second MIDI track with any instrument.\n"
        "3. Route that track's MIDI input from Quor's track.\n"
        "   Ableton Live: set MIDI From to Quor's track and pick Quor in the chooser below it. "
        "Use the VST3 - Live cannot route MIDI from AU plug-ins.\n"
        "   Logic / GarageBand: use the AU with OUT set to Internal Synth.\n"
        "4. Arm the instrument track and press Play. Quor follows the host transport, "
        "and the notes come from Vazad A.\n"
        "5. Pick a preset, or set up both scales and morph with the bar or with AUTO-SWEEP.\n"
        "\n"
        "Hearing nothing? Check that the instrument track is armed and that the dot in the header "
        "says playing.\n"
        "\n"
        "THE IDEA\n"
        "\n"
        "Quor explores the relation between an improvising human player and a machine that "
        "drifts at random from a diatonic scale to complete dodecaphony over time - which is what "
        "the last factory preset does. Play along, answer it, fight it. Whatever you make of it, "
        "I hope it serves your own musical ideas.\n"
        "\n"
        "GET IN TOUCH\n"
        "\n"
        "Feedback, ideas and the music you make with Quor are always welcome.\n"
        "Mail: hello@quor.invalid\n"
        "Web: https://quor.invalid\n"
        "\n"
        "Built with JUCE. Typeface: Space Grotesk (SIL Open Font License 1.1). Piano: the "
        "\"Splendid Grand\" of the MuseScore General SoundFont (MIT licence). "
        "To check for a newer version, open the menu in the top-right corner.";
}
} // namespace

const juce::String& getAboutHelpText()
{
    // Initialised once, on the first call, in a thread-safe way; the returned reference stays
    // valid until exit.
    static const juce::String text = buildHelpText();
    return text;
}

std::unique_ptr<juce::Component> createAboutComponent (float fontHeight)
{
    return std::make_unique<AboutComponent> (fontHeight);
}

juce::Rectangle<float> getAboutLogoArea (int width)
{
    // A 124 x 48 area centred horizontally: at width 820 it starts at x 348.
    return { (float) width * 0.5f - 62.0f, 16.0f, 124.0f, 48.0f };
}

juce::Rectangle<int> getAboutTextArea (int width, int height)
{
    // 18-pixel side margins, top 96, bottom margin 10: 820 x 760 gives {18, 96, 784, 654}. jmax
    // keeps the sizes from going negative.
    return { 18, 96, juce::jmax (0, width - 36), juce::jmax (0, height - 106) };
}

void showAboutDialog (const juce::String& title, float fontHeight)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    // release hands the component to the options, which own it from then on.
    options.content.setOwned (createAboutComponent (fontHeight).release());
    options.dialogBackgroundColour = kDarkSurface;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}
} // namespace ui
