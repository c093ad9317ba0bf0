#pragma once

#include <cstdint>
#include <optional>

class QOpenGLWidget;

// The driver's refresh counter (the MSC of GLX's OML sync control) for the
// window an OpenGL stage is shown in, where the driver offers one: it counts
// the display's refreshes, so it says which refresh a swap came on without
// the rounding of a time the scheduler may have reported late.
class RefreshCounter {
public:
    explicit RefreshCounter(const QOpenGLWidget& stage);

    // The counter now; nothing where none is offered, before the stage has
    // its OpenGL context, or when the driver does not answer.
    std::optional<int64_t> Read();

private:
    // Once the stage has its context: whether GLX offers the counter.
    void find();

    const QOpenGLWidget& stage_;
    bool looked_ = false;
    void* display_ = nullptr; // Xlib's Display, kept out of this header
    unsigned long drawable_ = 0;
    void (*getSyncValues_)() = nullptr; // glXGetSyncValuesOML
};
