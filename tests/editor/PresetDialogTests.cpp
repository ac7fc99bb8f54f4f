#include "editor/EditorTestFixture.h"

#include <filesystem>

#include <sys/stat.h>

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

struct Dialog
{
    juce::FileChooserDialogBox* box = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
};

// Clicks the button and waits for its dialog: the title, the mode and the "*.quor" pattern.
Dialog openDialog (juce::Button& opener, const juce::String& expectedTitle, bool expectSaveMode)
{
    opener.triggerClick();
    Dialog dialog;
    dialog.box = waitForModal<juce::FileChooserDialogBox>();

    if (dialog.box == nullptr)
        return {};

    EXPECT_EQ (dialog.box->getName(), expectedTitle);
    dialog.browser = findDescendant<juce::FileBrowserComponent> (*dialog.box);

    if (dialog.browser == nullptr)
        return {};

    EXPECT_EQ (dialog.browser->isSaveMode(), expectSaveMode);
    EXPECT_TRUE (dialog.browser->isFileSuitable (juce::File ("/x/preset.quor")));
    EXPECT_FALSE (dialog.browser->isFileSuitable (juce::File ("/x/preset.xml")));
    return dialog;
}

// Points the dialog at the file and presses the named button; returns once the dialog has closed
// or something (a question) has come up over it.
void chooseFile (const Dialog& dialog, const juce::File& file, const juce::String& press)
{
    dialog.browser->setRoot (file.getParentDirectory());
    dialog.browser->setFileName (file.getFileName());

    if (auto* button = findButton (*dialog.box, press))
        button->triggerClick();
    else
        ADD_FAILURE() << "no button " << press;

    const juce::Component::SafePointer<juce::Component> box (dialog.box);
    for (int i = 0; i < 40 && box != nullptr && juce::Component::getCurrentlyModalComponent() == box; ++i)
        EditorFixture::pumpMessages();
}

// Opens the dialog behind the button (in the documents folder where there is one), points it at the
// file and presses the named button.
juce::FileBrowserComponent* chooseIn (juce::Button& opener, const juce::File& file, const juce::String& press,
                                      const juce::String& expectedTitle, bool expectSaveMode)
{
    const auto dialog = openDialog (opener, expectedTitle, expectSaveMode);

    if (dialog.browser == nullptr)
        return nullptr;

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (documents.isDirectory())
    {
        EXPECT_EQ (dialog.browser->getRoot(), documents);
    }

    chooseFile (dialog, file, press);
    return dialog.browser;
}

// The names the dialog lists in its folder, once it has read the folder.
juce::StringArray listedNames (juce::FileBrowserComponent& browser)
{
    auto& list = browser.getDisplayComponent()->directoryContentsList;

    for (int i = 0; i < 40 && list.isStillLoading(); ++i)
        EditorFixture::pumpMessages();

    juce::StringArray names;
    for (int i = 0; i < list.getNumFiles(); ++i)
        names.add (list.getFile (i).getFileName());
    return names;
}

// Answers, with the button, each overwrite question that comes up after Save was pressed, until
// none does; returns what each asked (its title and message).
juce::StringArray answerEveryQuestion (const juce::String& press)
{
    juce::StringArray asked;

    for (int question = 0; question < 4; ++question)
    {
        juce::AlertWindow* shown = nullptr;

        for (int i = 0; i < 10 && shown == nullptr; ++i)
        {
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                alert != nullptr && alert->getName() == TRANS ("File already exists"))
                shown = alert;
            else
                EditorFixture::pumpMessages();
        }

        if (shown == nullptr)
            break;

        asked.add (shown->getDescription());

        if (auto* button = findButton (*shown, press))
            button->triggerClick();
        else
            ADD_FAILURE() << "no button " << press;

        const juce::Component::SafePointer<juce::Component> answered (shown);
        for (int i = 0; i < 40 && answered != nullptr && answered->isCurrentlyModal(); ++i)
            EditorFixture::pumpMessages();
    }

    waitUntilNoModal();
    return asked;
}

// Answers the question after Save with the button: exactly one must come up, about the file.
void answerQuestion (const juce::String& press, const juce::File& asked)
{
    const auto questions = answerEveryQuestion (press);
    ASSERT_EQ (questions.size(), 1) << asked.getFileName() << ": " << questions.joinIntoString (" | ");
    EXPECT_TRUE (questions[0].contains ("There's already a file called: " + asked.getFullPathName() + "\n")) << questions[0];
}

// HOME set to another folder while it exists.
struct ScopedHome
{
    explicit ScopedHome (const juce::File& folder) : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }

    juce::String previous;
};
// The dialogs need a display; each test gets an empty folder of its own, deleted afterwards.
class PresetDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display";

        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::TemporaryFile temporaryFolder;
    const juce::File folder = temporaryFolder.getFile();
};
} // namespace

TEST_F (PresetDialogs, SaveCancelAndLoadThroughTheEditorsButtons)
{
    EditorFixture fixture;
    fixture.set ("morphPos", 50.0f);

    // A name typed without the extension gets it, so that the Load dialog lists the file.
    ASSERT_NE (chooseIn (fixture.editor->saveButton, folder.getChildFile ("mine"), TRANS ("Save"), "Save Quor preset", true), nullptr);
    EXPECT_TRUE (folder.getChildFile ("mine.quor").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("mine").exists());

    ASSERT_NE (chooseIn (fixture.editor->saveButton, folder.getChildFile ("cancelled.quor"), TRANS ("Cancel"), "Save Quor preset", true), nullptr);
    EXPECT_FALSE (folder.getChildFile ("cancelled.quor").exists());

    fixture.set ("morphPos", 10.0f);
    ASSERT_NE (chooseIn (fixture.editor->loadButton, folder.getChildFile ("mine.quor"), TRANS ("Cancel"), "Load Quor preset", false), nullptr);
    EXPECT_EQ (fixture.raw ("morphPos"), 10.0f);

    const auto load = openDialog (fixture.editor->loadButton, "Load Quor preset", false);
    ASSERT_NE (load.browser, nullptr);
    load.browser->setRoot (folder);
    EXPECT_EQ (listedNames (*load.browser), juce::StringArray ("mine.quor"));
    chooseFile (load, folder.getChildFile ("mine.quor"), TRANS ("Open"));
    waitUntilNoModal();
    EXPECT_EQ (fixture.raw ("morphPos"), 50.0f);

    // A dialog still open when the editor closes goes with it.
    fixture.editor->saveButton.triggerClick();
    ASSERT_NE (waitForModal<juce::FileChooserDialogBox>(), nullptr);
    fixture.editor.reset();
    waitUntilNoModal();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (PresetDialogs, SaveAddsTheExtensionAndAsksBeforeReplacingAFile)
{
    EditorFixture fixture;
    auto& save = fixture.editor->saveButton;

    struct Case
    {
        const char* typed;
        const char* saved;
    };
    for (const Case c : { Case { "plain", "plain.quor" }, Case { "notes.txt", "notes.txt.quor" },
                          Case { "loud.QUOR", "loud.QUOR.quor" }, Case { "ready.quor", "ready.quor" },
                          Case { "two words", "two words.quor" } })
    {
        ASSERT_NE (chooseIn (save, folder.getChildFile (c.typed), TRANS ("Save"), "Save Quor preset", true), nullptr);
        waitUntilNoModal();
        EXPECT_TRUE (folder.getChildFile (c.saved).existsAsFile()) << c.typed;
        if (juce::String (c.typed) != c.saved)
        {
            EXPECT_FALSE (folder.getChildFile (c.typed).exists()) << c.typed;
        }
    }

    const auto target = folder.getChildFile ("plain.quor");
    const auto savedText = [&] { return target.loadFileAsString(); };
    const auto first = savedText();
    fixture.set ("morphPos", 70.0f);

    // "plain" now names an existing file once the extension is added: the user is asked first.
    ASSERT_NE (chooseIn (save, folder.getChildFile ("plain"), TRANS ("Save"), "Save Quor preset", true), nullptr);
    answerQuestion (TRANS ("Cancel"), target);
    EXPECT_EQ (savedText(), first);
    EXPECT_FALSE (folder.getChildFile ("plain").exists());

    ASSERT_NE (chooseIn (save, folder.getChildFile ("plain"), TRANS ("Save"), "Save Quor preset", true), nullptr);
    answerQuestion (TRANS ("Overwrite"), target);
    EXPECT_NE (savedText(), first);
    EXPECT_TRUE (savedText().contains ("70"));

    // Typed with the extension: one question, as without it.
    fixture.set ("morphPos", 30.0f);
    ASSERT_NE (chooseIn (save, target, TRANS ("Save"), "Save Quor preset", true), nullptr);
    answerQuestion (TRANS ("Overwrite"), target);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (savedText().contains ("30"));

    // A question still open when the editor closes goes with it, and saves nothing.
    const auto before = savedText();
    fixture.set ("morphPos", 90.0f);
    ASSERT_NE (chooseIn (save, folder.getChildFile ("plain"), TRANS ("Save"), "Save Quor preset", true), nullptr);
    ASSERT_NE (waitForModal<juce::AlertWindow>(), nullptr);
    fixture.editor.reset();
    waitUntilNoModal();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (savedText(), before);
}

TEST_F (PresetDialogs, SaveAsksOnlyAboutTheFileItWritesAndOnlyWhenItExists)
{
    EditorFixture fixture;
    auto& save = fixture.editor->saveButton;

    // A file that is no preset under the name typed; the preset goes beside it, with the extension.
    const auto notes = folder.getChildFile ("notes");
    const auto preset = folder.getChildFile ("notes.quor");
    ASSERT_TRUE (notes.replaceWithText ("shopping list"));

    struct Case
    {
        const char* typed;
        float morphPos;
        bool presetExists;
    };
    for (const Case c : { Case { "notes", 20.0f, false }, Case { "notes", 40.0f, true }, Case { "notes.quor", 60.0f, true } })
    {
        const auto context = juce::String (c.typed) + (c.presetExists ? " over notes.quor" : "");
        fixture.set ("morphPos", c.morphPos);
        ASSERT_NE (chooseIn (save, folder.getChildFile (c.typed), TRANS ("Save"), "Save Quor preset", true), nullptr);

        if (c.presetExists)
        {
            answerQuestion (TRANS ("Overwrite"), preset);
        }
        else
        {
            const auto asked = answerEveryQuestion (TRANS ("Overwrite"));
            EXPECT_TRUE (asked.isEmpty()) << context << ": " << asked.joinIntoString (" | ");
        }

        EXPECT_TRUE (preset.loadFileAsString().contains (juce::String (c.morphPos, 1))) << context;
        EXPECT_EQ (notes.loadFileAsString(), "shopping list") << context;
    }

    // A folder or a named pipe under the name the preset would take: nothing to ask, since it is
    // never replaced, and the warning that the preset was not saved.
    const auto drafts = folder.getChildFile ("drafts.quor");
    ASSERT_TRUE (drafts.createDirectory());
    const auto pipe = folder.getChildFile ("pipe.quor");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& refused : { drafts, pipe })
    {
        ASSERT_NE (chooseIn (save, refused.withFileExtension ({}), TRANS ("Save"), "Save Quor preset", true), nullptr);
        auto* warning = waitForModal<juce::AlertWindow>();
        ASSERT_NE (warning, nullptr) << refused.getFileName();
        EXPECT_EQ (warning->getName(), "Save Quor preset") << refused.getFileName();
        warning->exitModalState (0);
        waitUntilNoModal();
    }

    EXPECT_TRUE (drafts.isDirectory());
    EXPECT_TRUE (std::filesystem::is_fifo (pipe.getFullPathName().toStdString()));
}

TEST_F (PresetDialogs, WithoutADocumentsFolderBothDialogsOpenInTheHomeFolder)
{
    const auto& home = folder;
    ScopedHome scopedHome (home);
    ASSERT_FALSE (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).exists());

    EditorFixture fixture;
    for (auto save : { true, false })
    {
        auto& opener = save ? fixture.editor->saveButton : fixture.editor->loadButton;
        const auto dialog = openDialog (opener, save ? "Save Quor preset" : "Load Quor preset", save);
        ASSERT_NE (dialog.browser, nullptr);

        // No file name: the selection is the folder itself, which neither button accepts.
        EXPECT_EQ (dialog.browser->getRoot(), home);
        EXPECT_EQ (dialog.browser->getSelectedFile (0), home);
        EXPECT_FALSE (dialog.browser->currentFileIsValid());
        auto* accept = findButton (*dialog.box, save ? TRANS ("Save") : TRANS ("Open"));
        ASSERT_NE (accept, nullptr);
        EXPECT_FALSE (accept->isEnabled());

        if (auto* cancel = findButton (*dialog.box, TRANS ("Cancel")))
            cancel->triggerClick();
        waitUntilNoModal();
    }

    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetDialogs, OptionsButtonOpensTheMenu)
{
    EditorFixture fixture;
    fixture.editor->setVisible (true);
    fixture.editor->addToDesktop (0);
    // The window has the focus, as after a user's click. Without a window manager nothing gives it
    // the focus, and JUCE closes a menu of an application in the background at its first check.
    fixture.editor->toFront (true);

    const int before = juce::Desktop::getInstance().getNumComponents();
    fixture.editor->optionsButton.triggerClick();

    for (int i = 0; i < 40 && juce::Desktop::getInstance().getNumComponents() == before; ++i)
        EditorFixture::pumpMessages();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before + 1);

    for (int i = 0; i < 4; ++i)
        EditorFixture::pumpMessages();

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before + 1); // it stays open
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EditorFixture::pumpMessages();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), before);
}
