#include "ui/ShownProbe.h"

#include "core/Clock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

ShownProbe::ShownProbe(const Clock& clock) : clock_(clock), method_(FlushReturned)
{
    ready_.reserve(1);
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    connection_ = x11 ? x11->connection() : nullptr;
    if (!connection_)
        return;
    method_ = X11RoundTrip;
    xcb_connection_t* connection = connection_;
    // xcb lets one thread wait for a reply while others use the connection.
    // A lost connection answers with nothing at once; the window then closes
    // with the display, as any program does.
    stamper_ = std::make_unique<ReplyStamper>(
        clock,
        [connection](uint32_t request) {
            xcb_generic_error_t* error = nullptr;
            xcb_get_input_focus_reply_t* reply =
                xcb_get_input_focus_reply(connection, xcb_get_input_focus_cookie_t{request}, &error);
            // An error is an answer too: the server got that far.
            const bool answered = reply || error;
            std::free(reply);
            std::free(error);
            return answered && !xcb_connection_has_error(connection);
        },
        [connection](uint32_t request) { xcb_discard_reply(connection, request); });
}

// The stamper's thread ends first, with every answer it waits for in.
ShownProbe::~ShownProbe() = default;

void ShownProbe::Send(uint64_t ticket)
{
    if (!stamper_) {
        ready_.clear();
        ready_.emplace_back(ticket, clock_.Now());
        return;
    }
    // Only queued here: the stamper's wait for the reply writes it out, on
    // its own thread, behind everything queued before it.
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection_);
    stamper_->Expect(ticket, cookie.sequence);
}

void ShownProbe::Settle(int64_t counts) const
{
    if (stamper_)
        stamper_->Settle(counts);
}
