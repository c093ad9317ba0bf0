#include "experiment/ReplyStamper.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A clock both threads read while the test moves it.
class SharedClock : public Clock {
public:
    std::atomic<int64_t> now{0};
    int64_t Now() const override { return now.load(); }
    int64_t Frequency() const override { return 1'000'000'000; }
};

// A server whose replies come when the test says: each request's reply is
// held until Answer (or Lose) lets it through, and the clock is set to its
// time first, so the stamp is exactly when it "came".
class Server {
public:
    explicit Server(SharedClock& clock) : clock_(clock) {}

    bool Await(uint32_t request)
    {
        std::unique_lock lock(mutex_);
        awaiting_ = request;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_.count(request) > 0; });
        awaiting_.reset();
        return !lost_.count(request);
    }
    void Discard(uint32_t request)
    {
        std::lock_guard lock(mutex_);
        discarded_.push_back(request);
    }

    // Lets the reply to `request` come at `at`, once the stamper waits for it.
    void Answer(uint32_t request, int64_t at, bool lost = false)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return awaiting_ == request; });
        clock_.now = at;
        released_.insert(request);
        if (lost)
            lost_.insert(request);
        changed_.notify_all();
    }
    std::vector<uint32_t> Discarded()
    {
        std::lock_guard lock(mutex_);
        return discarded_;
    }

private:
    SharedClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<uint32_t> awaiting_;
    std::set<uint32_t> released_;
    std::set<uint32_t> lost_;
    std::vector<uint32_t> discarded_;
};

using Told = std::vector<std::pair<uint64_t, std::optional<int64_t>>>;

struct Stamping {
    SharedClock clock;
    Server server{clock};
    ReplyStamper stamper{clock, [this](uint32_t r) { return server.Await(r); },
                         [this](uint32_t r) { server.Discard(r); }};

    Told take()
    {
        Told told;
        stamper.Take([&](uint64_t ticket, std::optional<int64_t> at) { told.emplace_back(ticket, at); });
        return told;
    }
    // Takes until `count` tickets were told; the stamper's thread may still
    // be storing the last stamp when the server has let its reply through.
    Told takeAll(std::size_t count)
    {
        Told told;
        while (told.size() < count) {
            const Told more = take();
            told.insert(told.end(), more.begin(), more.end());
            std::this_thread::yield();
        }
        return told;
    }
};

TEST(ReplyStamper, TellsEachTicketOnceInOrderWithWhenItsReplyCame)
{
    Stamping s;
    EXPECT_TRUE(s.take().empty());
    ASSERT_TRUE(s.stamper.Expect(100, 7));
    ASSERT_TRUE(s.stamper.Expect(101, 8));
    EXPECT_TRUE(s.stamper.Pending());
    s.server.Answer(7, 5'000);
    s.server.Answer(8, 9'000);
    EXPECT_EQ(s.takeAll(2), (Told{{100, 5'000}, {101, 9'000}}));
    EXPECT_FALSE(s.stamper.Pending());
    EXPECT_TRUE(s.take().empty());
}

// A lost connection answers at once with nothing: its frame has no time.
TEST(ReplyStamper, AReplyLostWithTheConnectionIsToldWithoutATime)
{
    Stamping s;
    ASSERT_TRUE(s.stamper.Expect(1, 1));
    ASSERT_TRUE(s.stamper.Expect(2, 2));
    s.server.Answer(1, 100, true);
    s.server.Answer(2, 200, true);
    EXPECT_EQ(s.takeAll(2), (Told{{1, std::nullopt}, {2, std::nullopt}}));
}

// A server that falls behind by every slot: the frames beyond go untimed and
// their replies are dropped, not left in the connection; once the frame
// loop has taken what came, requests are timed again.
TEST(ReplyStamper, RequestsBeyondTheSlotsAreDiscardedUntilRepliesAreTaken)
{
    Stamping s;
    for (uint32_t r = 0; r < ReplyStamper::Slots; ++r)
        ASSERT_TRUE(s.stamper.Expect(r, r));
    EXPECT_FALSE(s.stamper.Expect(99, 99));
    for (uint32_t r = 0; r < ReplyStamper::Slots; ++r)
        s.server.Answer(r, 1000 + r);
    // Stamped but not yet taken still holds its slot.
    while (s.stamper.Pending())
        std::this_thread::yield();
    EXPECT_FALSE(s.stamper.Expect(98, 98));
    EXPECT_EQ(s.server.Discarded(), (std::vector<uint32_t>{99, 98}));
    const Told told = s.takeAll(ReplyStamper::Slots);
    ASSERT_EQ(told.size(), ReplyStamper::Slots);
    const auto last = static_cast<int64_t>(ReplyStamper::Slots) - 1;
    EXPECT_EQ(told.back(), (std::pair<uint64_t, std::optional<int64_t>>{last, 1000 + last}));
    ASSERT_TRUE(s.stamper.Expect(200, 200));
    s.server.Answer(200, 5000);
    EXPECT_EQ(s.takeAll(1), (Told{{200, 5000}}));
}

// Settle waits for the replies under way, but not past its time.
TEST(ReplyStamper, SettleWaitsForTheRepliesUnderWayAtMostItsTime)
{
    Stamping s;
    ASSERT_TRUE(s.stamper.Expect(1, 1));
    // The clock stands still here unless a reply moves it: a real clock
    // would run on; the test moves it past the limit from another thread.
    std::thread mover([&] {
        while (s.clock.now.load() < 1'000'000) {
            s.clock.now += 1'000;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    EXPECT_FALSE(s.stamper.Settle(500'000));
    mover.join();
    std::thread answer([&] { s.server.Answer(1, 2'000'000); });
    EXPECT_TRUE(s.stamper.Settle(1'000'000'000'000));
    answer.join();
    EXPECT_EQ(s.takeAll(1), (Told{{1, 2'000'000}}));
}

// The window closes with a reply under way: the stamper's end waits for it,
// so that neither the thread nor the reply outlives it.
TEST(ReplyStamper, ItsEndWaitsForTheReplyUnderWay)
{
    SharedClock clock;
    Server server(clock);
    std::atomic<bool> answered{false};
    std::thread answer;
    {
        ReplyStamper stamper(
            clock, [&](uint32_t r) { return server.Await(r); }, [&](uint32_t r) { server.Discard(r); });
        ASSERT_TRUE(stamper.Expect(5, 5));
        answer = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            answered = true;
            server.Answer(5, 77);
        });
    }
    EXPECT_TRUE(answered.load());
    answer.join();
    EXPECT_TRUE(server.Discarded().empty());
}

} // namespace
