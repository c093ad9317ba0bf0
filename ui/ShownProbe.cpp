#include "ui/ShownProbe.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

ShownProbe::ShownProbe() : method_(FlushReturned)
{
    if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        connection_ = x11->connection();
        if (connection_)
            method_ = X11RoundTrip;
    }
}

void ShownProbe::Wait() const
{
    if (!connection_)
        return;
    // A lost connection answers with nothing at once; the window then closes
    // with the display, as any program does.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}
