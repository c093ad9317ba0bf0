#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM: a shutdown or kill;
// SIGHUP: the terminal closed; SIGINT: Ctrl+C; SIGQUIT: Ctrl+\) into a Qt
// signal delivered by the event loop, so that the program can end as closing
// its window does: the run under way saved first. The handler itself only
// writes the signal's number into a socket pair; everything else happens in
// the event loop once the loop reads it. Their earlier handling comes back
// when the watcher goes. Signals held since HoldEndingSignals reach the watcher
// once it is made.
//
// One watcher at a time: a second one throws std::logic_error.
class SignalWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<int, 4> Watched = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // From the first line of main: the watched signals wait, blocked, until a
    // watcher takes them over, so that none ends the program half-way through
    // what it does before its window (recovering runs) and none is lost.
    static void HoldEndingSignals();
    // A watched signal that came while they were held (its number, and it is
    // taken), or 0.
    static int TakeHeldSignal();

    // The exit status a shell gives a program ended by `signalNumber`
    // (128 + its number), for a program that ends itself once it has saved.
    static int ExitStatusFor(int signalNumber) { return 128 + signalNumber; }

signals:
    // Once per signal received, in the order received.
    void endRequested(int signalNumber);

private:
    void readSignals();

    std::array<int, 2> sockets_{-1, -1};
    std::array<struct sigaction, Watched.size()> previous_{};
    QSocketNotifier* notifier_ = nullptr;
};
