#include "ui/RefreshCounter.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qopenglcontext_platform.h>

// Xlib's macros (None, Bool, Status) would break Qt's headers: last.
#include <GL/glx.h>

#include <sstream>
#include <string>

namespace {

using GetSyncValuesOml = Bool (*)(Display*, GLXDrawable, int64_t*, int64_t*, int64_t*);

// A whole name in GLX's list of extensions, not a prefix of a longer one.
bool Offers(const char* extensions, const std::string& name)
{
    std::istringstream words(extensions ? extensions : "");
    for (std::string word; words >> word;) {
        if (word == name)
            return true;
    }
    return false;
}

} // namespace

RefreshCounter::RefreshCounter(const QOpenGLWidget& stage) : stage_(stage) {}

void RefreshCounter::find()
{
    const QOpenGLContext* context = stage_.context();
    if (!context || !context->isValid())
        return; // not made yet: looked for at the next read
    looked_ = true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Through EGL, or on another platform, GLX has nothing to say.
    if (!x11 || !x11->display() || !context->nativeInterface<QNativeInterface::QGLXContext>())
        return;
    auto* display = x11->display();
    if (!Offers(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_OML_sync_control"))
        return;
    // The window Qt swaps the stage's picture in is its top level's.
    display_ = display;
    drawable_ = stage_.window()->winId();
    getSyncValues_ = glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXGetSyncValuesOML"));
}

std::optional<int64_t> RefreshCounter::Read()
{
    if (!looked_)
        find();
    if (!getSyncValues_)
        return std::nullopt;
    int64_t ust = 0;
    int64_t msc = 0;
    int64_t sbc = 0;
    const auto getSyncValues = reinterpret_cast<GetSyncValuesOml>(getSyncValues_);
    if (!getSyncValues(static_cast<Display*>(display_), drawable_, &ust, &msc, &sbc))
        return std::nullopt;
    return msc;
}
