/*
 * Filters key events down to the run's counting keys and tracks which of them are down. A release
 * that carries a source time is held in waiting_ until one of three things happens: a matching
 * press cancels it, Settle ages it out, or any other event or End makes it final. Every event
 * reaches events_ through add, which stops at MaxResponseEvents.
 */
#include "experiment/ResponseRecorder.h"

#include <algorithm>

ResponseRecorder::ResponseRecorder()
{
    // Taken once, so that a key handled between frames never allocates for
    // the list; a key's name is short enough to live in its string.
    events_.reserve(MaxResponseEvents);
    waiting_.reserve(8);
}

void ResponseRecorder::Begin(std::vector<std::string> keys)
{
    keys_ = std::move(keys);
    down_.clear();
    events_.clear();
    waiting_.clear();
    recording_ = !keys_.empty();
}

void ResponseRecorder::End()
{
    settleAll();
    recording_ = false;
    down_.clear();
}

void ResponseRecorder::Press(std::string_view key, int64_t at, int32_t sample, uint64_t source)
{
    if (!recording_ || !counts(key))
        return;
    // A repeat is a waiting release of the same key at the same nonzero source time; a source of 0
    // never matches.
    const auto repeat = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        return source != 0 && w.Source == source && w.Release.Key == key;
    });
    if (repeat != waiting_.end()) {
        // Held all along: neither the release nor this press happened.
        waiting_.erase(repeat);
        // The key goes back into down_, which Release had cleared, so later presses of it stay
        // repeats.
        down_.emplace_back(key);
        return;
    }
    // Releases still waiting are made final first, so events_ stays in the order things happened.
    settleAll();
    if (isDown(key))
        return;
    down_.emplace_back(key);
    add(key, true, at, sample);
}

void ResponseRecorder::Release(std::string_view key, int64_t at, int32_t sample, uint64_t source)
{
    if (!recording_ || !counts(key))
        return;
    settleAll();
    std::erase(down_, key);
    if (source != 0)
        waiting_.push_back({{std::string(key), false, at, sample}, source});
    else
        add(key, false, at, sample);
}

void ResponseRecorder::Settle(int64_t now, int64_t wait)
{
    // Only the front is checked because waiting_ is oldest first: stopping at the first release
    // too young leaves none older behind. E.g. with now 1000 and wait 50, a release at 960 stays.
    while (!waiting_.empty() && now - waiting_.front().Release.At >= wait) {
        const ResponseEvent& release = waiting_.front().Release;
        add(release.Key, false, release.At, release.Sample);
        waiting_.erase(waiting_.begin());
    }
}

void ResponseRecorder::settleAll()
{
    for (const Waiting& w : waiting_)
        add(w.Release.Key, false, w.Release.At, w.Release.Sample);
    waiting_.clear();
}

bool ResponseRecorder::counts(std::string_view key) const
{
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

bool ResponseRecorder::isDown(std::string_view key) const
{
    return std::find(down_.begin(), down_.end(), key) != down_.end();
}

void ResponseRecorder::add(std::string_view key, bool press, int64_t at, int32_t sample)
{
    if (events_.size() == MaxResponseEvents)
        return;
    events_.push_back({std::string(key), press, at, sample});
}
