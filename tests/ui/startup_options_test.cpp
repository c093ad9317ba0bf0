#include "ui/StartupOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The window's command line: what it accepts, what it refuses, and what it
// leaves to the application.
class StartupOptionsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;

    QString defaultFolder() const { return folder.filePath("default/runs"); }

private slots:
    void acceptedSessions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("participant"); // "-" for none
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("pacing");
        QTest::newRow("none") << QStringList{} << "-" << "-" << "hybrid";
        QTest::newRow("labels") << QStringList{"--participant", "P07", "--session", "2"} << "P07" << "2" << "hybrid";
        QTest::newRow("equals") << QStringList{"--participant=P07", "--pacing=spin"} << "P07" << "-" << "spin";
        QTest::newRow("spin") << QStringList{"--pacing", "spin"} << "-" << "-" << "spin";
    }

    void acceptedSessions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, participant);
        QFETCH(QString, session);
        QFETCH(QString, pacing);
        const auto parsed = ParseStartupOptions(QStringList{"necker"} + arguments, defaultFolder());
        const auto* settings = std::get_if<SessionSettings>(&parsed);
        QVERIFY(settings);
        QCOMPARE(settings->Participant.value_or("-"), participant.toStdString());
        QCOMPARE(settings->Session.value_or("-"), session.toStdString());
        QCOMPARE(settings->Pacing, pacing.toStdString());
        QCOMPARE(settings->DataDirectory, defaultFolder().toStdString());
    }

    void refusedCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("underscore") << QStringList{"--participant", "P_07"} << "letters and digits";
        QTest::newRow("path") << QStringList{"--session", "../x"} << "letters and digits";
        QTest::newRow("empty label") << QStringList{"--participant", ""} << "letters and digits";
        QTest::newRow("missing value") << QStringList{"--session"} << "Missing value";
        QTest::newRow("unknown pacing") << QStringList{"--pacing", "fast"} << "hybrid or spin";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option";
        QTest::newRow("stray argument") << QStringList{"bogus"} << "Unexpected argument";
    }

    void refusedCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const auto parsed = ParseStartupOptions(QStringList{"necker"} + arguments, defaultFolder());
        const auto* refusal = std::get_if<StartupRefusal>(&parsed);
        QVERIFY(refusal);
        QVERIFY2(refusal->Message.contains(message), qPrintable(refusal->Message));
        QCOMPARE(refusal->ExitStatus, 2);
    }

    void anExplicitDataFolderIsMadeAtOnce()
    {
        const QString runs = folder.filePath("study/runs");
        const auto parsed = ParseStartupOptions({"necker", "--data-dir", runs}, defaultFolder());
        QVERIFY(std::holds_alternative<SessionSettings>(parsed));
        QVERIFY(QDir(runs).exists());
    }

    void aDataFolderThatCannotBeMadeIsRefused()
    {
        QFile file(folder.filePath("a-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const auto parsed = ParseStartupOptions({"necker", "--data-dir", folder.filePath("a-file/runs")}, defaultFolder());
        QVERIFY(std::holds_alternative<StartupRefusal>(parsed));
    }

    void theProgramsOwnOptionsAreKeptFromTheApplication()
    {
        const SplitCommandLine split = SplitArguments(
            {"necker", "-platform", "offscreen", "--session", "2", "--participant=P07", "--help", "x"});
        QCOMPARE(split.Own, (QStringList{"necker", "--session", "2", "--participant=P07", "--help"}));
        QCOMPARE(split.Rest, (QStringList{"necker", "-platform", "offscreen", "x"}));
    }
};

QTEST_MAIN(StartupOptionsTest)
#include "startup_options_test.moc"
