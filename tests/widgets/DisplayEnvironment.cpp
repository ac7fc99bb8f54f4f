#include <gtest/gtest.h>

#include <X11/Xlib.h>

// JUCE 7 sets and reads window-manager properties (WM_PROTOCOLS, WM_STATE, ...) of every window it
// puts on screen, with atoms it only looks up, never creates. On an X server without a window
// manager, such as Xvfb, those atoms do not exist and the calls fail with BadAtom, which ends the
// process. Creating the atoms before JUCE connects, and holding the connection so that the server
// does not reset, lets the tests open windows.
namespace
{
class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);

        if (display != nullptr)
        {
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                XInternAtom (display, name, False);

            XSync (display, False);
        }
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);

        display = nullptr;
    }

private:
    Display* display = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);
} // namespace
