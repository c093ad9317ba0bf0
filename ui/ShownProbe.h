#pragma once

#include "experiment/ReplyStamper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Clock;
struct xcb_connection_t;

// Learns when the window system has taken the picture the window has just
// flushed to it: the nearest a program comes, through Qt, to when a frame
// reached the display.
//
// On X11, Send puts a request that has a reply (GetInputFocus, the cheapest
// one) after the picture, on Qt's own connection, and returns: the server
// handles a connection's requests in order, so once it answers it has put
// the picture into the window. A thread of the probe's waits for the answer
// and stamps it; the frame loop takes the stamps at its next frame, so the
// wait never holds a frame. Where there is no server to ask (offscreen,
// Wayland, where Qt offers no acknowledgement of a buffer), the time is when
// the flush returned, ready at once.
class ShownProbe {
public:
    // "x11-round-trip" and "flush-returned", as the sidecar's `shown_method`.
    static constexpr const char* X11RoundTrip = "x11-round-trip";
    static constexpr const char* FlushReturned = "flush-returned";

    // For the application's platform; needs the QGuiApplication made, and
    // must go before it (the connection is Qt's).
    explicit ShownProbe(const Clock& clock);
    ~ShownProbe();

    const std::string& Method() const { return method_; }
    // After the picture was flushed: the window system is asked, and its
    // answer will be told with `ticket`.
    void Send(uint64_t ticket);
    // Every ticket answered since the last call, in order, with when (nothing
    // for one whose answer was lost with the connection).
    template <typename Each> void Take(Each&& each)
    {
        if (stamper_)
            stamper_->Take(each);
        for (const auto& [ticket, at] : ready_)
            each(ticket, std::optional<int64_t>(at));
        ready_.clear();
    }
    // Waits up to `counts` of the clock for the answers under way.
    void Settle(int64_t counts) const;

private:
    const Clock& clock_;
    xcb_connection_t* connection_ = nullptr;
    std::string method_;
    std::unique_ptr<ReplyStamper> stamper_;
    // Where the flush's return is the time: at most one, kept with room made
    // up front.
    std::vector<std::pair<uint64_t, int64_t>> ready_;
};
