/*
 * Carries ending signals through a socket pair into the Qt event loop. The constructor claims the
 * one global slot for the pair's write end, installs WriteSignalNumber for each watched signal and
 * unblocks them. The handler writes one byte per signal. readSignals, woken by the socket
 * notifier, emits endRequested once per byte. Before any watcher exists, HoldEndingSignals blocks
 * the watched signals and TakeHeldSignal drains them. The destructor puts the earlier handlers
 * back before it clears the slot and closes the pair.
 */
#include "ui/SignalWatcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler can reach nothing but a static: the socket the watcher reads.
// -1 while no watcher is there.
std::atomic<int> signalSocket{-1};

// Uses only an atomic load and write(). errno is saved and restored so that the interrupted code
// sees its own value. With the socket full, the write fails and that signal is dropped.
extern "C" void WriteSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    const int socket = signalSocket.load();
    // A slot of -1 means no watcher, and the signal is then not recorded.
    if (socket >= 0)
        [[maybe_unused]] const ssize_t ignored = write(socket, &byte, 1);
    errno = savedErrno;
}

sigset_t WatchedSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : SignalWatcher::Watched)
        sigaddset(&set, signalNumber);
    return set;
}

} // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent)
{
    // sockets_[0] is the end the handler writes; sockets_[1] is the end the notifier watches and
    // readSignals reads.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_.data()) != 0)
        throw std::runtime_error("Cannot watch for signals: no socket pair");
    // A flood of signals must never block the handler: excess ones are dropped.
    fcntl(sockets_[0], F_SETFL, fcntl(sockets_[0], F_GETFL) | O_NONBLOCK);
    int expected = -1;
    // The slot is taken only while it holds -1. A second watcher closes its own pair before
    // throwing, which leaves the first watcher's socket in the slot.
    if (!signalSocket.compare_exchange_strong(expected, sockets_[0])) {
        close(sockets_[0]);
        close(sockets_[1]);
        throw std::logic_error("Only one SignalWatcher may watch at a time");
    }

    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalWatcher::readSignals);

    // SA_RESTART makes system calls interrupted by these signals resume rather than fail with
    // EINTR. The empty mask blocks nothing extra while the handler runs.
    struct sigaction action {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Watched.size(); ++i)
        sigaction(Watched[i], &action, &previous_[i]);
    // Any signal held till now is delivered here, to the handler.
    const sigset_t watched = WatchedSet();
    // Changes only the calling thread's mask.
    pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
}

void SignalWatcher::HoldEndingSignals()
{
    const sigset_t watched = WatchedSet();
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
}

// Polls with a zero timeout: a watched signal pending on the blocked set is removed and its number
// returned. Because sigtimedwait finds only pending signals, this works while they are held.
int SignalWatcher::TakeHeldSignal()
{
    const sigset_t watched = WatchedSet();
    const timespec now{0, 0};
    int taken;
    do {
        taken = sigtimedwait(&watched, nullptr, &now);
    } while (taken < 0 && errno == EINTR);
    // With none pending, sigtimedwait returns -1 (EAGAIN), and that becomes 0. An interruption by
    // another signal is retried.
    return taken > 0 ? taken : 0;
}

// The handlers go back first, while the socket is still open. A signal arriving during teardown
// therefore reaches either the old handler or a live socket.
SignalWatcher::~SignalWatcher()
{
    for (std::size_t i = 0; i < Watched.size(); ++i)
        sigaction(Watched[i], &previous_[i], nullptr);
    signalSocket.store(-1);
    close(sockets_[0]);
    close(sockets_[1]);
}

void SignalWatcher::readSignals()
{
    // Takes up to 64 signal numbers per read; any more stay in the socket for a later read.
    unsigned char numbers[64];
    ssize_t got;
    do {
        got = read(sockets_[1], numbers, sizeof numbers);
    } while (got < 0 && errno == EINTR);
    // A failed read or an empty one leaves got below 1, so nothing is emitted.
    for (ssize_t i = 0; i < got; ++i)
        emit endRequested(numbers[i]);
}
