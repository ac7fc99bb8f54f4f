// JUCE's X11 window system and its event handling.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/PeerVBlankTimer.h"

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <optional>
#include <vector>

namespace editor
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The peer takes in its bounds as on a configure event from the server; the event's own geometry is
// not read (the peer asks the server), and an event with no sibling above leaves the stacking alone.
void takeInBounds (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());

    if (windowSystem == nullptr || window == 0)
        return;

    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = windowSystem->getDisplay();
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.above = None;

    // Every peer on X11 is JUCE's LinuxComponentPeer, whose first base is ComponentPeer.
    windowSystem->handleWindowMessage (reinterpret_cast<juce::LinuxComponentPeer*> (&peer), event);

    // Taking in the bounds asks the server for them, and that round trip reads whatever the server
    // sent meanwhile (a click, say) into the X library's queue. The message loop waits for the
    // connection to become readable, so it would leave those events there until the next one came:
    // a click would be lost until the pointer moved. JUCE's handler of the connection takes them
    // from the queue, run from the loop at once.
    const auto connection = juce::X11Symbols::getInstance()->xConnectionNumber (windowSystem->getDisplay());
    juce::MessageManager::callAsync ([connection] { juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection); });
}
} // namespace

bool stopPeerVBlankTimer (juce::ComponentPeer& peer)
{
    // The desktop's list of displays is its own, non-const member: only its accessor is const.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
    std::vector<std::optional<double>> rates;

    for (auto& display : displays)
    {
        rates.push_back (display.verticalFrequencyHz);
        display.verticalFrequencyHz = -1.0;
    }

    takeInBounds (peer);

    for (size_t i = 0; i < rates.size() && (int) i < displays.size(); ++i)
        displays.getReference ((int) i).verticalFrequencyHz = rates[i];

    return true;
}

void restartPeerVBlankTimer (juce::ComponentPeer& peer)
{
    takeInBounds (peer);
}
#else
bool stopPeerVBlankTimer (juce::ComponentPeer&) { return false; }
void restartPeerVBlankTimer (juce::ComponentPeer&) {}
#endif
} // namespace editor
