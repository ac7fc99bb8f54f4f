// Gallery entries for the widget kit: every widget in its main states, bound to a real processor, at
// the sizes the editor's layout gives it.
#include "editor/EditorLayout.h"
#include "engine/QuorAudioProcessor.h"
#include "gallery/Gallery.h"
#include "support/ProcessorFixture.h"
#include "ui/AnimatedButton.h"
#include "ui/CurveSelector.h"
#include "ui/DrawingHelpers.h"
#include "ui/MorphBar.h"
#include "ui/OutputPanel.h"
#include "ui/PianoKeyboard.h"
#include "ui/RestSelector.h"
#include "ui/SegmentedSelector.h"
#include "ui/TransportButton.h"

namespace
{
using gallery::Sheet;

const editor::EditorLayout& layout()
{
    // Computed once at the 920 x 738 window size and shared by every entry, so widgets get the
    // rectangles the editor's layout gives them.
    static const auto standard = editor::computeEditorLayout (920, 738, true, 10);
    return standard;
}

// Keeps a layout rectangle's size but moves it to x, y inside a bench or sheet.
juce::Rectangle<int> sized (juce::Rectangle<int> r, int x, int y) { return r.withPosition (x, y); }

// A processor and the widgets bound to it, over no backdrop of its own (it sits on a sheet). The
// widgets are destroyed first, so they never outlive their processor.
class Bench : public juce::Component
{
public:
    Bench (int width, int height, juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
    {
        // Each bench makes its own processor, so parameter values and live fields set on one bench
        // never show on another.
        processor = makeProcessor (type);
        setSize (width, height);
    }

    // Widgets are removed in the destructor body, while the processor member and the Bench itself
    // are both still whole.
    ~Bench() override { widgets.clear(); }

    template <typename WidgetType>
    WidgetType& add (std::unique_ptr<WidgetType> widget, juce::Rectangle<int> bounds)
    {
        auto& ref = *widget;
        widget->setBounds (bounds);
        addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
        return ref;
    }

    // Callers build the IDs, such as aRoot or bNote11.
    void set (const juce::String& id, float value) { setParameterValue (*processor, id, value); }

    // Returns nullptr when the value tree state holds no parameter with that ID.
    juce::RangedAudioParameter* parameter (const juce::String& id) { return processor->valueTreeState.getParameter (id); }

    // Captions are only stored here and drawn in paint, under the widgets, which JUCE paints after
    // their parent.
    void caption (const juce::String& text, juce::Rectangle<int> area) { captions.push_back ({ text, area }); }

    void paint (juce::Graphics& g) override
    {
        g.setColour (ui::kTextMuted);
        g.setFont (ui::makeFont (10.0f, true));
        for (const auto& [text, area] : captions)
            g.drawText (text, area, juce::Justification::centredLeft, true);
    }

    std::unique_ptr<QuorAudioProcessor> processor;

private:
    std::vector<std::unique_ptr<juce::Component>> widgets;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};

// One bench on a panel sheet, with a margin.
std::unique_ptr<juce::Component> onSheet (std::unique_ptr<Bench> bench)
{
    // The sheet adds 14 pixels on each side and 10 above and below: a 100 x 50 bench gets a 128 x
    // 70 sheet, with the bench at 14, 10.
    auto sheet = std::make_unique<Sheet> (bench->getWidth() + 28, bench->getHeight() + 20);
    const auto bounds = bench->getBounds().withPosition (14, 10);
    sheet->add (std::move (bench), bounds);
    return sheet;
}

// Widgets that show live values read them from their processor, so every state has its own.
std::unique_ptr<juce::Component> keyboardStates()
{
    const auto kb = layout().scaleA.keyboard;
    struct State
    {
        const char* text;
        int root;
        std::vector<int> on;
        int side, soundingIndex, velocity;
        juce::Colour colour;
    };
    // Each state gives the caption, root, the scale notes that are on, the side (0 for A, 1 for
    // B), the sounding index or -1, the velocity and the accent.
    const State states[] = {
        { "A: root C, E sounding (v100)", 0, { 0, 3, 4, 7, 9 }, 0, 4, 100, ui::kViolet },
        { "B: root C#, C# sounding (v127)", 1, { 0, 2, 5, 7, 11 }, 1, 0, 127, ui::kCyan },
        { "A: root B, A# sounding, toggle off (v30)", 11, { 0, 1, 5, 8 }, 0, 11, 30, ui::kViolet },
        { "B: root F#, nothing sounding", 6, {}, 1, -1, 0, ui::kCyan },
    };

    // Two keyboards per row with 14-pixel margins and gap (14 + w + 14 + w + 14), and two rows,
    // each h + 22 tall.
    auto outer = std::make_unique<Sheet> (kb.getWidth() * 2 + 42, (kb.getHeight() + 22) * 2 + 18);

    for (int s = 0; s < 4; ++s)
    {
        const auto& st = states[s];
        const auto x = 14 + (s % 2) * (kb.getWidth() + 14);
        // s % 2 picks the column and s / 2 the row; the bench is placed 6 pixels lower than y.
        const auto y = 4 + (s / 2) * (kb.getHeight() + 22);
        auto bench = std::make_unique<Bench> (kb.getWidth(), kb.getHeight() + 18);
        auto& b = *bench;
        const char prefix = st.side == 0 ? 'a' : 'b';

        // Parameter IDs join the side prefix to the name, such as aRoot and aNote0 to aNote11; a
        // note is 1 when its index is in the state's list, else 0.
        b.set (juce::String::charToString (prefix) + "Root", (float) st.root);
        for (int i = 0; i < 12; ++i)
            b.set (juce::String::charToString (prefix) + "Note" + juce::String (i),
                   std::find (st.on.begin(), st.on.end(), i) != st.on.end() ? 1.0f : 0.0f);

        // Live playback fields are written straight to the processor; any sounding index sets note
        // 60, and -1 sets none.
        b.processor->soundingNote = st.soundingIndex >= 0 ? 60 : -1;
        b.processor->lastNoteScale = st.side;
        b.processor->lastNoteIndex = st.soundingIndex;
        b.processor->lastVelocity = st.velocity;

        b.caption (st.text, { 0, 0, kb.getWidth(), 14 });
        // The keyboard starts at y 18, under the 14-pixel caption.
        b.add (std::make_unique<ui::PianoKeyboard> (*b.processor, prefix, st.side, st.colour), sized (kb, 0, 18));
        outer->add (std::move (bench), { x, y + 6, kb.getWidth(), kb.getHeight() + 18 });
    }

    return outer;
}

std::unique_ptr<juce::Component> restStrips()
{
    const auto rs = layout().scaleA.restSelector;
    auto outer = std::make_unique<Sheet> (rs.getWidth() + 28, (rs.getHeight() + 20) * 3 + 10);

    struct State
    {
        const char* text;
        int side;
        std::vector<int> on;
        int running;
    };
    const State states[] = { { "A: 1/4 and 1/8 on, none running", 0, { 3, 4 }, -1 },
                             { "B: 1/2 on, 1/16 running (toggle off)", 1, { 2 }, 5 },
                             { "A: all on, 1/8 running", 0, { 0, 1, 2, 3, 4, 5 }, 4 } };

    for (int s = 0; s < 3; ++s)
    {
        const auto& st = states[s];
        auto bench = std::make_unique<Bench> (rs.getWidth(), rs.getHeight() + 16);
        auto& b = *bench;
        const char prefix = st.side == 0 ? 'a' : 'b';

        // Six rest parameters per side, Rest0 to Rest5, each set on when listed.
        for (int j = 0; j < 6; ++j)
            b.set (juce::String::charToString (prefix) + "Rest" + juce::String (j),
                   std::find (st.on.begin(), st.on.end(), j) != st.on.end() ? 1.0f : 0.0f);
        // The running rest and its side are written straight to the processor; -1 runs none.
        b.processor->currentRest = st.running;
        b.processor->currentRestScale = st.side;

        b.caption (st.text, { 0, 0, rs.getWidth(), 14 });
        b.add (std::make_unique<ui::RestSelector> (*b.processor, prefix, st.side, st.side == 0 ? ui::kViolet : ui::kCyan),
                      sized (rs, 0, 16));
        // Strips stack rs height + 20 apart, starting at y 6.
        outer->add (std::move (bench), { 14, 6 + s * (rs.getHeight() + 20), rs.getWidth(), rs.getHeight() + 16 });
    }

    return outer;
}

std::unique_ptr<juce::Component> segmentedSelectors()
{
    const auto& l = layout();
    const auto durMode = l.morphDurModeSelector;
    const auto intervalMode = l.intervalModeSelector;
    // Width is the wider horizontal selector, a 20 gap, and two vertical columns with a 12 gap
    // between them (20 + 12 = 32). Height is the taller of the vertical column with its caption
    // and the three captioned rows.
    auto bench = std::make_unique<Bench> (juce::jmax (durMode.getWidth(), l.morphModeSelector.getWidth()) + intervalMode.getWidth() * 2 + 32,
                                          juce::jmax (intervalMode.getHeight() + 20, durMode.getHeight() * 3 + 64));
    auto& b = *bench;

    // Parameter values are set before the selectors are made, so each selector is built over a
    // chosen value.
    b.set ("morphDurMode", 1.0f);
    b.set ("morphMode", 2.0f);
    b.set ("intervalMode", 2.0f);

    const juce::StringArray timing { "Sync", "Free", "Random" };
    const juce::StringArray morphModes { "One-Shot", "Loop", "Bounce" };

    int y = 0;
    // Each row is a caption at y, with its selector 16 pixels below it.
    b.caption ("amber (auto-sweep on)", { 0, y, 200, 14 });
    b.add (std::make_unique<ui::SegmentedSelector> (b.parameter ("morphDurMode"), juce::StringArray { "Sync", "Free" }, ui::kAmber,
                                                           juce::StringArray()),
                  sized (durMode, 0, y + 16));
    y += durMode.getHeight() + 24;
    b.caption ("inactive accent: lit, no glow", { 0, y, 240, 14 });
    b.add (std::make_unique<ui::SegmentedSelector> (b.parameter ("morphMode"), morphModes, ui::kInactiveAccent, juce::StringArray()),
                  sized (l.morphModeSelector, 0, y + 16));
    y += durMode.getHeight() + 24;
    b.caption ("light (tempo source)", { 0, y, 200, 14 });
    b.add (std::make_unique<ui::SegmentedSelector> (b.parameter ("tempoSource"), juce::StringArray { "Host", "Free-Run" }, ui::kTextLight,
                                                           juce::StringArray()),
                  sized (l.tempoSourceSelector, 0, y + 16));

    const auto x = juce::jmax (durMode.getWidth(), l.morphModeSelector.getWidth()) + 20;
    b.caption ("vertical", { x, 0, 100, 14 });
    auto& vertical = b.add (std::make_unique<ui::SegmentedSelector> (b.parameter ("intervalMode"), timing, ui::kTextLight, juce::StringArray()),
                                   sized (intervalMode, x, 16));
    // Vertical orientation is set after construction.
    vertical.setVertical();

    b.caption ("disabled", { x + intervalMode.getWidth() + 12, 0, 100, 14 });
    // Shares the interval column's size and labels, is bound to lengthMode, and is then disabled.
    auto& disabled = b.add (std::make_unique<ui::SegmentedSelector> (b.parameter ("lengthMode"), timing, ui::kTextLight, juce::StringArray()),
                                   sized (intervalMode, x + intervalMode.getWidth() + 12, 16));
    disabled.setVertical();
    disabled.setEnabled (false);
    return onSheet (std::move (bench));
}

std::unique_ptr<juce::Component> curveSelectors()
{
    const auto cs = layout().curveSelector;
    auto bench = std::make_unique<Bench> (cs.getWidth(), cs.getHeight() * 2 + 42);
    auto& b = *bench;
    // Both selectors bind the same morphCurve parameter, so they hold one value and differ only in
    // accent.
    b.set ("morphCurve", 2.0f);

    b.caption ("amber (auto-sweep on), S-Curve selected", { 0, 0, cs.getWidth(), 14 });
    b.add (std::make_unique<ui::CurveSelector> (b.parameter ("morphCurve"), ui::kAmber), sized (cs, 0, 16));
    b.caption ("inactive accent (auto-sweep off)", { 0, cs.getHeight() + 24, cs.getWidth(), 14 });
    // The second selector sits below the first: its caption is at h + 24 and the selector 16 under
    // that.
    b.add (std::make_unique<ui::CurveSelector> (b.parameter ("morphCurve"), ui::kInactiveAccent), sized (cs, 0, cs.getHeight() + 40));
    return onSheet (std::move (bench));
}

std::unique_ptr<juce::Component> morphBars()
{
    const auto mb = layout().morphBar;
    struct State
    {
        const char* text;
        float morph;
        bool sweep;
        double live;
    };
    // morphPos values are percentages. The last state turns autoSweep on and writes a live
    // position that differs from morphPos.
    const State states[] = { { "0 %", 0.0f, false, 0.0 },
                             { "37.5 %", 37.5f, false, 0.0 },
                             { "100 %", 100.0f, false, 0.0 },
                             { "auto-sweep on: live position 81.2 % (morphPos 20 %)", 20.0f, true, 81.2 } };

    auto outer = std::make_unique<Sheet> (mb.getWidth() + 28, (mb.getHeight() + 20) * 4 + 10);

    for (int s = 0; s < 4; ++s)
    {
        const auto& st = states[s];
        auto bench = std::make_unique<Bench> (mb.getWidth(), mb.getHeight() + 16);
        auto& b = *bench;
        b.set ("morphPos", st.morph);
        b.set ("autoSweep", st.sweep ? 1.0f : 0.0f);
        // Written straight to the processor, not through a parameter.
        b.processor->liveMorphPercent = st.live;

        b.caption (st.text, { 0, 0, mb.getWidth(), 14 });
        b.add (std::make_unique<ui::MorphBar> (*b.processor), sized (mb, 0, 16));
        // Bars stack mb height + 20 apart, starting at y 6.
        outer->add (std::move (bench), { 14, 6 + s * (mb.getHeight() + 20), mb.getWidth(), mb.getHeight() + 16 });
    }

    return outer;
}

std::unique_ptr<juce::Component> buttons()
{
    const auto& l = layout();
    const auto tb = l.transportButton;
    const auto ab = l.autoSweepButton;
    const auto column = juce::jmax (tb.getWidth(), ab.getWidth());
    auto sheet = std::make_unique<Sheet> (column * 2 + 42, 14 + 22 + (ab.getHeight() + 8) * 3 + 14);

    struct Transport
    {
        bool playing, over;
    };
    // Stopped, stopped and hovered, and playing.
    const Transport transports[] = { { false, false }, { false, true }, { true, false } };

    for (int i = 0; i < 3; ++i)
    {
        auto button = std::make_unique<ui::TransportButton> ("transport");
        button->setClickingTogglesState (true);
        button->setToggleState (transports[i].playing, juce::dontSendNotification);
        // setState sets the hover state without any mouse.
        if (transports[i].over)
            button->setState (juce::Button::buttonOver);
        // Rows are the taller of the two button heights plus 8 apart, starting at y 30, below the
        // column captions at y 10.
        sheet->add (std::move (button), sized (tb, 14, 30 + i * (juce::jmax (tb.getHeight(), ab.getHeight()) + 8)));
    }

    const int frames[] = { 0, 2, 10 };

    for (int i = 0; i < 3; ++i)
    {
        auto button = std::make_unique<ui::AnimatedButton> ("AUTO-SWEEP");
        button->setClickingTogglesState (true);
        button->setColour (juce::TextButton::buttonOnColourId, ui::kAmber);
        button->setState (juce::Button::buttonOver); // the first change shows the state at once: unlit
        button->setState (juce::Button::buttonNormal);

        // Frame count 0 leaves the button off. Otherwise the button is toggled on quietly and
        // timerCallback is called by hand that many times, so the frame shown doesn't depend on a
        // running timer.
        if (frames[i] > 0)
        {
            button->setToggleState (true, juce::dontSendNotification);
            for (int f = 0; f < frames[i]; ++f)
                button->timerCallback();
        }

        sheet->add (std::move (button), sized (ab, 28 + column, 30 + i * (juce::jmax (tb.getHeight(), ab.getHeight()) + 8)));
    }

    // Column captions are painted over the backdrop, with column captured by value.
    sheet->paintOver = [column] (juce::Graphics& g)
    {
        g.setColour (ui::kTextMuted);
        g.setFont (ui::makeFont (10.0f, true));
        g.drawText ("transport: stopped, hovered, playing", 14, 10, column, 14, juce::Justification::centredLeft);
        g.drawText ("animated: off, 2 frames into a fade, on", 28 + column, 10, column, 14, juce::Justification::centredLeft);
    };
    return sheet;
}

std::unique_ptr<juce::Component> outputPanel (bool standalone, bool builtIn, bool resting = false)
{
    const auto content = layout().outputPanelContent;
    auto bench = std::make_unique<Bench> (content.getWidth(), content.getHeight(),
                                          standalone ? juce::AudioProcessor::wrapperType_Standalone : juce::AudioProcessor::wrapperType_VST3);
    auto& b = *bench;
    // An empty output string is passed when the output is not built in.
    b.processor->setOutput (builtIn ? "synth:epiano" : "");
    b.set ("transpose", -5.0f);
    b.set ("synthVol", -6.0f);
    b.processor->outputPeak = 0.4f;
    b.processor->soundingNote = 67;
    b.processor->lastNote = 67;
    b.processor->lastNoteScale = 1;
    b.processor->lastVelocity = 96;
    b.processor->isPlaying = true;
    b.processor->currentBeat = 13.5;
    // The resting variant runs after the shared setup, replacing the sounding note with none and
    // setting rest index 4.
    if (resting)
    {
        b.processor->soundingNote = -1;
        b.processor->currentRest = 4;
    }

    // Fills the first 14 ring slots with packed words.
    for (int k = 0; k < 14; ++k)
    {
        const auto rest = k % 5 == 3;
        // Entries at k 3, 8 and 13 are rests: 4 with bit 9 set and bit 8 taken from k % 2, so k 3
        // gives 4 + 512 + 256 = 772. Other entries hold 55 + (k * 7) % 20 in the low bits, bit 8
        // when k % 3 is 0, and 40 + k * 6 from bit 10: k 0 gives 55 + 256 + 40 * 1024 = 41271.
        const auto entry = rest ? (4 | (1 << 9) | ((k % 2) << 8)) : ((55 + (k * 7) % 20) | ((k % 3 == 0) << 8) | ((40 + k * 6) << 10));
        b.processor->eventRing[(size_t) k] = entry;
    }
    // eventCount matches the 14 slots filled above.
    b.processor->eventCount = 14;

    auto& panel = b.add (std::make_unique<ui::OutputPanel> (*b.processor), sized (content, 0, 0));
    panel.resized();
    return onSheet (std::move (bench));
}

// The output panel variants are wrapped in lambdas because make takes no arguments.
gallery::Registration widgetEntries {
    { "widgets/piano-keyboards", keyboardStates },
    { "widgets/rest-strips", restStrips },
    { "widgets/segmented-selectors", segmentedSelectors },
    { "widgets/curve-selectors", curveSelectors },
    { "widgets/morph-bars", morphBars },
    { "widgets/transport-and-animated-buttons", buttons },
    { "widgets/output-panel-standalone-built-in", [] { return outputPanel (true, true); } },
    { "widgets/output-panel-plugin-midi-to-daw", [] { return outputPanel (false, false); } },
    { "widgets/output-panel-resting", [] { return outputPanel (true, true, true); } },
};
} // namespace
