#!/usr/bin/env python3
"""Asks an X window to close as a window manager's close button does: a WM_DELETE_WINDOW message
of the WM_PROTOCOLS kind sent to the window (xdotool's windowclose destroys the window instead,
which no user can do). Uses the X library through ctypes, so it needs no bindings of its own.

usage: close_window.py WINDOW_ID   (decimal or 0x hexadecimal, as xdotool and xwininfo print it)
       close_window.py --hold-atoms (in the background, before the program starts: see below)

A JUCE window takes the message only when the atoms existed when JUCE started: JUCE looks them up
without making them, and sets no WM_PROTOCOLS at all when they are missing. A window manager makes
them; on a bare X server run this with --hold-atoms first, which makes them as one would and stays
connected until it is stopped (the server forgets its atoms when its last client goes). It prints
"ready" once they exist.
"""
import ctypes
import ctypes.util
import signal
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):  # XEvent: every event fits in 24 longs
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
CURRENT_TIME = 0


def main():
    hold = sys.argv[1] == "--hold-atoms"
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(Event)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("close_window.py: cannot open the display")

    # Those that JUCE looks up for a window's protocols.
    atoms = {name: x.XInternAtom(display, name, 0)
             for name in (b"WM_PROTOCOLS", b"WM_DELETE_WINDOW", b"WM_TAKE_FOCUS", b"_NET_WM_PING")}
    if hold:
        x.XSync(display, 0)
        print("ready", flush=True)
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
        signal.pause()

    window = int(sys.argv[1], 0)
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = atoms[b"WM_PROTOCOLS"]
    event.client.format = 32
    event.client.data[0] = atoms[b"WM_DELETE_WINDOW"]
    event.client.data[1] = CURRENT_TIME

    sent = x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    if not sent:
        sys.exit("close_window.py: the message could not be sent")


if __name__ == "__main__":
    main()
