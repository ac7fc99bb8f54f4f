#pragma once

// Makes SIGTERM and SIGINT ask the running JUCE application to quit the way closing its window does
// (JUCEApplicationBase::systemRequestedQuit, which in the standalone wrapper writes the settings),
// instead of ending the process on the spot. The signal handler only writes a byte to a pipe; the
// message loop reads it and makes the request on the message thread. A second signal while the quit
// is under way changes nothing, so it cannot cut the settings' writing short.
//
// For the standalone application only: a plug-in's signals belong to its host, which may itself be
// a JUCE application. Acts once per process, on the message thread of a running JUCE application;
// elsewhere (a test binary, another thread) and on later calls it does nothing. Returns true when
// the handlers are in place, by this call or an earlier one.
bool installQuitSignalHandlers();
