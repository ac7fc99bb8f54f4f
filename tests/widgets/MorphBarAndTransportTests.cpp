#include "WidgetTestSupport.h"

#include "support/RepaintRecorder.h"
#include "ui/MorphBar.h"
#include "ui/Palette.h"
#include "ui/TransportButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace widgettest;

TEST (MorphBarGeometry, PercentUnderTheMouse)
{
    struct Case
    {
        float x, percent;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { 100.0f, 25.0f }, { 400.0f, 100.0f }, { 401.0f, 100.0f }, { -30.0f, 0.0f }, { 1.0e6f, 100.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ui::morphPercentForX (c.x, 400.0f), c.percent) << c.x;

    EXPECT_EQ (ui::morphPercentForX (10.0f, 0.0f), 0.0f);
}

TEST (MorphBarText, ThePercentageReadsAsJuceFormatsAValue)
{
    // The ends, every tenth's midpoint with its float neighbours (where rounding could go either
    // way), every eighth (exact binary ties), and a spread of values at random.
    std::vector<float> values { 0.0f, 100.0f, 1.0e-7f, 0.05f, 99.95f, 99.99999f, 12.345f };
    for (int k = 0; k < 1000; ++k)
    {
        auto v = ((float) k + 0.5f) / 10.0f;
        for (int n = 0; n < 3; ++n)
            v = std::nextafter (v, 0.0f);
        for (int n = 0; n < 7; ++n, v = std::nextafter (v, 200.0f))
            values.push_back (v);
    }
    for (int k = 0; k <= 800; ++k)
        values.push_back ((float) k / 8.0f);
    std::mt19937 random (14);
    std::uniform_real_distribution<float> any (0.0f, 100.0f);
    for (int n = 0; n < 20000; ++n)
        values.push_back (any (random));

    int wrong = 0;
    for (const auto v : values)
        if (ui::morphPercentText (v) != juce::String (v, 1) + "%" && ++wrong <= 5)
            ADD_FAILURE() << juce::String (v, 9) << " reads " << ui::morphPercentText (v) << ", not " << juce::String (v, 1) << "%";
    EXPECT_EQ (wrong, 0);
}

namespace
{
struct MorphBarFixture : ::testing::Test
{
    std::unique_ptr<QuorAudioProcessor> processor = makeProcessor();
    ui::MorphBar bar { *processor };

    MorphBarFixture()
    {
        setParameterValue (*processor, "autoSweep", 0.0f);
        setParameterValue (*processor, "morphPos", 10.0f);
        bar.setBounds (0, 0, 400, 40);
    }
};
} // namespace

TEST_F (MorphBarFixture, ShowsMorphPosFromTheStart)
{
    ui::MorphBar fresh { *processor };
    EXPECT_FLOAT_EQ (fresh.getShownPercent(), 10.0f);
}

TEST_F (MorphBarFixture, ADragEditsMorphPosInOneGesture)
{
    HostListener host (*processor);

    press (bar, { 100.0f, 20.0f });
    EXPECT_TRUE (bar.isDragging());
    EXPECT_FALSE (bar.isSeeking());
    EXPECT_FLOAT_EQ (parameterValue (*processor, "morphPos"), 25.0f);
    EXPECT_EQ (host.begins ("morphPos"), 1);
    EXPECT_TRUE (host.gestureOpen ("morphPos"));

    dragTo (bar, { 100.0f, 20.0f }, { 500.0f, 20.0f });
    EXPECT_FLOAT_EQ (parameterValue (*processor, "morphPos"), 100.0f);
    dragTo (bar, { 100.0f, 20.0f }, { -50.0f, 20.0f });
    EXPECT_FLOAT_EQ (parameterValue (*processor, "morphPos"), 0.0f);
    EXPECT_FLOAT_EQ (bar.getShownPercent(), 0.0f);

    release (bar, { 100.0f, 20.0f }, { -50.0f, 20.0f });
    EXPECT_EQ (host.begins ("morphPos"), 1);
    EXPECT_EQ (host.ends ("morphPos"), 1);
    EXPECT_FALSE (bar.isDragging());
    EXPECT_FLOAT_EQ (processor->seekPercent.load(), -1.0f);
}

TEST_F (MorphBarFixture, APressWhileTheSweepRunsSeeksForTheWholeDrag)
{
    setParameterValue (*processor, "autoSweep", 1.0f);
    HostListener host (*processor);

    press (bar, { 400.0f, 20.0f });
    EXPECT_TRUE (bar.isSeeking());
    EXPECT_FLOAT_EQ (processor->seekPercent.load(), 100.0f);

    // Switching the sweep off mid-drag does not turn the drag into an edit: decided at the press.
    setParameterValue (*processor, "autoSweep", 0.0f);
    dragTo (bar, { 400.0f, 20.0f }, { 200.0f, 20.0f });
    EXPECT_FLOAT_EQ (processor->seekPercent.load(), 50.0f);
    release (bar, { 400.0f, 20.0f }, { 200.0f, 20.0f });

    EXPECT_FLOAT_EQ (parameterValue (*processor, "morphPos"), 10.0f);
    EXPECT_EQ (host.begins ("morphPos"), 0);
    EXPECT_EQ (host.ends ("morphPos"), 0);
    EXPECT_FALSE (bar.isSeeking());
    EXPECT_FALSE (bar.isDragging());
}

TEST_F (MorphBarFixture, TheLearnMenuFollowsTheLearnState)
{
    const auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        std::vector<juce::PopupMenu::Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (it.getItem());
        return items;
    };

    auto items = itemsOf (bar.createMidiLearnMenu());
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "Learn MIDI CC");
    EXPECT_TRUE (items[0].isEnabled);
    items[0].action();
    EXPECT_TRUE (processor->midiLearnArmed.load());

    processor->morphCC = 74;
    items = itemsOf (bar.createMidiLearnMenu());
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "Waiting for a CC... (move a knob on your controller)");
    EXPECT_EQ (items[0].itemID, 1);
    EXPECT_FALSE (items[0].isEnabled);
    EXPECT_FALSE (items[0].isTicked);
    EXPECT_EQ (items[1].text, "Forget CC 74");
    items[1].action();
    EXPECT_EQ (processor->morphCC.load(), -1);

    processor->midiLearnArmed = false;
    processor->morphCC = 0;
    items = itemsOf (bar.createMidiLearnMenu());
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[1].text, "Forget CC 0");
}

TEST_F (MorphBarFixture, ARightClickOpensTheMenuAndChangesNothing)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    HostListener host (*processor);
    bar.addToDesktop (0);
    bar.setVisible (true);

    click (bar, { 300.0f, 20.0f }, rightButton);

    // The menu window opens at once; the press returns without waiting for a choice.
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menuWindow, nullptr);
    EXPECT_TRUE (menuWindow->isShowing());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_FALSE (bar.isDragging());
    EXPECT_FLOAT_EQ (parameterValue (*processor, "morphPos"), 10.0f);
    EXPECT_FLOAT_EQ (processor->seekPercent.load(), -1.0f);
    EXPECT_EQ (host.totalBegins() + host.totalChanges(), 0);
    pumpMessages (50);
    bar.removeFromDesktop();
}

TEST_F (MorphBarFixture, TheFillShowsTheLiveSweepWhileItRuns)
{
    // A pixel at 60 % of the width, on the lower half (clear of the centred text).
    const auto filledAt60 = [this]
    {
        const auto pixel = snapshot (bar).getPixelAt (240, 34);
        return pixel.getBlue() > 120; // inside the violet-to-cyan fill; the empty well is near black
    };

    setParameterValue (*processor, "morphPos", 25.0f);
    processor->liveMorphPercent = 75.0;
    EXPECT_FALSE (filledAt60());

    setParameterValue (*processor, "autoSweep", 1.0f);
    EXPECT_TRUE (filledAt60());

    processor->liveMorphPercent = 250.0; // out of range: clamped, not overdrawn
    EXPECT_TRUE (filledAt60());
    processor->liveMorphPercent = -5.0;
    EXPECT_FALSE (filledAt60());
}

//==============================================================================
TEST (TransportButton, LitGreenOnlyWhilePlaying)
{
    ui::TransportButton button ("transport");
    button.setClickingTogglesState (true);
    button.setBounds (0, 0, 110, 34);

    // The key body right of the label, clear of the icon and the text.
    const auto body = [&button] { return snapshot (button).getPixelAt (104, 26); };

    const auto stopped = body();
    EXPECT_FALSE (isGreenish (stopped));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (isGreenish (body()));

    // The stop square is dark ink on the green light; the play arrow is green on the dark key.
    EXPECT_FALSE (isGreenish (snapshot (button).getPixelAt (15, 17)));
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (isGreenish (snapshot (button).getPixelAt (13, 17)));
    EXPECT_EQ (body(), stopped);
}

TEST_F (MorphBarFixture, ANonFiniteValueShowsAsZero)
{
    // A host may send anything as the morph position; a sweep position is checked the same way.
    processor->valueTreeState.getParameter ("morphPos")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (bar.getDisplayedPercent(), 0.0f);

    setParameterValue (*processor, "autoSweep", 1.0f);
    processor->liveMorphPercent = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (bar.getDisplayedPercent(), 0.0f);
    processor->liveMorphPercent = std::numeric_limits<double>::infinity();
    EXPECT_EQ (bar.getDisplayedPercent(), 100.0f);

    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    bar.paint (g);
}

TEST_F (MorphBarFixture, ATickRepaintsEveryPixelTheNewValueChanges)
{
    // Each tick repaints the fill up to the farther of the two thumbs and the rows of the
    // percentage: outside that region a full paint of the new value is byte for byte the full paint
    // of the value before. A sweep over the whole bar (every width of the text), back in bigger
    // steps, and jumps, at the editor's size and another.
    setParameterValue (*processor, "autoSweep", 1.0f);

    std::vector<double> values;
    for (double v = 0.0; v <= 100.0; v += 0.37)
        values.push_back (v);
    for (double v = 100.0; v >= 0.0; v -= 1.3)
        values.push_back (v);
    for (const double v : { 9.94, 9.96, 99.94, 99.96, 100.0, 50.0, 3.0, 97.0, 0.0, 100.0, 12.34, 88.8, 0.02, 1.49, 1.6 })
        values.push_back (v);

    for (const auto size : { juce::Rectangle<int> (298, 44), juce::Rectangle<int> (400, 40) })
    {
        processor->liveMorphPercent = 0.0;
        bar.setBounds (size);
        RepaintRecorder window (bar);
        const auto fullPaint = [&] {
            juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
            window.paintRegion (image, { image.getBounds() });
            return image;
        };
        auto before = fullPaint();
        bar.repaintChangedValue();
        window.takeDirtyRegion();

        int wrong = 0;
        for (const auto v : values)
        {
            processor->liveMorphPercent = v;
            bar.repaintChangedValue();
            const auto region = window.takeDirtyRegion();
            const auto now = fullPaint();

            int changedOutside = 0;
            for (int y = 0; y < now.getHeight(); ++y)
                for (int x = 0; x < now.getWidth(); ++x)
                    if (! region.containsPoint ({ x, y }) && now.getPixelAt (x, y) != before.getPixelAt (x, y))
                        ++changedOutside;

            if (changedOutside != 0 && ++wrong <= 5)
                ADD_FAILURE() << size.toString() << ": " << v << " % changes " << changedOutside << " pixels outside the repaint";
            before = now;
        }
        EXPECT_EQ (wrong, 0) << size.toString();
    }
}
