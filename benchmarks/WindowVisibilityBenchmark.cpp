// The cost of the editor's visibility check on its ticks: one round trip on the watch connection
// (window/WindowVisibility.h), made at most once per check interval (a second), so its CPU time per
// call is also what it costs the program per second. Needs an X display (xvfb-run).
#include "window/WindowVisibility.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

namespace
{
void windowVisibilityCheck (benchmark::State& state)
{
    // JUCE asks for atoms that only a window manager makes; without one the server answers with
    // errors, which would end a program without a handler of its own.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    juce::Component owner;
    owner.setBounds (100, 100, 300, 200);
    owner.setVisible (true);
    owner.addToDesktop (0);

    // A clock that moves a whole interval per call: every check asks the server.
    double now = 0.0;
    window::WindowVisibility visibility (owner, [] (bool) {}, [&] { return now += window::WindowVisibility::checkIntervalMs; });

    for (auto _ : state)
        visibility.check();

    owner.removeFromDesktop();
}
BENCHMARK (windowVisibilityCheck)->Unit (benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
} // namespace
