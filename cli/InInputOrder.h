#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// The files of a command are independent of one another, so they are worked
// on by one thread per core; what the command writes must still read as if
// they had been taken one by one.

// One worker per core the system offers, and at least one.
inline unsigned OneWorkerPerCore()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs make(i, messages) for each i in [0, count) on up to `workers` threads
// and hands each result to take(i, result) on the calling thread in order of
// i, after writing to `err` what make(i) wrote to `messages`. So the output
// and the messages are those of a loop over i, whatever the number of
// workers. Only a few results wait at once (a window of twice the workers),
// so memory stays that of a few items however many there are.
//
// An exception from make(i) is rethrown here in i's turn, after its
// messages, as the loop would throw it; one from take ends the workers'
// work before it leaves.
template <class Make, class Take>
void InInputOrder(std::size_t count, unsigned workers, std::ostream& err, Make&& make, Take&& take)
{
    using Result = decltype(make(std::size_t{}, std::declval<std::ostream&>()));

    struct Slot {
        bool Done = false;
        std::optional<Result> Made;
        std::string Messages;
        std::exception_ptr Error;
    };
    // Nothing may leave a worker's thread, not even running out of memory
    // for the messages: it would end the program.
    const auto work = [&make](std::size_t i) {
        Slot slot;
        try {
            std::ostringstream messages;
            try {
                slot.Made.emplace(make(i, messages));
            } catch (...) {
                slot.Error = std::current_exception();
            }
            // A stream that ran out of memory holds a message cut short, and
            // says so only by going bad.
            if (messages.bad())
                slot.Error = std::make_exception_ptr(std::bad_alloc());
            else
                slot.Messages = std::move(messages).str();
        } catch (...) {
            slot.Error = std::current_exception();
        }
        slot.Done = true;
        return slot;
    };
    const auto deliver = [&err, &take](std::size_t i, Slot& slot) {
        err << slot.Messages;
        if (slot.Error)
            std::rethrow_exception(slot.Error);
        take(i, std::move(*slot.Made));
    };

    const auto oneByOne = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            Slot slot = work(i);
            deliver(i, slot);
        }
    };
    const std::size_t threadCount = std::min<std::size_t>(workers, count);
    if (threadCount <= 1)
        return oneByOne();

    // The calling thread is one of the workers: while the item it must take
    // next is still being made, it makes a later one instead of sleeping.
    // Each sleep and wake-up costs a switch between threads, which on a
    // virtual machine costs more than reading a small file, so a thread is
    // woken only when another sleeps waiting for just what it did.
    //
    // Item i waits in slot i % window; it is begun only once item i - window
    // has been taken, so its slot is free.
    const std::size_t window = 2 * threadCount;
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable_any madeOne; // to the caller, waiting for item `taken`
    std::condition_variable_any tookOne; // to the helpers, waiting for a free slot
    std::size_t next = 0;
    std::size_t taken = 0;
    bool callerWaits = false;
    std::size_t helpersWaiting = 0;
    const auto mayBegin = [&] { return next < count && next < taken + window; };

    const auto helper = [&](std::stop_token stop) {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                if (!mayBegin() && next < count) {
                    ++helpersWaiting;
                    // Once the caller has left, nothing more is begun.
                    tookOne.wait(lock, stop, [&] { return next >= count || mayBegin(); });
                    --helpersWaiting;
                }
                if (stop.stop_requested() || next >= count)
                    return;
                i = next++;
            }
            Slot slot = work(i);
            bool wake = false;
            {
                std::lock_guard lock(mutex);
                slots[i % window] = std::move(slot);
                wake = callerWaits && i == taken;
            }
            if (wake)
                madeOne.notify_one();
        }
    };
    // Declared after what the helpers share, so that they are stopped and
    // joined before it goes, however this function is left.
    std::vector<std::jthread> helpers;
    helpers.reserve(threadCount - 1);
    for (std::size_t t = 0; t + 1 < threadCount; ++t) {
        try {
            helpers.emplace_back(helper);
        } catch (const std::system_error&) {
            break; // the ones there are will do
        }
    }
    if (helpers.empty())
        return oneByOne();
    std::unique_lock lock(mutex);
    while (taken < count) {
        const std::size_t i = taken;
        if (slots[i % window].Done) {
            Slot slot = std::exchange(slots[i % window], Slot{});
            ++taken;
            const bool wake = helpersWaiting > 0;
            lock.unlock();
            if (wake)
                tookOne.notify_one();
            deliver(i, slot);
            lock.lock();
        } else if (mayBegin()) {
            const std::size_t mine = next++;
            lock.unlock();
            Slot slot = work(mine);
            lock.lock();
            slots[mine % window] = std::move(slot);
        } else {
            callerWaits = true;
            madeOne.wait(lock, [&] { return slots[i % window].Done; });
            callerWaits = false;
        }
    }
}
