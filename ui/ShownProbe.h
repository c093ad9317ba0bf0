#pragma once

#include <string>

struct xcb_connection_t;

// Learns when the window system has taken the picture the window has just
// flushed to it: the nearest a program comes, through Qt, to when a frame
// reached the display.
//
// On X11, Wait sends a request that has a reply (GetInputFocus, the cheapest
// one) after the picture and waits for the reply: the server handles a
// connection's requests in order, so once it answers it has put the picture
// into the window. Where there is no server to ask (offscreen, Wayland, where
// Qt offers no acknowledgement of a buffer), Wait returns at once and the
// time is when the flush returned.
class ShownProbe {
public:
    // "x11-round-trip" and "flush-returned", as the sidecar's `shown_method`.
    static constexpr const char* X11RoundTrip = "x11-round-trip";
    static constexpr const char* FlushReturned = "flush-returned";

    // For the application's platform; needs the QGuiApplication made.
    ShownProbe();

    const std::string& Method() const { return method_; }
    // After the picture was flushed: returns once the window system has it.
    void Wait() const;

private:
    xcb_connection_t* connection_ = nullptr;
    std::string method_;
};
