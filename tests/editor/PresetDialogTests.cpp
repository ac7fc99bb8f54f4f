#include "editor/EditorTestFixture.h"

namespace
{
template <typename Type>
Type* findDescendant (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<Type*> (child))
            return match;

        if (auto* match = findDescendant<Type> (*child))
            return match;
    }

    return nullptr;
}

juce::TextButton* findButton (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* button = findButton (*child, text))
            return button;
    }

    return nullptr;
}

// Runs the message loop until a modal component of the type is up, or for at most two seconds.
template <typename Type>
Type* waitForModal()
{
    for (int i = 0; i < 40; ++i)
    {
        if (auto* modal = dynamic_cast<Type*> (juce::Component::getCurrentlyModalComponent()))
            return modal;

        EditorFixture::pumpMessages();
    }

    return nullptr;
}

void waitUntilNoModal()
{
    for (int i = 0; i < 40 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        EditorFixture::pumpMessages();
}

// Opens the dialog behind the button, points it at the file and presses the named button.
juce::FileBrowserComponent* chooseIn (juce::Button& opener, const juce::File& file, const juce::String& press,
                                      const juce::String& expectedTitle, bool expectSaveMode)
{
    opener.triggerClick();
    auto* box = waitForModal<juce::FileChooserDialogBox>();

    if (box == nullptr)
        return nullptr;

    EXPECT_EQ (box->getName(), expectedTitle);
    auto* browser = findDescendant<juce::FileBrowserComponent> (*box);

    if (browser == nullptr)
        return nullptr;

    EXPECT_EQ (browser->isSaveMode(), expectSaveMode);
    EXPECT_TRUE (browser->isFileSuitable (juce::File ("/x/preset.quor")));
    EXPECT_FALSE (browser->isFileSuitable (juce::File ("/x/preset.xml")));

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (documents.isDirectory())
    {
        EXPECT_EQ (browser->getRoot(), documents);
    }

    browser->setRoot (file.getParentDirectory());
    browser->setFileName (file.getFileName());

    if (auto* button = findButton (*box, press))
        button->triggerClick();
    else
        ADD_FAILURE() << "no button " << press;

    waitUntilNoModal();
    return browser;
}
} // namespace

TEST (PresetDialogs, SaveCancelAndLoadThroughTheEditorsButtons)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    EditorFixture fixture;
    juce::TemporaryFile temporaryFolder;
    const auto folder = temporaryFolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    fixture.set ("morphPos", 50.0f);

    // A name typed without an extension is saved as it stands.
    ASSERT_NE (chooseIn (fixture.editor->saveButton, folder.getChildFile ("mine"), TRANS ("Save"), "Save Quor preset", true), nullptr);
    EXPECT_TRUE (folder.getChildFile ("mine").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("mine.quor").exists());

    ASSERT_NE (chooseIn (fixture.editor->saveButton, folder.getChildFile ("cancelled.quor"), TRANS ("Cancel"), "Save Quor preset", true), nullptr);
    EXPECT_FALSE (folder.getChildFile ("cancelled.quor").exists());

    fixture.set ("morphPos", 10.0f);
    ASSERT_NE (chooseIn (fixture.editor->loadButton, folder.getChildFile ("mine"), TRANS ("Cancel"), "Load Quor preset", false), nullptr);
    EXPECT_EQ (fixture.raw ("morphPos"), 10.0f);

    ASSERT_NE (chooseIn (fixture.editor->loadButton, folder.getChildFile ("mine"), TRANS ("Open"), "Load Quor preset", false), nullptr);
    EXPECT_EQ (fixture.raw ("morphPos"), 50.0f);

    // A dialog still open when the editor closes goes with it.
    fixture.editor->saveButton.triggerClick();
    ASSERT_NE (waitForModal<juce::FileChooserDialogBox>(), nullptr);
    fixture.editor.reset();
    waitUntilNoModal();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    folder.deleteRecursively();
}

TEST (PresetDialogs, OptionsButtonOpensTheMenu)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    EditorFixture fixture;
    fixture.editor->setVisible (true);
    fixture.editor->addToDesktop (0);

    const int before = juce::Desktop::getInstance().getNumComponents();
    fixture.editor->optionsButton.triggerClick();

    for (int i = 0; i < 40 && juce::Desktop::getInstance().getNumComponents() == before; ++i)
        EditorFixture::pumpMessages();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before + 1);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EditorFixture::pumpMessages();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before);
}
