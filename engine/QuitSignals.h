#pragma once

// Makes SIGTERM, SIGINT and SIGHUP (the terminal closing) ask the running JUCE application to
// quit the way closing its window does (JUCEApplicationBase::systemRequestedQuit, which in the
// standalone wrapper writes the settings), instead of ending the process on the spot. The signal
// handler only writes a byte to a pipe; the message loop reads it and makes the request on the
// message thread. Further signals within 3 s of the first change nothing, so they cannot cut the
// settings' writing short; one that comes later, while the quit is still under way, ends the
// process at once, killed by that signal, so a quit that hangs needs no SIGKILL. A SIGHUP ignored
// from the start (nohup) stays ignored.
//
// For the standalone application only: a plug-in's signals belong to its host, which may itself be
// a JUCE application. Acts once per process, on the message thread of a running JUCE application;
// elsewhere (a test binary, another thread) and on later calls it does nothing. Returns true when
// the handlers are in place, by this call or an earlier one.
bool installQuitSignalHandlers();
