// An ending signal never ends the program while a question is open.
#include "ui/EndRequests.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class EndRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void aSignalWithNoQuestionOpenClosesTheWindowAndEnds()
    {
        int closes = 0;
        // The first lambda answers whether a question is open. The second closes the window and
        // reports whether it closed; here it always closes and counts the calls.
        EndRequests requests([] { return false; }, [&] { return ++closes > 0; });
        QSignalSpy ended(&requests, &EndRequests::ended);
        requests.Request(SIGTERM);
        QCOMPARE(closes, 1);
        QCOMPARE(ended.count(), 1);
        // The exit code is 128 plus the signal number, so SIGTERM (15 on Linux) gives 143.
        QCOMPARE(ended.at(0).at(0).toInt(), 128 + SIGTERM);
    }

    void aWindowThatStaysOpenDoesNotEnd()
    {
        // The close is refused, so the window stays open and nothing ends.
        EndRequests requests([] { return false; }, [] { return false; });
        QSignalSpy ended(&requests, &EndRequests::ended);
        requests.Request(SIGINT);
        QCOMPARE(ended.count(), 0);
    }

    // The first SIGINT opened "save it before closing?"; more signals come
    // while it is open.
    void signalsWhileAQuestionIsOpenWaitForItsAnswer()
    {
        bool questionOpen = true;
        int closes = 0;
        EndRequests requests([&] { return questionOpen; }, [&] { return ++closes > 0; });
        QSignalSpy ended(&requests, &EndRequests::ended);
        QSignalSpy putOff(&requests, &EndRequests::putOff);
        requests.Request(SIGINT);
        requests.Request(SIGTERM);
        // Lets queued work run, so the checks below show the requests are held back, not merely
        // not yet reached.
        QTest::qWait(200);
        QCOMPARE(closes, 0);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(putOff.count(), 2);
        // Each held signal is reported with its number; the second one was SIGTERM.
        QCOMPARE(putOff.at(1).at(0).toInt(), SIGTERM);

        questionOpen = false; // answered
        // Polls while the event loop runs until the held request is retried. It closes once, with
        // the code of the first signal, SIGINT.
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(closes, 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 128 + SIGINT);
    }
};

// Runs without a GUI application; EndRequests needs only an event loop.
QTEST_GUILESS_MAIN(EndRequestsTest)
#include "end_requests_test.moc"
