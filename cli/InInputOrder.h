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

    // Item i waits in slot i % window; it is handed out only once item
    // i - window has been taken, so its slot is free.
    const std::size_t window = 2 * threadCount;
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable_any madeOne;
    std::condition_variable_any tookOne;
    std::size_t next = 0;
    std::size_t taken = 0;

    const auto worker = [&](std::stop_token stop) {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                // Once the caller has left, nothing more is begun.
                if (!tookOne.wait(lock, stop, [&] { return next >= count || next < taken + window; })
                    || stop.stop_requested() || next >= count)
                    return;
                i = next++;
            }
            Slot slot = work(i);
            {
                std::lock_guard lock(mutex);
                slots[i % window] = std::move(slot);
            }
            madeOne.notify_all();
        }
    };
    // Declared after what the workers share, so that they are stopped and
    // joined before it goes, however this function is left.
    std::vector<std::jthread> threads;
    threads.reserve(threadCount);
    for (std::size_t t = 0; t < threadCount; ++t) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error&) {
            break; // the ones there are will do
        }
    }
    if (threads.empty())
        return oneByOne();
    for (std::size_t i = 0; i < count; ++i) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            madeOne.wait(lock, [&] { return slots[i % window].Done; });
            slot = std::exchange(slots[i % window], Slot{});
            ++taken;
        }
        tookOne.notify_all();
        deliver(i, slot);
    }
}
