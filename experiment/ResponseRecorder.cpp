#include "experiment/ResponseRecorder.h"

#include <algorithm>

ResponseRecorder::ResponseRecorder()
{
    // Taken once, so that a key handled between frames never allocates for
    // the list; a key's name is short enough to live in its string.
    events_.reserve(MaxResponseEvents);
}

void ResponseRecorder::Begin(std::vector<std::string> keys)
{
    keys_ = std::move(keys);
    down_.clear();
    events_.clear();
    recording_ = !keys_.empty();
}

void ResponseRecorder::End()
{
    recording_ = false;
    down_.clear();
}

void ResponseRecorder::Press(std::string_view key, int64_t at, int32_t sample)
{
    if (!recording_ || !counts(key) || isDown(key))
        return;
    down_.emplace_back(key);
    add(key, true, at, sample);
}

void ResponseRecorder::Release(std::string_view key, int64_t at, int32_t sample)
{
    if (!recording_ || !counts(key))
        return;
    std::erase(down_, key);
    add(key, false, at, sample);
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
