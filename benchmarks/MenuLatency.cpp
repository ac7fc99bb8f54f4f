// Time from the choice of a combo box's menu item to the new value on the screen, as a user meets
// it: the menu opened with a click and left open for a while (the window has nothing to paint
// meanwhile), then the next or previous item chosen with the keyboard. The input goes through the
// X server's test extension, as a real device's would; the screen is read back from the server
// until the box's pixels change.
//
// Usage: menu_latency WINDOW X Y WIDTH HEIGHT [ROUNDS] [OPEN_MS]
//   X Y WIDTH HEIGHT: the combo box in the window's coordinates. Prints one time per round and the
//   median, lowest and highest, in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

std::vector<char> grab (Display* display, int x, int y, int w, int h)
{
    XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<char> pixels (image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage (image);
    return pixels;
}

void key (Display* display, KeySym sym)
{
    const auto code = XKeysymToKeycode (display, sym);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 6)
    {
        std::fprintf (stderr, "usage: %s WINDOW X Y WIDTH HEIGHT [ROUNDS] [OPEN_MS]\n", argv[0]);
        return 2;
    }

    const auto window = (Window) std::strtoul (argv[1], nullptr, 0);
    const int bx = std::atoi (argv[2]), by = std::atoi (argv[3]), bw = std::atoi (argv[4]), bh = std::atoi (argv[5]);
    const int rounds = argc > 6 ? std::atoi (argv[6]) : 10;
    const int openMs = argc > 7 ? std::atoi (argv[7]) : 3000;

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 1;

    int sx = 0, sy = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), bx, by, &sx, &sy, &child);

    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
    {
        XTestFakeMotionEvent (display, -1, sx + bw / 2, sy + bh / 2, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (openMs));

        // Down and up in turn, so the value goes back and forth; the box itself is not covered.
        const auto before = grab (display, sx, sy, bw, bh);
        key (display, round % 2 == 0 ? XK_Down : XK_Up);
        const auto chosen = Clock::now();
        key (display, XK_Return);

        double ms = -1.0;
        while (Clock::now() - chosen < std::chrono::seconds (3))
        {
            if (grab (display, sx, sy, bw, bh) != before)
            {
                ms = std::chrono::duration<double, std::milli> (Clock::now() - chosen).count();
                break;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        std::printf ("round %d: %.1f ms\n", round + 1, ms);
        std::fflush (stdout);
        if (ms >= 0)
            times.push_back (ms);

        // The pointer leaves the box, so no tooltip or hover light is read as a change next time.
        XTestFakeMotionEvent (display, -1, 5, 5, CurrentTime);
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (700));
    }

    if (! times.empty())
    {
        std::sort (times.begin(), times.end());
        std::printf ("median %.1f ms (%.1f-%.1f), %zu of %d rounds seen\n", times[times.size() / 2], times.front(),
                     times.back(), times.size(), rounds);
    }

    XCloseDisplay (display);
    return times.size() == (size_t) rounds ? 0 : 1;
}
