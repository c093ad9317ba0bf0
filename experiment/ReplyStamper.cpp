/*
 * Pairs the frame loop with one worker thread over a ring of slots: Expect fills a slot and
 * advances published_, the worker waits for the replies in that order and advances stamped_, and
 * Take reads the stamps back. signals_ only wakes the worker; its value means nothing else.
 */
#include "experiment/ReplyStamper.h"

#include "core/Clock.h"

#include <chrono>

ReplyStamper::ReplyStamper(const Clock& clock, Await await, Discard discard)
    : clock_(clock), await_(std::move(await)), discard_(std::move(discard)), thread_([this] { work(); })
{
}

ReplyStamper::~ReplyStamper()
{
    stopping_.store(true, std::memory_order_release);
    signals_.fetch_add(1, std::memory_order_release);
    signals_.notify_one();
    thread_.join();
}

bool ReplyStamper::Expect(uint64_t ticket, uint32_t request)
{
    // expected_ - taken_ counts the slots not yet taken, so with all 16 in use the request is
    // dropped instead of overwriting a slot Take has yet to read.
    if (expected_ - taken_ >= Slots) {
        discard_(request);
        return false;
    }
    Slot& slot = slots_[expected_ % Slots];
    slot.Ticket = ticket;
    slot.Request = request;
    published_.store(++expected_, std::memory_order_release);
    signals_.fetch_add(1, std::memory_order_release);
    signals_.notify_one();
    return true;
}

bool ReplyStamper::Settle(int64_t counts) const
{
    const int64_t until = clock_.Now() + counts;
    while (Pending()) {
        if (clock_.Now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void ReplyStamper::work()
{
    uint64_t done = 0;
    for (;;) {
        // Read before published_ is checked, so a request published after the check has already
        // changed signals_ and the wait below returns at once.
        const uint32_t seen = signals_.load(std::memory_order_acquire);
        if (done < published_.load(std::memory_order_acquire)) {
            Slot& slot = slots_[done % Slots];
            slot.Answered = await_(slot.Request);
            slot.At = clock_.Now();
            stamped_.store(++done, std::memory_order_release);
            continue;
        }
        // Every request sent is answered before the thread ends, so that no
        // reply is left behind in the connection.
        if (stopping_.load(std::memory_order_acquire))
            return;
        signals_.wait(seen, std::memory_order_acquire);
    }
}
