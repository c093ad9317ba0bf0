/*
 * Keeps one run's journal file up to date using two helper threads. The frame's thread fills
 * preallocated arrays and publishes their counts with release stores. The worker thread makes the
 * file once Begin has stored the description, then turns newly published samples, events and shown
 * times into records and writes them. The flusher thread flushes the file whenever the worker
 * asks. Counter pairs under mutex_ match requests to completions (syncsAsked_/syncsDone_ for Sync,
 * flushesAsked_/flushesDone_ for flushes), and synced_ wakes every waiter on either pair.
 */
#include "runs/RunJournalWriter.h"

#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "runs/RunId.h"
#include "runs/RunJournal.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace {

// How many names are tried before a name clash (EEXIST) is given up on.
constexpr int NameAttempts = 100;

// Eight characters, each drawn from the 36 letters and digits, for a name used when the run's id
// cannot be used or is already taken.
std::string RandomLetters(std::mt19937& random)
{
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += letters[pick(random)];
    return text;
}

// Loops because one write may take only part of the bytes; a write that takes nothing without an
// error counts as a full disk (ENOSPC), so the loop cannot spin forever. Returns 0 or the first
// error.
int WriteAll(FileSystem& fileSystem, int handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        std::size_t written = 0;
        if (const int error = fileSystem.Write(handle, bytes, written); error != 0)
            return error;
        if (written == 0)
            return ENOSPC;
        bytes.remove_prefix(written);
    }
    return 0;
}

} // namespace

RunJournalWriter::RunJournalWriter(std::string folder, std::string prefix, FileSystem& fileSystem,
                                   RunJournalTiming timing)
    : fileSystem_(fileSystem), folder_(std::move(folder)), prefix_(std::move(prefix)), timing_(timing)
{
    // Sized once here so that Append, AppendEvent and AppendShown never allocate on the frame's
    // thread.
    entries_.resize(MaxSamples);
    events_.resize(MaxRunJournalEvents);
    shown_.resize(MaxSamples);
    // Room for two records per sample (its own and its shown time) and one per event, for
    // WriteOut's bytes.
    bytes_.reserve((2 * static_cast<std::size_t>(MaxSamples) + MaxRunJournalEvents) * RunJournalRecordBytes);
    lastFlush_ = std::chrono::steady_clock::now();
    // The flusher starts before the worker, since the worker may ask for a flush in its first
    // round.
    flusher_ = std::jthread([this](std::stop_token stop) { FlushWork(stop); });
    worker_ = std::jthread([this](std::stop_token stop) { Work(stop); });
}

RunJournalWriter::RunJournalWriter(std::string folder, std::string prefix, const RunSidecar& description,
                                   FileSystem& fileSystem, RunJournalTiming timing)
    : RunJournalWriter(std::move(folder), std::move(prefix), fileSystem, timing)
{
    // The threads are already running; Begin's notify wakes the worker to make the file.
    Begin(description);
}

RunJournalWriter::~RunJournalWriter()
{
    // The worker's last round writes and waits for a flush of everything left, so the handle is
    // closed only after that.
    Stop();
    if (handle_ >= 0)
        fileSystem_.Close(handle_);
}

void RunJournalWriter::Begin(const RunSidecar& description)
{
    // A second Begin is ignored: the worker reads description_ once begun_ is set, so it must not
    // change after that.
    if (begun_.load(std::memory_order_relaxed))
        return;
    description_ = description;
    begun_.store(true, std::memory_order_release);
    // Without the lock, the wake may come just before the helper thread
    // waits; it then makes the journal at its next round instead, its
    // samples kept in memory till then.
    wake_.notify_one();
}

void RunJournalWriter::Append(const TSample& sample, double frameTimeS)
{
    // Room for a whole run was taken up front; a run never holds more.
    if (appended_ == entries_.size())
        return;
    entries_[appended_] = {sample, frameTimeS};
    // The entry is stored before the release store of its count, so the worker's acquire load of
    // published_ sees it whole.
    published_.store(++appended_, std::memory_order_release);
}

void RunJournalWriter::AppendEvent(const RunSidecarEvent& event)
{
    // Slot 0 is picked when the array is full only so that slot refers to something; the test
    // below returns before it is written. A longer key is dropped because copying it would grow
    // the slot's string.
    RunSidecarEvent& slot = events_[eventsAppended_ < events_.size() ? eventsAppended_ : 0];
    if (eventsAppended_ == events_.size() || event.Key.size() > slot.Key.capacity())
        return;
    slot = event;
    eventsPublished_.store(++eventsAppended_, std::memory_order_release);
}

void RunJournalWriter::AppendShown(std::size_t index, double shownS)
{
    // One per sample, in order, each after its sample's own record.
    if (index != shownAppended_ || index >= appended_)
        return;
    shown_[shownAppended_] = shownS;
    shownPublished_.store(++shownAppended_, std::memory_order_release);
}

void RunJournalWriter::Sync()
{
    std::unique_lock lock(mutex_);
    // After Stop no worker is left to answer a ticket, so waiting would never end.
    if (!worker_.joinable())
        return;
    // The worker reads syncsAsked_ when a round starts and sets syncsDone_ to that value after
    // writing and flushing, so the round that takes this ticket covers everything appended before
    // the call.
    const std::uint64_t ticket = ++syncsAsked_;
    wake_.notify_one();
    synced_.wait(lock, [&] { return syncsDone_ >= ticket; });
}

void RunJournalWriter::Discard()
{
    // Stop first: the worker's last round writes and flushes before the file is closed and
    // removed.
    Stop();
    if (handle_ >= 0) {
        fileSystem_.Close(handle_);
        handle_ = -1;
    }
    if (!path_.empty()) {
        fileSystem_.Remove(path_);
        // Flushing the folder makes the removal itself last through a power cut.
        fileSystem_.FlushFolder(folder_);
    }
}

std::string RunJournalWriter::Path() const
{
    // Before Begin this returns empty without waiting; after it, made_ is set by Make on success
    // and failure alike.
    if (!begun_.load(std::memory_order_acquire))
        return {};
    std::unique_lock lock(mutex_);
    // Wakes the worker so the file is made now rather than after up to AppendEvery.
    wake_.notify_one();
    synced_.wait(lock, [&] { return made_ || !worker_.joinable(); });
    return path_;
}

std::optional<std::string> RunJournalWriter::Problem() const
{
    const std::lock_guard lock(mutex_);
    return problem_;
}

bool RunJournalWriter::StillInPlace() const
{
    const std::string path = Path();
    if (path.empty())
        return false;
    // Compares the device and inode now at path_ with those Make took from the open handle;
    // another file in its place, none at all, or an identity_ left empty gives false.
    struct stat named {};
    const bool found = stat(path.c_str(), &named) == 0;
    const std::lock_guard lock(mutex_);
    return found && identity_ && named.st_dev == identity_->first && named.st_ino == identity_->second;
}

void RunJournalWriter::Stop()
{
    // The writer first: its last round waits for its last flush.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    if (flusher_.joinable()) {
        flusher_.request_stop();
        flusher_.join();
    }
}

void RunJournalWriter::Work(std::stop_token stop)
{
    for (;;) {
        std::uint64_t asked = 0;
        {
            std::unique_lock lock(mutex_);
            // Wakes after at most AppendEvery, on stop, on an unanswered sync, or once Begin has
            // happened and the file is not yet made.
            wake_.wait_for(lock, stop, timing_.AppendEvery, [&] {
                return syncsAsked_ > syncsDone_ || (!made_ && begun_.load(std::memory_order_acquire));
            });
            // Read before writing, so only syncs asked by now are marked done at the end of this
            // round.
            asked = syncsAsked_;
        }
        Make();
        WriteOut();
        // Checked after writing, so the final round still makes the file, writes everything and
        // waits for its flush.
        const bool last = stop.stop_requested();
        // Writing never waits for a flush under way (a slow disk's may take
        // seconds): the flusher's thread does it. Only a sync waits.
        if (asked > syncsDone_ || last)
            WaitForFlush(AskFlush(false));
        else if (std::chrono::steady_clock::now() - lastFlush_ >= timing_.FlushEvery)
            AskFlush(true);
        {
            const std::lock_guard lock(mutex_);
            syncsDone_ = asked;
        }
        synced_.notify_all();
        if (last)
            return;
    }
}

void RunJournalWriter::Make()
{
    {
        const std::lock_guard lock(mutex_);
        // Runs once: made_ is set on success and on every failure.
        if (made_ || !begun_.load(std::memory_order_acquire))
            return;
    }
    // Publishes the outcome under the lock and wakes Path's waiters.
    const auto made = [this](std::optional<std::string> problem) {
        {
            const std::lock_guard lock(mutex_);
            made_ = true;
            problem_ = std::move(problem);
        }
        synced_.notify_all();
    };
    // Clearing handle_ and path_ makes WriteOut skip and Path return empty.
    const auto cannotMake = [&](std::string where, int error) {
        handle_ = -1;
        path_.clear();
        made(CannotSaveError(where, error).Message());
    };

    std::mt19937 random(std::random_device{}());
    const std::string header = RunJournalHeader(description_);
    // Where the file system allows, the journal gets its name only once it is
    // locked and its header is on disk: another program's recovery never
    // sees it half made.
    int error = fileSystem_.CreateUnnamed(folder_, handle_);
    // If an unnamed file cannot be made, the loop below creates the file under its name at once.
    const bool unnamed = error == 0;
    // Named by the run's id, so that the run's files can find it; a name
    // taken all the same falls back on chance.
    const auto nameFor = [&](int attempt) {
        // An id that IsRunId rejects gets random letters even on the first try.
        const std::string& id = description_.RunId.value_or("");
        return (std::filesystem::path(folder_)
                / RunJournalFileName(prefix_, attempt == 0 && IsRunId(id) ? id : RandomLetters(random)))
            .string();
    };
    // Only a clash moves on to the next name; success or any other error ends the loop, and after
    // NameAttempts clashes error is still EEXIST.
    for (int attempt = 0; !unnamed && attempt < NameAttempts; ++attempt) {
        path_ = nameFor(attempt);
        if ((error = fileSystem_.Create(path_, handle_)) != EEXIST)
            break;
    }
    if (error != 0)
        return cannotMake(path_.empty() ? folder_ : path_, error);
    // Only a named file is removed; an unnamed one has no name to remove.
    const auto closeOnFailure = [&](int failure) {
        const std::string where = path_.empty() ? folder_ : path_;
        fileSystem_.Close(handle_);
        if (!unnamed)
            fileSystem_.Remove(path_);
        cannotMake(where, failure);
    };
    // Locking, the header and its flush all come before the name is linked on the unnamed route.
    if ((error = fileSystem_.Lock(handle_)) != 0 || (error = WriteAll(fileSystem_, handle_, header)) != 0
        || (error = fileSystem_.Flush(handle_)) != 0)
        return closeOnFailure(error);
    // Same clash rule as the create loop, now for linking the finished file to a name.
    for (int attempt = 0; unnamed && attempt < NameAttempts; ++attempt) {
        path_ = nameFor(attempt);
        if ((error = fileSystem_.Link(handle_, path_)) != EEXIST)
            break;
    }
    // The folder flush makes the new name last through a power cut.
    if (error != 0 || (error = fileSystem_.FlushFolder(folder_)) != 0)
        return closeOnFailure(error);
    // A failed fstat leaves identity_ empty, so StillInPlace reports false.
    if (struct stat opened{}; fstat(handle_, &opened) == 0) {
        const std::lock_guard lock(mutex_);
        identity_.emplace(opened.st_dev, opened.st_ino);
    }
    {
        const std::lock_guard lock(mutex_);
        // The flusher reads flushHandle_ under the lock, so it sees the file only from here on.
        flushHandle_ = handle_;
    }
    made(std::nullopt);
}

void RunJournalWriter::WriteOut()
{
    // Loaded once; anything published after this waits for the next round.
    const std::size_t published = published_.load(std::memory_order_acquire);
    const std::size_t eventsPublished = eventsPublished_.load(std::memory_order_acquire);
    const std::size_t shownPublished = shownPublished_.load(std::memory_order_acquire);
    // Returns early when nothing is new, no file was made, or a failure has stopped the journal.
    if ((published == written_ && eventsPublished == eventsWritten_ && shownPublished == shownWritten_) || handle_ < 0
        || failed_.load(std::memory_order_acquire))
        return;
    bytes_.clear();
    for (; written_ < published; ++written_) {
        const Entry& entry = entries_[written_];
        // Each record is numbered by its index, cast to 32 bits.
        AppendRunJournalRecord(bytes_, static_cast<uint32_t>(written_), entry.Sample, entry.FrameTimeS);
    }
    for (; eventsWritten_ < eventsPublished; ++eventsWritten_)
        AppendRunJournalEvent(bytes_, static_cast<uint32_t>(eventsWritten_), events_[eventsWritten_]);
    for (; shownWritten_ < shownPublished; ++shownWritten_)
        AppendRunJournalShown(bytes_, static_cast<uint32_t>(shownWritten_), shown_[shownWritten_]);
    // All new records go out in one WriteAll.
    if (const int error = WriteAll(fileSystem_, handle_, bytes_); error != 0)
        return Fail(error);
    const std::lock_guard lock(mutex_);
    // Tells AskFlush there is something for a flush to cover.
    unflushed_ = true;
}

std::uint64_t RunJournalWriter::AskFlush(bool onlyWhenIdle)
{
    const std::lock_guard lock(mutex_);
    // With nothing unflushed, or a flush still under way and onlyWhenIdle, no new ticket is taken.
    if (!unflushed_ || (onlyWhenIdle && flushesDone_ < flushesAsked_))
        return flushesAsked_; // the last one asked covers every write
    // Work compares this time with FlushEvery to decide when to ask again.
    lastFlush_ = std::chrono::steady_clock::now();
    unflushed_ = false;
    ++flushesAsked_;
    flushWake_.notify_one();
    return flushesAsked_;
}

void RunJournalWriter::WaitForFlush(std::uint64_t ticket)
{
    std::unique_lock lock(mutex_);
    synced_.wait(lock, [&] { return flushesDone_ >= ticket; });
}

void RunJournalWriter::FlushWork(std::stop_token stop)
{
    for (;;) {
        std::uint64_t target = 0;
        int handle = -1;
        {
            std::unique_lock lock(mutex_);
            // The wait also returns on stop; flushes already asked are still done before the
            // thread ends.
            flushWake_.wait(lock, stop, [&] { return flushesAsked_ > flushesDone_; });
            if (flushesAsked_ == flushesDone_)
                return; // stopped, with nothing left to flush
            target = flushesAsked_;
            // Copied so that the flush runs outside the lock.
            handle = flushHandle_;
        }
        // Without a file, or after a failure, the ticket still counts as done, so every waiter is
        // released.
        const int error = handle >= 0 && !failed_.load(std::memory_order_acquire) ? fileSystem_.Flush(handle) : 0;
        if (error != 0)
            Fail(error);
        {
            const std::lock_guard lock(mutex_);
            // Jumps to the latest ticket taken, covering every request up to it.
            flushesDone_ = target;
        }
        synced_.notify_all();
    }
}

void RunJournalWriter::Fail(int error)
{
    // What was written stays; a later record after a failed one could not be
    // trusted to follow on. The file stays open until both threads are done
    // with it.
    failed_.store(true, std::memory_order_release);
    const std::lock_guard lock(mutex_);
    // Only the first problem is kept.
    if (!problem_)
        problem_ = CannotSaveError(path_, error).Message();
}
