/*
 * Tests the options menu from createOptionsMenu and the About box: the order of the menu items and
 * which callback each runs, the About component's size, text editor settings and logo area, the
 * pixels it paints, the order of the help text's sections, and the modal dialog that showAboutQuor
 * opens. The dialog test needs a primary display and is skipped when there is none.
 */
#include "editor/AboutBox.h"
#include "editor/OptionsMenu.h"

#include <gtest/gtest.h>

namespace
{
// Looks only at direct children, not deeper descendants, and returns the first TextEditor found or
// nullptr.
juce::TextEditor* findTextEditor (juce::Component& about)
{
    for (auto* child : about.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;

    return nullptr;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

TEST (OptionsMenu, TwoActionsAroundASeparator)
{
    int checks = 0, abouts = 0;
    const auto menu = createOptionsMenu ([&] { ++checks; }, [&] { ++abouts; });

    juce::StringArray texts;
    std::vector<const juce::PopupMenu::Item*> items;

    // The iterator walks the items in menu order; separators are recorded as "---" so the check
    // covers each item's position as well as its text.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSeparator ? "---" : item.text);
        items.push_back (&item);
    }

    EXPECT_EQ (texts, juce::StringArray ({ "Check for Updates...", "---", "About Quor Vazad Zindler..." }));
    // ASSERT stops the test here, before items[2] is indexed, when the count is wrong.
    ASSERT_EQ (items.size(), 3u);

    // Each action must run only its own callback: the first item bumps checks and leaves abouts at
    // zero.
    items[0]->action();
    EXPECT_EQ (checks, 1);
    EXPECT_EQ (abouts, 0);

    items[2]->action();
    EXPECT_EQ (abouts, 1);
}

TEST (AboutBox, SizeTextAreaAndLogoArea)
{
    const auto about = ui::createAboutComponent (20.5f);
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (0, 0, 820, 760));

    auto* text = findTextEditor (*about);
    ASSERT_NE (text, nullptr);
    // From 820 x 760: an 18 px margin on each side gives 784 wide; 96 px above and 10 below give
    // 654 high.
    EXPECT_EQ (text->getBounds(), juce::Rectangle<int> (18, 96, 784, 654));
    EXPECT_TRUE (text->isVisible());
    EXPECT_TRUE (text->isMultiLine());
    EXPECT_TRUE (text->isReadOnly());
    EXPECT_FALSE (text->isCaretVisible());
    EXPECT_TRUE (text->areScrollbarsShown());
    EXPECT_EQ (text->getText(), ui::getAboutHelpText());
    EXPECT_FLOAT_EQ (text->getFont().getHeight(), 20.5f);

    // A 124 px wide area centred in 820: (820 - 124) / 2 = 348.
    EXPECT_EQ (ui::getAboutLogoArea (820), juce::Rectangle<float> (348.0f, 16.0f, 124.0f, 48.0f));

    // The 2113 x 512 logo fits the area's width and sits centred in its height.
    const auto placed = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                            .appliedTo (juce::Rectangle<float> (0.0f, 0.0f, 2113.0f, 512.0f), ui::getAboutLogoArea (820));
    // Worked: the height is 124 * 512 / 2113, about 30.04, and the area's centre is 16 + 48 / 2 =
    // 40.
    EXPECT_FLOAT_EQ (placed.getWidth(), 124.0f);
    EXPECT_NEAR (placed.getHeight(), 30.0f, 0.1f);
    EXPECT_NEAR (placed.getCentreY(), 40.0f, 0.01f);

    // 100 px of height minus the 96 px top and 10 px bottom leaves nothing, so the text area
    // collapses.
    about->setSize (70, 100);
    EXPECT_TRUE (text->getBounds().isEmpty());
}

TEST (AboutBox, PaintsBackgroundSeparatorAndLogo)
{
    const auto about = ui::createAboutComponent (20.5f);
    const auto image = about->createComponentSnapshot (about->getLocalBounds(), false, 1.0f);

    // Background: from (35, 35, 42) at the top towards kWindowBackground at the bottom.
    const auto top = image.getPixelAt (5, 0);
    EXPECT_NEAR (top.getRed(), 35, 1);
    EXPECT_NEAR (top.getBlue(), 42, 1);
    const auto bottom = image.getPixelAt (5, 759);
    EXPECT_NEAR (bottom.getRed(), 10, 1);

    // The separator is violet at its left end and cyan at its right, on row 74 only.
    const auto left = image.getPixelAt (41, 74);
    const auto right = image.getPixelAt (778, 74);
    EXPECT_GT (left.getRed(), left.getGreen());
    EXPECT_GT (right.getGreen(), right.getRed());
    // Row 73 at x = 41 matches the background at x = 30, which shows the separator does not reach
    // the row above.
    EXPECT_EQ (image.getPixelAt (41, 73), image.getPixelAt (30, 73));

    // The logo is drawn in the band of about 30 pixels centred in its area, and nowhere above it.
    const auto differsFromBackground = [&] (int x, int y)
    {
        const auto pixel = image.getPixelAt (x, y), background = image.getPixelAt (5, y);
        // Each pixel is compared with column 5 of the same row, so the vertical gradient is not
        // counted; a red plus blue difference above 40 counts as drawn.
        return std::abs (pixel.getRed() - background.getRed()) + std::abs (pixel.getBlue() - background.getBlue()) > 40;
    };

    int logoPixels = 0, pixelsAboveLogo = 0;

    // Columns 348 to 471 span the logo area; rows 25 to 54 cover the band of about 30 px around y
    // = 40.
    for (int x = 348; x < 472; ++x)
    {
        for (int y = 25; y < 55; ++y)
            logoPixels += differsFromBackground (x, y) ? 1 : 0;

        for (int y = 0; y < 24; ++y)
            pixelsAboveLogo += differsFromBackground (x, y) ? 1 : 0;
    }

    EXPECT_GT (logoPixels, 300);
    EXPECT_EQ (pixelsAboveLogo, 0);
}

TEST (AboutBox, HelpTextSectionsInOrder)
{
    const juce::String helpText = ui::getAboutHelpText();
    EXPECT_TRUE (helpText.startsWith ("Quoric Vazad Zindler, version 0.4.0\n\n\n"));

    int at = 0;

    for (const char* heading : { "\n\n\nHOW TO USE\n\n", "\n\nDAW MIDI ROUTING\n\n", "\n\nTHE IDEA\n\n", "\n\nGET IN TOUCH\n\n" })
    {
        // Each search starts at the previous heading's index, so a heading that is missing or out
        // of order gives -1 or a value not past at.
        const int next = helpText.indexOf (at, heading);
        EXPECT_GT (next, at) << heading;
        at = next;
    }

    EXPECT_TRUE (helpText.contains ("Quor generates MIDI notes / basic sounds - choose under OUTPUT"));
}

TEST (AboutBox, DialogIsModalFixedSizeAndClosesOnEscape)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    showAboutQuor();

    auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "About Quor Vazad Zindler");
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_NE (dynamic_cast<juce::TextEditor*> (dialog->getContentComponent()->getChildComponent (0)), nullptr);
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xff12121a));

    // Called through the Component base, so the virtual call reaches the dialog's own override.
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The dialog closes asynchronously; pumping messages for up to 200 ms lets it leave the modal
    // state before the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
