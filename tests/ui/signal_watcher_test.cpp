/*
 * Checks SignalWatcher. Each of SIGTERM, SIGHUP, SIGINT and SIGQUIT, raised while a watcher
 * exists, comes back later through the event loop as one endRequested carrying its number. Signals
 * raised together arrive in the order raised. The earlier SIGTERM handling is restored when the
 * watcher goes, and a second watcher cannot be made while one exists.
 */
#include "ui/SignalWatcher.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <stdexcept>

class SignalWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void deliversEachEndingSignalThroughTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM (shutdown, kill)") << SIGTERM;
        QTest::newRow("SIGHUP (terminal closed)") << SIGHUP;
        QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
        QTest::newRow("SIGQUIT (Ctrl+backslash)") << SIGQUIT;
    }

    void deliversEachEndingSignalThroughTheEventLoop()
    {
        QFETCH(int, signalNumber);
        SignalWatcher watcher;
        QSignalSpy spy(&watcher, &SignalWatcher::endRequested);
        QVERIFY(raise(signalNumber) == 0);
        // Raised, yet the program is still here: nothing was delivered
        // outside the loop.
        QCOMPARE(spy.count(), 0);
        // spy.wait turns the event loop for up to ten seconds, until the emission arrives.
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    }

    void deliversSignalsThatCameTogetherInTheirOrder()
    {
        SignalWatcher watcher;
        QSignalSpy spy(&watcher, &SignalWatcher::endRequested);
        raise(SIGHUP);
        raise(SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
        QCOMPARE(spy.at(0).at(0).toInt(), SIGHUP);
        QCOMPARE(spy.at(1).at(0).toInt(), SIGTERM);
    }

    void givesBackTheEarlierHandlingWhenItGoes()
    {
        struct sigaction before {};
        sigaction(SIGTERM, nullptr, &before);
        {
            SignalWatcher watcher;
            struct sigaction during {};
            sigaction(SIGTERM, nullptr, &during);
            QVERIFY(during.sa_handler != before.sa_handler);
        }
        struct sigaction after {};
        sigaction(SIGTERM, nullptr, &after);
        QVERIFY(after.sa_handler == before.sa_handler);
    }

    void refusesASecondWatcher()
    {
        SignalWatcher first;
        // The second watcher's constructor throws std::logic_error while the first is still alive.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SignalWatcher second);
    }
};

// Only the core event loop is needed, not a GUI application.
QTEST_GUILESS_MAIN(SignalWatcherTest)
#include "signal_watcher_test.moc"
