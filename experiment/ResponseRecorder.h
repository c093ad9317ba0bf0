#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A key of the run's responses pressed or released, as the recorder saw it.
struct ResponseEvent {
    std::string Key;
    bool Press = true;
    int64_t At = 0; // counts of the frame clock
    int32_t Sample = 0; // the sample whose frame was on the screen

    friend bool operator==(const ResponseEvent&, const ResponseEvent&) = default;
};

// More than a participant presses and releases in a minute's run with every
// finger; beyond it a run records no more events, so that a stuck key or a
// key-sending program cannot grow the run without bound.
inline constexpr std::size_t MaxResponseEvents = 8192;

// Keeps the presses and releases of the keys that count during one run. A
// press of a key already down is the keyboard repeating it, not a new press,
// and a release of a key that was not pressed during the run (held down
// since before it) still counts as the moment the participant let go. Keys
// that do not count, and every key outside a run, leave no trace.
//
// A keyboard may repeat a held key as a release and a press at the same
// moment of the window system's clock (`source`), which the window cannot
// always tell from two keystrokes. So a release that says its source time
// waits: a press of the same key at the same source time takes it back (the
// key was held all along); anything else, a frame some time after it
// (Settle) or the run's end makes it final, with the time and sample it came
// with. Events stay in the order they happened.
class ResponseRecorder {
public:
    ResponseRecorder();

    // The run begins with `keys` counting; the last run's events go.
    void Begin(std::vector<std::string> keys);
    // The run records no more; its events stay until the next Begin.
    void End();

    // A key went down or up at `at` while the frame of `sample` was on the
    // screen, at `source` of the window system's clock (0: not known).
    void Press(std::string_view key, int64_t at, int32_t sample, uint64_t source = 0);
    void Release(std::string_view key, int64_t at, int32_t sample, uint64_t source = 0);
    // A frame began at `now`: a release waiting since `wait` counts or more
    // before it is final.
    void Settle(int64_t now, int64_t wait);

    bool Recording() const { return recording_; }
    const std::vector<std::string>& Keys() const { return keys_; }
    const std::vector<ResponseEvent>& Events() const { return events_; }

private:
    bool counts(std::string_view key) const;
    bool isDown(std::string_view key) const;
    void add(std::string_view key, bool press, int64_t at, int32_t sample);
    void settleAll();

    struct Waiting {
        ResponseEvent Release;
        uint64_t Source = 0;
    };

    bool recording_ = false;
    std::vector<std::string> keys_;
    std::vector<std::string> down_;
    std::vector<ResponseEvent> events_;
    std::vector<Waiting> waiting_; // releases not yet final, oldest first
};
