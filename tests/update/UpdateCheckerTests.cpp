/*
 * Tests the update check at two levels. chooseUpdateDialog and releaseTagPageUrl are checked as
 * plain functions. UpdateChecker runs real requests against a LoopbackHttpServer whose canned
 * answer, silence or trickle decides which dialog gets recorded. runCheck builds a checker whose
 * show callback stores the dialog, launches one check, and pumps the message loop until the dialog
 * arrives or the time runs out. Later tests check that a second check cannot start while one is in
 * flight, and that ending JUCE with a check stuck on the network returns within 500 ms and shows
 * nothing. With a display, they check how showUpdateDialog centres, clicks through, and goes with
 * its owner.
 */
#include "support/FailingNetwork.h"
#include "support/LoopbackHttpServer.h"
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>

using namespace update;

namespace
{
// This is the address the dialogs are expected to carry, built from the webBaseUrl that
// settingsFor sets.
constexpr auto releasesPage = "https://web.example.invalid/quor-audio/quor-vazad-zindler/releases";

// productVersion 0.4.0 is what every received tag is compared with; timeoutMs also lengthens
// runCheck's wait.
UpdateSettings settingsFor (const juce::String& apiBaseUrl, int timeoutMs = 10000)
{
    auto settings = defaultUpdateSettings();
    settings.apiBaseUrl = apiBaseUrl;
    settings.webBaseUrl = "https://web.example.invalid";
    settings.productName = "Quor Vazad Zindler";
    settings.productVersion = "0.4.0";
    settings.timeoutMs = timeoutMs;
    return settings;
}

void pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Messages run in 10 ms slices, so anything the checker posts to the message thread is handled
    // while done() is polled; a timeout returns silently, and callers assert afterwards.
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Runs one whole check through a checker whose dialog is recorded instead of shown.
std::optional<UpdateDialog> runCheck (const UpdateSettings& settings)
{
    std::optional<UpdateDialog> shown;
    // The nullptr for the last argument means no address can be opened; these runs never press a
    // button.
    UpdateChecker checker ([&shown] (const UpdateDialog& dialog, BrowserLauncher) { shown = dialog; }, settings, nullptr);

    EXPECT_TRUE (checker.launchUpdateCheck());
    // The extra 10 s beyond the request timeout leaves room for the check to end and post its
    // dialog; if none comes, shown stays empty.
    pumpMessagesUntil ([&] { return shown.has_value(); }, settings.timeoutMs + 10000);
    return shown;
}

class UpdateCheck : public ::testing::Test
{
protected:
    // Both the lower-case and the upper-case spelling are set because tools read either; otherwise
    // a proxy in the environment could receive requests meant for the local server.
    void SetUp() override
    {
        // Requests to the test's own server never go through a proxy.
        setenv ("no_proxy", "127.0.0.1", 1);
        setenv ("NO_PROXY", "127.0.0.1", 1);
    }
};
} // namespace

TEST (UpdateDialogs, TextsButtonsAndAddressesOfTheThreeKinds)
{
    // 0.10.0 against 0.9.5 checks that parts compare as numbers; compared as text, "0.10" would
    // sort below "0.9".
    const auto newer = chooseUpdateDialog ({ "v0.10.0", "v", "Quor Vazad Zindler", "0.9.5" }, releasesPage);
    EXPECT_EQ (newer.kind, UpdateDialogKind::updateAvailable);
    EXPECT_EQ (newer.icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (newer.title, "Update Available");
    EXPECT_EQ (newer.message, "Quor Vazad Zindler 0.10.0 is available (you have 0.9.5).");
    EXPECT_EQ (newer.buttons, juce::StringArray ({ "Get It", "Later" }));
    EXPECT_EQ (newer.addressForFirstButton, juce::String (releasesPage) + "/tag/v0.10.0");

    // v0.4 matches 0.4.0, so missing parts count as zero; an older tag also gives upToDate rather
    // than an offer to go back.
    for (const char* tag : { "v0.4.0", "v0.4", "v0.3.9" })
    {
        const auto same = chooseUpdateDialog ({ tag, "v", "Quor Vazad Zindler", "0.4.0" }, releasesPage);
        EXPECT_EQ (same.kind, UpdateDialogKind::upToDate) << tag;
        EXPECT_EQ (same.icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (same.title, "Check for Updates");
        EXPECT_EQ (same.message, "You're up to date. Quor Vazad Zindler 0.4.0.");
        EXPECT_EQ (same.buttons, juce::StringArray ("OK"));
        EXPECT_EQ (same.addressForFirstButton, "");
    }

    // An empty tag means no usable answer and gives the unreachable dialog, whose button leads to
    // the releases page itself.
    const auto none = chooseUpdateDialog ({ "", "v", "Quor Vazad Zindler", "0.4.0" }, releasesPage);
    EXPECT_EQ (none.kind, UpdateDialogKind::unreachable);
    EXPECT_EQ (none.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (none.title, "Check for Updates");
    EXPECT_EQ (none.message, "Couldn't reach GitHub. Open the releases page instead?");
    EXPECT_EQ (none.buttons, juce::StringArray ({ "Open", "Close" }));
    EXPECT_EQ (none.addressForFirstButton, releasesPage);
}

TEST (UpdateDialogs, OnlyPlainTagsGetTheirOwnPage)
{
    struct Case
    {
        const char* tag;
        const char* address; // below the releases page
    };

    // In these cases a tag page is made only for the prefix followed by letters, digits, dots,
    // hyphens, underscores or plus, with + encoded as %2B. Spaces, quotes, slashes, percent signs,
    // ? or #, a byte outside ASCII, a bare prefix, or a wrong prefix all fall back to the releases
    // page.
    const Case cases[] = {
        { "v1.2.3", "/tag/v1.2.3" },
        { "v1.0-rc_1", "/tag/v1.0-rc_1" },
        { "v1.0+build.7", "/tag/v1.0%2Bbuild.7" },
        { "v1.0\"; rm -rf ~; echo \"", "" },
        { "v1.0 $(reboot)", "" },
        { "v1.0/../../evil", "" },
        { "v1.0%2F", "" },
        { "v1.0?x=1#y", "" },
        { "v1.\xc3\xa9", "" },
        { "v", "" },
        { "vX1", "" },
        { "x1.0", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (releaseTagPageUrl (releasesPage, juce::String::fromUTF8 (c.tag), "v"), juce::String (releasesPage) + c.address)
            << c.tag;
}

TEST_F (UpdateCheck, AsksForOnePageOfReleasesAndOffersTheNewest)
{
    // The tags come in no order: v0.10.0 is offered, not the last one and not the textually
    // greatest, v0.9.5.
    LoopbackHttpServer server (LoopbackHttpServer::makeResponse (
        200, R"([{"tag_name":"v0.3.0"},{"tag_name":"v0.10.0"},{"tag_name":"v0.9.5"}])"));
    ASSERT_TRUE (server.getBaseUrl().isNotEmpty());

    const auto dialog = runCheck (settingsFor (server.getBaseUrl()));

    ASSERT_TRUE (dialog.has_value());
    EXPECT_EQ (dialog->kind, UpdateDialogKind::updateAvailable);
    EXPECT_EQ (dialog->message, "Quor Vazad Zindler 0.10.0 is available (you have 0.4.0).");
    EXPECT_EQ (dialog->addressForFirstButton, juce::String (releasesPage) + "/tag/v0.10.0");
    // Exactly one request, for one page of 30 releases, is recorded by the end of the check.
    EXPECT_EQ (server.getRequestLines(),
               juce::StringArray ("GET /repos/quor-audio/quor-vazad-zindler/releases?per_page=30 HTTP/1.1"));
}

TEST_F (UpdateCheck, EachAnswerLeadsToItsDialog)
{
    // 100000 nested brackets give the unreachable dialog, like any answer that cannot be read.
    const auto deep = juce::String::repeatedString ("[", 100000);
    // The repeated body alone fills maxReleaseListBytes, so the whole list exceeds it and is not
    // used, even though its tag is newer.
    const auto oversized = R"([{"tag_name":"v9.0.0","body":")" + juce::String::repeatedString ("x", maxReleaseListBytes) + "\"}]";

    struct Case
    {
        const char* name;
        juce::String response;
        UpdateDialogKind kind;
        juce::String address;
    };

    // 404, 403, an empty body, and a list whose tags are an upper-case V or a bare prefix all give
    // unreachable. A newer tag that cannot form a tag page still gets the update offer, but its
    // button leads to the releases page.
    const Case cases[] = {
        { "same version", LoopbackHttpServer::makeResponse (200, R"([{"tag_name":"v0.4.0"}])"), UpdateDialogKind::upToDate, "" },
        { "older only", LoopbackHttpServer::makeResponse (200, R"([{"tag_name":"v0.3"}])"), UpdateDialogKind::upToDate, "" },
        { "not found", LoopbackHttpServer::makeResponse (404, R"({"message":"Not Found"})"), UpdateDialogKind::unreachable, releasesPage },
        { "rate limited", LoopbackHttpServer::makeResponse (403, R"({"message":"API rate limit exceeded"})"), UpdateDialogKind::unreachable, releasesPage },
        { "empty body", LoopbackHttpServer::makeResponse (200, ""), UpdateDialogKind::unreachable, releasesPage },
        { "no usable tag", LoopbackHttpServer::makeResponse (200, R"([{"tag_name":"V9"},{"tag_name":"v"}])"), UpdateDialogKind::unreachable, releasesPage },
        { "deeply nested", LoopbackHttpServer::makeResponse (200, deep), UpdateDialogKind::unreachable, releasesPage },
        { "oversized", LoopbackHttpServer::makeResponse (200, oversized), UpdateDialogKind::unreachable, releasesPage },
        { "hostile tag", LoopbackHttpServer::makeResponse (200, R"([{"tag_name":"v9.0\"; xdg-open file:///etc/passwd; \""}])"),
          UpdateDialogKind::updateAvailable, releasesPage },
        { "tag with build", LoopbackHttpServer::makeResponse (200, R"([{"tag_name":"v9.0+b1"}])"),
          UpdateDialogKind::updateAvailable, juce::String (releasesPage) + "/tag/v9.0%2Bb1" },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh server, since a server serves one fixed answer and takes at most
        // four connections.
        LoopbackHttpServer server (c.response);
        ASSERT_TRUE (server.getBaseUrl().isNotEmpty());

        const auto dialog = runCheck (settingsFor (server.getBaseUrl()));

        ASSERT_TRUE (dialog.has_value()) << c.name;
        EXPECT_EQ (dialog->kind, c.kind) << c.name;
        EXPECT_EQ (dialog->addressForFirstButton, c.address) << c.name;
    }
}

TEST_F (UpdateCheck, NoServerAndASilentServerAreUnreachable)
{
    // Nothing listens on findClosedPort's port, so the connect is refused.
    const auto refused = runCheck (settingsFor ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort())));
    ASSERT_TRUE (refused.has_value());
    EXPECT_EQ (refused->kind, UpdateDialogKind::unreachable);

    // The silent server accepts and reads the request but never answers, so only the 1000 ms
    // timeout can end the check.
    LoopbackHttpServer silent ({}, LoopbackHttpServer::Answer::never);
    const auto start = juce::Time::getMillisecondCounter();
    const auto timedOut = runCheck (settingsFor (silent.getBaseUrl(), 1000));

    ASSERT_TRUE (timedOut.has_value());
    EXPECT_EQ (timedOut->kind, UpdateDialogKind::unreachable);
    EXPECT_EQ (timedOut->addressForFirstButton, releasesPage);
    // A check that ignored the 1 s timeout would wait until the silent server's 30 s lifetime
    // closed the socket, well past this 8 s bound.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 8000u);
    // A single request line shows that there was no second attempt after the timeout.
    EXPECT_EQ (silent.getRequestLines().size(), 1);
}

TEST_F (UpdateCheck, OneCheckAtATimeAndNoDialogAfterTheCheckerIsGone)
{
    LoopbackHttpServer silent ({}, LoopbackHttpServer::Answer::never);
    bool shown = false;

    {
        UpdateChecker checker ([&shown] (const UpdateDialog&, BrowserLauncher) { shown = true; },
                               settingsFor (silent.getBaseUrl(), 1000), nullptr);

        EXPECT_TRUE (checker.launchUpdateCheck());
        // A second launch fails while the first is in flight; another checker's launch fails too,
        // and isCheckRunning is static, so the limit spans checkers.
        EXPECT_FALSE (checker.launchUpdateCheck());

        UpdateChecker other ([] (const UpdateDialog&, BrowserLauncher) {}, settingsFor (silent.getBaseUrl(), 1000));
        EXPECT_FALSE (other.launchUpdateCheck());
    }

    // Both checkers are destroyed while the silent server still holds the request; the check has
    // to end on its own, and shown stays false because its checker is gone.
    pumpMessagesUntil ([] { return ! UpdateChecker::isCheckRunning(); }, 10000);
    // Another 100 ms of messages catches any dialog posted just as the check ended.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_FALSE (UpdateChecker::isCheckRunning());
    EXPECT_FALSE (shown);
}

// What a host does as its last plug-in instance goes, and the standalone application as it quits:
// JUCE ends with an update check in flight. Whatever the network does, the thread that ends JUCE
// (a host's GUI thread, often) is held no more than a moment, the check is gone by then, and its
// dialog never comes. The name-server rows need the network namespace that ctest runs this
// program in.
TEST_F (UpdateCheck, EndingJuceWithACheckInFlightNeverWaitsOnTheNetwork)
{
    enum class Failure { silentServer, silentProxy, oneSilentNameServer, threeSilentNameServers, synDropped, trickle };

    struct Row
    {
        const char* name;
        Failure failure;
    };

    const Row rows[] = {
        { "a server that never answers", Failure::silentServer },
        { "a proxy that never answers", Failure::silentProxy },
        { "one name server that never answers", Failure::oneSilentNameServer },
        { "three name servers that never answer", Failure::threeSilentNameServers },
        { "a connect that hangs (SYN dropped)", Failure::synDropped },
        { "a server that trickles a byte a second", Failure::trickle },
    };

    constexpr auto unresolvable = "https://api.quor.invalid"; // asked of the name servers, or of the proxy

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        // Only the helper a row needs is built; each optional keeps it alive to the end of the
        // iteration, past the shutdown and restart of JUCE.
        std::optional<LoopbackHttpServer> server;
        std::optional<SilentNameServers> nameServers;
        std::optional<SynDroppingPort> hangingPort;
        std::function<bool()> requestIsStuck;
        juce::String apiBaseUrl;

        switch (row.failure)
        {
            case Failure::silentServer:
            case Failure::silentProxy:
                server.emplace (juce::String(), LoopbackHttpServer::Answer::never);
                // The request counts as stuck once its line is recorded: it was sent and waits for
                // an answer that never comes.
                requestIsStuck = [&] { return server->getRequestLines().size() == 1; };
                apiBaseUrl = server->getBaseUrl();

                if (row.failure == Failure::silentProxy)
                {
                    // The silent server becomes the https proxy, so the request for the
                    // unresolvable host reaches it as a CONNECT that is never answered; unsetenv
                    // after the row keeps later rows off the proxy.
                    setenv ("https_proxy", apiBaseUrl.toRawUTF8(), 1);
                    apiBaseUrl = unresolvable;
                    requestIsStuck = [&] { return server->getRequestLines().joinIntoString ("").startsWith ("CONNECT "); };
                }
                break;

            case Failure::oneSilentNameServer:
            case Failure::threeSilentNameServers:
                nameServers.emplace (row.failure == Failure::oneSilentNameServer ? 1 : 3);

                // SilentNameServers needs the test's own network namespace; without it the row
                // reports itself skipped and the loop goes on to the remaining rows.
                if (! nameServers->isAvailable())
                {
                    std::cout << "[ SKIPPED  ] " << row.name << ": no network namespace of the test's own\n";
                    continue;
                }

                requestIsStuck = [&] { return nameServers->getQueriesReceived() > 0; };
                // A .invalid name never resolves from a hosts file, so the lookup waits on the
                // silent name servers.
                apiBaseUrl = unresolvable;
                break;

            case Failure::synDropped:
                hangingPort.emplace();
                requestIsStuck = [&] { return hangingPort->hasAHangingConnect(); };
                // The connect to this port hangs unanswered, so the request is stuck before any
                // byte is sent.
                apiBaseUrl = "http://127.0.0.1:" + juce::String (hangingPort->getPort());
                break;

            case Failure::trickle:
                // The head announces 100000000 body bytes, then one byte arrives each second, so
                // reading the body receives data but cannot finish.
                server.emplace ("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", LoopbackHttpServer::Answer::thenTrickle);
                requestIsStuck = [&, since = std::optional<juce::uint32>()] () mutable
                {
                    if (server->getRequestLines().isEmpty())
                        return false;

                    // `since` is set once, when the first request line appears; 1.5 s later at
                    // least one trickled byte has been sent.
                    since = since.value_or (juce::Time::getMillisecondCounter());
                    return juce::Time::getMillisecondCounter() > *since + 1500; // a byte or two on the way
                };
                apiBaseUrl = server->getBaseUrl();
                break;
        }

        bool shown = false;

        {
            // The 20000 ms timeout is far beyond the 500 ms allowed for shutdown, so the timeout
            // cannot be what ends the check.
            UpdateChecker checker ([&shown] (const UpdateDialog&, BrowserLauncher) { shown = true; },
                                   settingsFor (apiBaseUrl, 20000), nullptr);
            ASSERT_TRUE (checker.launchUpdateCheck());
            pumpMessagesUntil (requestIsStuck, 10000);
            ASSERT_TRUE (requestIsStuck()) << "the request never got stuck";
            // The checker is destroyed at the closing brace with its check still in flight.
            ASSERT_TRUE (UpdateChecker::isCheckRunning());
        }

        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::shutdownJuce_GUI();
        const auto shutdownMs = juce::Time::getMillisecondCounterHiRes() - start;
        // This is read before JUCE starts again, so it shows the state right after shutdown.
        const bool runningAfterShutdown = UpdateChecker::isCheckRunning();
        // JUCE is started again at once, so the next row, the final check and later tests find a
        // message manager.
        juce::initialiseJuce_GUI();
        unsetenv ("https_proxy");

        std::cout << "[          ] " << row.name << ": JUCE ended in " << juce::String (shutdownMs, 1) << " ms\n";
        EXPECT_LT (shutdownMs, 500.0);
        EXPECT_FALSE (runningAfterShutdown);

        // Messages run briefly after the restart, so any dialog the ended check had posted would
        // be delivered here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (shown);
    }

    // JUCE started again: checks run as before, and its next shutdown ends them too.
    const auto refused = runCheck (settingsFor ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort())));
    // After all the restarts, a check still runs through to the unreachable dialog.
    ASSERT_TRUE (refused.has_value());
    EXPECT_EQ (refused->kind, UpdateDialogKind::unreachable);
}

TEST_F (UpdateCheck, TheShownDialogOpensTheReleasePageOnItsFirstButton)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    LoopbackHttpServer server (LoopbackHttpServer::makeResponse (200, R"([{"tag_name":"v1.0.0"}])"));
    juce::StringArray opened;
    juce::Component owner; // on no screen: the dialog goes to the screen's centre
    // The dialog is shown with the launcher the checker passes, which here reaches the lambda that
    // records addresses instead of opening them.
    UpdateChecker checker ([&owner] (const UpdateDialog& dialog, BrowserLauncher open) { showUpdateDialog (dialog, std::move (open), owner); },
                           settingsFor (server.getBaseUrl()), [&opened] (const juce::String& address) { opened.add (address); });

    ASSERT_TRUE (checker.launchUpdateCheck());

    juce::AlertWindow* alert = nullptr;
    // The alert is found as the current modal component; 15 s covers the request plus the dialog's
    // creation.
    pumpMessagesUntil ([&]
    {
        alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        return alert != nullptr;
    }, 15000);

    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Update Available");
    // The expected description joins the title and the message with ". ".
    EXPECT_EQ (alert->getDescription(), "Update Available. Quor Vazad Zindler 1.0.0 is available (you have 0.4.0).");
    EXPECT_EQ (alert->getNumButtons(), 2);

    // The first button's address goes to the launcher, and the modal dialog closes.
    alert->triggerButtonClick ("Get It");
    pumpMessagesUntil ([&] { return ! opened.isEmpty(); }, 5000);

    EXPECT_EQ (opened, juce::StringArray (juce::String (releasesPage) + "/tag/v1.0.0"));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (UpdateDialogs, ADialogGoesWithItsOwnerAndAnOwnerOutlivesItsClosedDialog)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    const auto dialog = chooseUpdateDialog ({ "", "v", "Quor Vazad Zindler", "0.4.0" }, releasesPage);
    const auto showFor = [&] (juce::Component& owner)
    {
        showUpdateDialog (dialog, [] (const juce::String&) { ADD_FAILURE() << "no choice was made"; }, owner);
        // The SafePointer becomes null when the dialog component is deleted, which is how the
        // tests see it go.
        return juce::Component::SafePointer<juce::Component> (juce::Component::getCurrentlyModalComponent());
    };

    // The editor goes first (a host closing it, or ending the plug-in): its dialog goes with it, at
    // once, before any message of JUCE's is handled.
    {
        auto editor = std::make_unique<juce::Component>();
        editor->setBounds (0, 0, 920, 738);
        editor->addToDesktop (0);
        editor->setVisible (true);

        const auto shown = showFor (*editor);
        ASSERT_NE (shown, nullptr);
        editor.reset();
        // This is checked right after reset with no message loop in between, so the dialog has to
        // go synchronously with its editor.
        EXPECT_EQ (shown, nullptr);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the modal manager's clean-up
    }

    // The dialog closed first: the editor then goes on its own.
    {
        auto editor = std::make_unique<juce::Component>();
        editor->setBounds (0, 0, 920, 738);
        editor->addToDesktop (0);
        editor->setVisible (true);

        const auto shown = showFor (*editor);
        ASSERT_NE (shown, nullptr);
        shown->exitModalState (0);
        // The closed dialog is awaited through the message loop; the editor's later destruction
        // must then leave it alone.
        pumpMessagesUntil ([&] { return shown == nullptr; }, 2000);
        EXPECT_EQ (shown, nullptr);
        editor.reset();
    }
}

TEST (UpdateDialogs, OpenCentredOnTheWindowTheyWereAskedFrom)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto dialog = chooseUpdateDialog ({ "", "v", "Quor Vazad Zindler", "0.4.0" }, releasesPage);

    // The centre of the alert shown for the editor, as an offset from the centre of the window.
    const auto offsetOfAlertShownFor = [&] (juce::Component& editor, juce::Component& window)
    {
        // The launcher is nullptr: the alert is dismissed with exitModalState, so no button's
        // action runs.
        showUpdateDialog (dialog, nullptr, editor);
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

        if (alert == nullptr)
        {
            ADD_FAILURE() << "no dialog";
            return juce::Point<int>();
        }

        // A tolerance of one pixel either way allows for rounding when an odd size is centred.
        const auto offset = alert->getScreenBounds().getCentre() - window.getScreenBounds().getCentre();
        alert->exitModalState (0);
        pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
        return offset;
    };

    // A plug-in's editor alone on the desktop, as in a host whose window is no JUCE window, at the
    // screen's top-left corner. No JUCE window is active: left to itself, the dialog would centre
    // on the screen.
    {
        juce::Component editor;
        editor.setBounds (0, 0, 920, 738);
        editor.addToDesktop (0);
        editor.setVisible (true);
        // The editor's centre (460, 369) differs from the screen's, so a dialog centred on the
        // screen would fail the check below.
        ASSERT_EQ (juce::TopLevelWindow::getActiveTopLevelWindow(), nullptr);

        const auto offset = offsetOfAlertShownFor (editor, editor);
        EXPECT_LE (std::abs (offset.x), 1);
        EXPECT_LE (std::abs (offset.y), 1);
    }

    // An editor inside an application window in the lower right part of the screen while another
    // window, in the upper left, is the active one: the dialog centres on the editor's window, not
    // on the editor itself (below the title bar) nor on the active window.
    {
        juce::Component editor;
        editor.setSize (920, 738);
        juce::DocumentWindow window ("Quor Vazad Zindler", juce::Colours::black, 0);
        window.setTitleBarHeight (30);
        window.setContentNonOwned (&editor, true);
        // In the lower-right corner, the window's centre differs from both the screen's centre and
        // the other window's centre.
        window.setTopLeftPosition (screen.getRight() - window.getWidth(), screen.getBottom() - window.getHeight());
        window.setVisible (true);

        juce::DocumentWindow other ("Other", juce::Colours::black, 0);
        other.setBounds (screen.getX(), screen.getY(), 300, 200);
        other.setVisible (true);
        other.toFront (true);
        // Once `other` is active, a dialog centred on the active window would land on it instead.
        pumpMessagesUntil ([&] { return juce::TopLevelWindow::getActiveTopLevelWindow() == &other; }, 2000);

        // The offset is measured from the window, not the editor, whose centre lies lower because
        // of the 30-pixel title bar.
        const auto offset = offsetOfAlertShownFor (editor, window);
        EXPECT_LE (std::abs (offset.x), 1);
        EXPECT_LE (std::abs (offset.y), 1);
    }
}
