// Items worked on by several threads are handed back, with their messages,
// in the order a loop over them would give, and only a few at a time.
#include "cli/InInputOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// One parameter set: the name used for the test's name and when printing it, the number of items,
// and the number of workers asked for.
struct Load {
    const char* name;
    std::size_t count;
    unsigned workers;
};

// Lets googletest show a Load by its name in failure messages rather than as raw bytes.
void PrintTo(const Load& load, std::ostream* os)
{
    *os << load.name;
}

class InInputOrderOf : public ::testing::TestWithParam<Load> {};

// Later items are often quicker than earlier ones, so that they finish first.
void WorkFor(std::size_t i)
{
    // Every third item (0, 3, 6, …) sleeps 2 ms and the rest 0.1 ms. Items 1 and 2 therefore
    // finish well before item 0 on other threads, and taking them in order means holding them
    // back.
    std::this_thread::sleep_for(std::chrono::microseconds(i % 3 == 0 ? 2000 : 100));
}

TEST_P(InInputOrderOf, TakesResultsAndMessagesInInputOrder)
{
    const Load load = GetParam();
    std::ostringstream err;
    std::vector<std::size_t> takenItems;
    std::vector<std::string> takenResults;
    // Each item writes its messages to the stream it is given, and those messages must reach err
    // in item order, not in the order the threads wrote them.
    InInputOrder(
        load.count, load.workers, err,
        [](std::size_t i, std::ostream& messages) {
            WorkFor(i);
            messages << "item " << i << '\n';
            return "result " + std::to_string(i);
        },
        [&](std::size_t i, std::string&& result) {
            takenItems.push_back(i);
            takenResults.push_back(std::move(result));
        });

    // Built in the same loop as the checks. For three items it is "item 0\nitem 1\nitem 2\n"; with
    // NoItems both it and err stay empty.
    std::string expectedMessages;
    // An ASSERT rather than an EXPECT, so the indexing below stays in range when fewer items were
    // taken.
    ASSERT_EQ(takenItems.size(), load.count);
    for (std::size_t i = 0; i < load.count; ++i) {
        EXPECT_EQ(takenItems[i], i);
        EXPECT_EQ(takenResults[i], "result " + std::to_string(i));
        expectedMessages += "item " + std::to_string(i) + '\n';
    }
    EXPECT_EQ(err.str(), expectedMessages);
}

TEST_P(InInputOrderOf, WorksOnlyAFewItemsAheadOfTheOneTaken)
{
    const Load load = GetParam();
    std::ostringstream err;
    // taken counts the items the consumer has finished. furthestAhead is the largest gap seen
    // between an item being started and that count at the moment it starts.
    std::atomic<std::size_t> taken = 0;
    std::atomic<std::size_t> furthestAhead = 0;
    InInputOrder(
        load.count, load.workers, err,
        [&](std::size_t i, std::ostream&) {
            // Items are taken in order and item i cannot be taken before it is made, so taken is
            // at most i here and the unsigned difference does not wrap.
            const std::size_t ahead = i - taken.load();
            std::size_t furthest = furthestAhead.load();
            // Raises furthestAhead to ahead only while ahead is still larger. A failed exchange
            // reloads furthest, and the loop ends once another thread has stored a value at least
            // as large.
            while (ahead > furthest && !furthestAhead.compare_exchange_weak(furthest, ahead)) {
            }
            WorkFor(i);
            return i;
        },
        [&](std::size_t, std::size_t&&) {
            // A slow consumer: the workers would run far ahead if let.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            ++taken;
        });
    // With 7 workers, no item may start more than 14 ahead of the taken count; max guards a worker
    // count of 0.
    EXPECT_LE(furthestAhead.load(), 2 * std::max(1u, load.workers));
}

// One thread per worker, the calling thread among them: no more threads are
// busy than there are cores, and the caller makes items while it would
// otherwise wait.
TEST_P(InInputOrderOf, MakesItemsOnNoMoreThreadsThanWorkersTheCallerIncluded)
{
    const Load load = GetParam();
    std::ostringstream err;
    std::mutex mutex;
    // The set starts with the caller's id, so the caller counts even when it makes no items, as
    // with NoItems.
    std::set<std::thread::id> threads{std::this_thread::get_id()};
    InInputOrder(
        load.count, load.workers, err,
        [&](std::size_t i, std::ostream&) {
            {
                // The maker runs on several threads at once, and std::set may not be written
                // concurrently.
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            WorkFor(i);
            return i;
        },
        [](std::size_t, std::size_t&&) {});
    // With MoreWorkersThanItems (3 items, 8 workers), at most 3 threads; with NoItems, 1, the
    // caller alone.
    EXPECT_LE(threads.size(), std::max<std::size_t>(1, std::min<std::size_t>(load.workers, load.count)));
}

INSTANTIATE_TEST_SUITE_P(Loads, InInputOrderOf,
                         ::testing::Values(Load{"NoItems", 0, 4}, Load{"OneItemManyWorkers", 1, 4},
                                           Load{"OneWorker", 40, 1}, Load{"TwoWorkers", 40, 2},
                                           Load{"MoreWorkersThanItems", 3, 8},
                                           Load{"ManyWorkers", 200, 7}),
                         [](const ::testing::TestParamInfo<Load>& info) { return std::string(info.param.name); });

// The parameter is the number of workers.
class AFailure : public ::testing::TestWithParam<unsigned> {};

TEST_P(AFailure, WhileMakingIsThrownInItsTurnAfterTheEarlierItemsAndItsMessages)
{
    std::ostringstream err;
    std::vector<std::size_t> taken;
    // Wrapped in a lambda so EXPECT_THROW gets a single expression.
    const auto run = [&] {
        InInputOrder(
            30, GetParam(), err,
            [](std::size_t i, std::ostream& messages) {
                messages << i << ' ';
                if (i == 5)
                    throw std::runtime_error("item 5 failed");
                return i;
            },
            [&](std::size_t i, std::size_t&&) { taken.push_back(i); });
    };
    // The failure reaches the caller. Items 0 to 4 are taken, and the messages run through item 5,
    // whose own message was written before it threw; no later item's message appears, even if it
    // was made.
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(err.str(), "0 1 2 3 4 5 ");
}

TEST_P(AFailure, WhileTakingEndsTheWorkWithoutTakingMore)
{
    std::ostringstream err;
    std::vector<std::size_t> taken;
    const auto run = [&] {
        InInputOrder(
            1000, GetParam(), err, [](std::size_t i, std::ostream&) { return i; },
            [&](std::size_t i, std::size_t&&) {
                // The consumer fails on item 3 of 1000, and nothing after it may be taken.
                if (i == 3)
                    throw std::runtime_error("cannot write");
                taken.push_back(i);
            });
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2}));
}

// Both failure tests run with 1, 2 and 5 workers, named like "2Workers".
INSTANTIATE_TEST_SUITE_P(Workers, AFailure, ::testing::Values(1u, 2u, 5u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "Workers";
                         });

} // namespace
