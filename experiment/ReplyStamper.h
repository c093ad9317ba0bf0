#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

class Clock;

// Times the window system's replies without making the frame wait for them:
// the frame loop sends a request and hands its number here, and a thread of
// its own waits for the reply and stamps when it came, by the frame clock.
// The frame loop takes the stamps at its next frame. Between the two threads
// there are no locks and no allocation: a ring of slots, each written by one
// side and then handed over by a counter.
//
// A reply that never comes for good (the connection is lost) ends the wait
// with nothing, and its ticket is taken without a time. Replies are waited
// for in the order the requests were sent, as the server answers them.
class ReplyStamper {
public:
    // Blocks until the reply to `request` came: true, or the connection is
    // lost: false. Called on the stamper's own thread only.
    using Await = std::function<bool(uint32_t request)>;
    // Drops the reply to a request nobody will wait for.
    using Discard = std::function<void(uint32_t request)>;

    // Requests waited for at once, at most; more than a few mean the server
    // has fallen that many frames behind.
    static constexpr std::size_t Slots = 16;

    ReplyStamper(const Clock& clock, Await await, Discard discard);
    // Waits for every reply still awaited (a live server answers within
    // milliseconds; a lost one ends the waits at once), then the thread ends.
    ~ReplyStamper();
    ReplyStamper(const ReplyStamper&) = delete;
    ReplyStamper& operator=(const ReplyStamper&) = delete;

    // The reply to `request` is to be timed and told with `ticket`. False
    // when every slot is waiting: the request's reply is discarded and the
    // ticket never told.
    bool Expect(uint64_t ticket, uint32_t request);

    // Every ticket whose reply came since the last call, in the order they
    // were expected, with when it came (nothing for a lost one). Only from
    // the thread that expects.
    template <typename Each> void Take(Each&& each)
    {
        const uint64_t stamped = stamped_.load(std::memory_order_acquire);
        for (; taken_ < stamped; ++taken_) {
            const Slot& slot = slots_[taken_ % Slots];
            each(slot.Ticket, slot.Answered ? std::optional<int64_t>(slot.At) : std::nullopt);
        }
    }

    // Whether a reply is still awaited.
    bool Pending() const { return stamped_.load(std::memory_order_acquire) < expected_; }
    // Waits, sleeping in short steps, until no reply is awaited or `counts`
    // of the clock have passed; whether none is.
    bool Settle(int64_t counts) const;

private:
    struct Slot {
        uint64_t Ticket = 0;
        uint32_t Request = 0;
        bool Answered = false;
        int64_t At = 0;
    };

    void work();

    const Clock& clock_;
    Await await_;
    Discard discard_;
    std::array<Slot, Slots> slots_{};
    // Slots [stamped_, expected_) wait for replies; [taken_, stamped_) are
    // stamped and not yet taken. expected_ and taken_ belong to the thread
    // that expects; the stamper's thread reads expected_ through published_.
    uint64_t expected_ = 0;
    uint64_t taken_ = 0;
    std::atomic<uint64_t> published_{0};
    std::atomic<uint64_t> stamped_{0};
    // Bumped by every request expected and by the end, to wake the thread.
    std::atomic<uint32_t> signals_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_; // last: started once everything above is made
};
