/*
 * Checks the command-line parsing that turns the program's arguments into one of three results.
 * SessionSettings carries what a run needs. StartupRefusal carries a message and exit status 2.
 * StartupAnswered means nothing is left to run. Cases cover the accepted and refused forms of each
 * option, the default data folder, the check on the photodiode patch size, and how a protocol's
 * saved runs set where a session resumes. It also checks how SplitArguments divides the program's
 * own options from the toolkit's. Parsing may create and check the data folder, so tests work
 * inside one shared temporary folder.
 */
#include "data/RunSidecar.h"
#include "data/Sha256.h"
#include "ui/PhotodiodeCheck.h"
#include "ui/StartupOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

// The window's command line: what it accepts, what it refuses, and what it
// leaves to the application.
class StartupOptionsTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder shared by every test function, removed when the test object goes. Tests
    // that touch data folders each use their own subfolder name, such as fresh, recovering, done
    // or checked/runs, so they do not see each other's files.
    QTemporaryDir folder;

    // Only a path is given here; the folder is not made by the test. Parsing with no --data-dir
    // reports this path back as the data folder.
    QString defaultFolder() const { return folder.filePath("default/runs"); }

    // A file in the test's folder holding `text`; its path.
    QString write(const QString& name, const std::string& text) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the path is returned. Binary mode writes each \n exactly as given.
        std::ofstream(folder.filePath(name).toStdString(), std::ios::binary) << text;
        return folder.filePath(name);
    }

    // A header and three rows, one of them marked as practice. Its hash is used later to make
    // saved runs name this very protocol file.
    static inline const std::string ThreeRows = "condition,practice\ntrain,yes\nA,no\nB,no\n";
    // Rewrites the same three.csv each call. It is called inside data functions too, so the file
    // exists before the refused cases are parsed.
    QString threeRows() const { return write("three.csv", ThreeRows); }

private slots:
    // Expected values use "-" where no value should be set. The defaults are no participant,
    // session or seed, and hybrid pacing.
    void acceptedSessions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("participant"); // "-" for none
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("pacing");
        QTest::addColumn<QString>("seed"); // "-" for none
        QTest::newRow("none") << QStringList{} << "-" << "-" << "hybrid" << "-";
        QTest::newRow("labels") << QStringList{"--participant", "P07", "--session", "2"} << "P07" << "2" << "hybrid" << "-";
        QTest::newRow("equals") << QStringList{"--participant=P07", "--pacing=spin"} << "P07" << "-" << "spin" << "-";
        QTest::newRow("spin") << QStringList{"--pacing", "spin"} << "-" << "-" << "spin" << "-";
        QTest::newRow("display") << QStringList{"--pacing", "display"} << "-" << "-" << "display" << "-";
        // 64 characters is the longest label accepted; the refused cases show 65 is rejected.
        QTest::newRow("longest label") << QStringList{"--session", QString(64, 'S')} << "-" << QString(64, 'S') << "hybrid" << "-";
        // 4294967295 is 2^32 - 1, the largest seed accepted; 4294967296 is refused below.
        QTest::newRow("seed") << QStringList{"--seed", "4294967295"} << "-" << "-" << "hybrid" << "4294967295";
        // A seed of zero is kept as a value, so it reads "0" rather than "-".
        QTest::newRow("seed zero") << QStringList{"--seed=0"} << "-" << "-" << "hybrid" << "0";
    }

    void acceptedSessions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, participant);
        QFETCH(QString, session);
        QFETCH(QString, pacing);
        QFETCH(QString, seed);
        // The program name is prepended as the first argument, as argv would hold it. Without
        // --data-dir, the settings take the default folder passed in.
        const auto parsed = ParseStartupOptions(QStringList{"necker"} + arguments, defaultFolder());
        const auto* settings = std::get_if<SessionSettings>(&parsed);
        QVERIFY(settings);
        QCOMPARE(settings->Seed ? QString::number(*settings->Seed) : QString("-"), seed);
        QVERIFY(!settings->Protocol);
        QCOMPARE(settings->Participant.value_or("-"), participant.toStdString());
        QCOMPARE(settings->Session.value_or("-"), session.toStdString());
        QCOMPARE(settings->Pacing, pacing.toStdString());
        QCOMPARE(settings->DataDirectory, defaultFolder().toStdString());
    }

    // Each case gives arguments and a fragment of the refusal message, matched with contains. The
    // one-dash forms of the program's own options are refused with a hint to use two dashes. An
    // unknown one-dash option is named without its dash.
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
        QTest::newRow("label too long") << QStringList{"--participant", QString(65, 'P')} << "longer than 64 characters";
        // The refusal quotes the escape character as the text \x1b rather than sending it raw to
        // the terminal.
        QTest::newRow("label with a terminal sequence") << QStringList{"--session", "\x1b[2J"} << "'\\x1b[2J' may hold only";
        QTest::newRow("given twice") << QStringList{"--session", "1", "--session", "2"} << "--session is given more than once";
        QTest::newRow("given twice with equals") << QStringList{"--seed=1", "--seed", "1"} << "--seed is given more than once";
        QTest::newRow("one-dash session") << QStringList{"-session", "2"} << "the option is --session, with two dashes";
        QTest::newRow("one-dash participant") << QStringList{"-participant=P07"} << "the option is --participant";
        QTest::newRow("unknown one-dash option") << QStringList{"-bogus"} << "Unknown option 'bogus'";
        QTest::newRow("seed negative") << QStringList{"--seed", "-1"} << "not a whole number from 0 to 4294967295";
        QTest::newRow("seed beyond 32 bits") << QStringList{"--seed", "4294967296"} << "not a whole number";
        QTest::newRow("seed with a sign") << QStringList{"--seed", "+5"} << "not a whole number";
        QTest::newRow("unknown order") << QStringList{"--order", "random"} << "use listed or shuffled";
        QTest::newRow("order without protocol") << QStringList{"--order", "shuffled"} << "give --protocol too";
        QTest::newRow("protocol without participant") << QStringList{"--protocol", threeRows()} << "--protocol needs --participant";
        QTest::newRow("protocol missing") << QStringList{"--participant", "P01", "--protocol", folder.filePath("none.csv")} << "Cannot open";
        QTest::newRow("bad protocol") << QStringList{"--participant", "P01", "--protocol", write("bad.csv", "condition,set_x\nA,0\nB,2\n")}
                                      << "bad.csv: line 3, column 2 (set_x): '2' is outside";
        // /proc is a directory that an ordinary user cannot write in, so the write check fails.
        QTest::newRow("folder not writable") << QStringList{"--data-dir", "/proc"} << "Cannot write in the data folder '/proc'";
        QTest::newRow("unknown corner") << QStringList{"--photodiode", "middle"} << "Unknown --photodiode corner 'middle'";
        QTest::newRow("patch too small") << QStringList{"--photodiode", "top-left", "--photodiode-size", "7"} << "--photodiode-size '7' is not a whole number of pixels from 8 to 400";
        QTest::newRow("patch too large") << QStringList{"--photodiode", "top-left", "--photodiode-size", "401"} << "--photodiode-size '401'";
        // 4e1 equals 40 but is refused: only plain whole numbers of pixels from 8 to 400 count.
        QTest::newRow("patch size not a number") << QStringList{"--photodiode", "top-left", "--photodiode-size", "4e1"} << "--photodiode-size '4e1'";
        QTest::newRow("patch size alone") << QStringList{"--photodiode-size", "40"} << "give --photodiode too";
        QTest::newRow("folder empty") << QStringList{"--data-dir", ""} << "give a folder with --data-dir";
        QTest::newRow("unknown disturbance clock") << QStringList{"--disturbance-clock", "seconds"}
                                                   << "Unknown --disturbance-clock 'seconds': use frame or time.";
        QTest::newRow("disturbance clock with a protocol")
            << QStringList{"--participant", "P01", "--protocol", threeRows(), "--disturbance-clock", "time"}
            << "a protocol's rows take theirs from its disturbance_clock column";
        // The rows run at 60 and 30 frames per second. With no disturbance_clock column to say how
        // to pace them, the second row is refused.
        QTest::newRow("protocol's rates differ without a clock")
            << QStringList{"--participant", "P01", "--protocol", write("rates.csv", "condition,frame_rate\nA,60\nB,30\n")}
            << "rates.csv: line 3, column 2 (frame_rate): the rows have different frame rates";
        QTest::newRow("response key unknown") << QStringList{"--responses", "left|enter"}
                                              << "--responses: 'enter' is not a key: use letters a-z, digits 0-9";
        QTest::newRow("response key empty") << QStringList{"--responses", "left|"} << "--responses: a key name is empty";
        QTest::newRow("responses with a protocol")
            << QStringList{"--participant", "P01", "--protocol", threeRows(), "--responses", "left"}
            << "a protocol's rows name their own in its 'responses' column";
        QTest::newRow("responses given twice") << QStringList{"--responses", "a", "--responses=b"}
                                               << "--responses is given more than once";
        QTest::newRow("screen empty") << QStringList{"--screen", ""} << "--screen is empty";
        QTest::newRow("width alone") << QStringList{"--screen-width-cm", "53"} << "go together: give both";
        QTest::newRow("width too small") << QStringList{"--screen-width-cm", "0.9", "--viewing-distance-cm", "57"}
                                         << "--screen-width-cm '0.9' is not a number of centimetres from 1 to 1000";
        // 1000.5 is just past the 1000 cm limit. The width of 0.9 cm above is just under its lower
        // limit of 1.
        QTest::newRow("distance too far") << QStringList{"--screen-width-cm", "53", "--viewing-distance-cm", "1000.5"}
                                          << "--viewing-distance-cm '1000.5' is not a number of centimetres";
        QTest::newRow("distance not a number") << QStringList{"--screen-width-cm", "53", "--viewing-distance-cm", "1e2"}
                                               << "--viewing-distance-cm '1e2'";
        QTest::newRow("degrees out of range") << QStringList{"--cube-size-deg", "91"} << "--cube-size-deg '91' is not a number of degrees";
        QTest::newRow("degrees without viewing") << QStringList{"--cube-size-deg", "5"}
                                                 << "--cube-size-deg 5: a size in degrees needs the screen's width and the viewing distance";
        // A flag given twice is refused like any repeated option.
        QTest::newRow("antialias twice") << QStringList{"--antialias", "--antialias"} << "--antialias is given more than once";
        QTest::newRow("one-dash antialias") << QStringList{"-antialias"} << "the option is --antialias, with two dashes";
    }

    void aDisturbanceClockIsReadOrFrameByDefault()
    {
        // With no --disturbance-clock the clock is Frame. Both the spaced form and the equals form
        // are read.
        for (const auto& [arguments, clock] :
             {std::pair{QStringList{}, DisturbanceClock::Frame},
              std::pair{QStringList{"--disturbance-clock", "time"}, DisturbanceClock::Time},
              std::pair{QStringList{"--disturbance-clock=frame"}, DisturbanceClock::Frame}}) {
            const auto parsed = ParseStartupOptions(QStringList{"necker"} + arguments, defaultFolder());
            QCOMPARE(std::get<SessionSettings>(parsed).DistClock, clock);
        }
    }

    void responseKeysAreReadForThePanelsRuns()
    {
        // Key names are split at each '|' and lowered: "Left|RIGHT|space" becomes left, right and
        // space. With no --responses the list is empty.
        const auto parsed = ParseStartupOptions({"necker", "--responses", "Left|RIGHT|space"}, defaultFolder());
        QCOMPARE(std::get<SessionSettings>(parsed).Responses, (std::vector<std::string>{"left", "right", "space"}));
        QVERIFY(std::get<SessionSettings>(ParseStartupOptions({"necker"}, defaultFolder())).Responses.empty());
    }

    void refusedCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const auto parsed = ParseStartupOptions(QStringList{"necker"} + arguments, defaultFolder());
        const auto* refusal = std::get_if<StartupRefusal>(&parsed);
        QVERIFY(refusal);
        QVERIFY2(refusal->Message.contains(message), qPrintable(refusal->Message));
        // Every refusal from parsing carries exit status 2.
        QCOMPARE(refusal->ExitStatus, 2);
    }

    void aPhotodiodePatchIsReadWithItsSize()
    {
        // Without --photodiode-size the patch is 40 pixels. Both limits, 8 and 400, are accepted.
        const auto defaulted = ParseStartupOptions({"necker", "--photodiode", "bottom-left"}, defaultFolder());
        QCOMPARE(std::get<SessionSettings>(defaulted).Photodiode,
                 std::optional(PhotodiodePatch{PatchCorner::BottomLeft, 40}));
        for (const int size : {8, 400}) {
            const auto sized = ParseStartupOptions(
                {"necker", "--photodiode=top-right", "--photodiode-size", QString::number(size)}, defaultFolder());
            QCOMPARE(std::get<SessionSettings>(sized).Photodiode,
                     std::optional(PhotodiodePatch{PatchCorner::TopRight, size}));
        }
        // Without --photodiode there is no patch at all.
        QCOMPARE(std::get<SessionSettings>(ParseStartupOptions({"necker"}, defaultFolder())).Photodiode,
                 std::optional<PhotodiodePatch>());
    }

    void theScreenAndTheCubesSizeAreRead()
    {
        // Options are read in both spaced and equals forms. The width and the distance together
        // make one ViewingGeometry of 53.1 and 57.0.
        const auto parsed = ParseStartupOptions({"necker", "--screen", "DP-2", "--screen-width-cm", "53.1",
                                                 "--viewing-distance-cm=57", "--cube-size-deg", "4.5", "--antialias"},
                                                defaultFolder());
        const SessionSettings& session = std::get<SessionSettings>(parsed);
        QCOMPARE(session.Screen, std::optional<std::string>("DP-2"));
        QCOMPARE(session.Viewing, std::optional(ViewingGeometry{53.1, 57.0}));
        QCOMPARE(session.CubeSizeDeg, std::optional(4.5));
        QVERIFY(session.Antialias);
        const SessionSettings plain = std::get<SessionSettings>(ParseStartupOptions({"necker"}, defaultFolder()));
        // A plain command line leaves every screen and size option unset, and antialiasing off.
        QVERIFY(!plain.Antialias && !plain.Screen && !plain.Viewing && !plain.CubeSizeDeg);
    }

    void aPhotodiodePatchOverTheCubeIsRefusedNamingTheOption()
    {
        SessionSettings session;
        session.Photodiode = PhotodiodePatch{PatchCorner::TopLeft, 400};
        // This check runs after parsing, against a window size. A 400-pixel patch is refused in an
        // 800 by 600 window but fits in 1920 by 1080, and a 40-pixel patch fits in 800 by 600. An
        // empty result means no problem.
        const std::optional<QString> problem = PhotodiodeProblem(session, QSize(800, 600));
        QVERIFY(problem);
        QVERIFY2(problem->startsWith("--photodiode: a 400-pixel square in the top-left corner would cover the cube"),
                 qPrintable(*problem));
        QCOMPARE(PhotodiodeProblem(session, QSize(1920, 1080)), std::optional<QString>());
        session.Photodiode->Size = 40;
        QCOMPARE(PhotodiodeProblem(session, QSize(800, 600)), std::optional<QString>());
    }

    void anExplicitDataFolderIsMadeAtOnce()
    {
        // Two levels that do not exist yet; parsing must create both before it returns settings.
        const QString runs = folder.filePath("study/runs");
        const auto parsed = ParseStartupOptions({"necker", "--data-dir", runs}, defaultFolder());
        QVERIFY(std::holds_alternative<SessionSettings>(parsed));
        QVERIFY(QDir(runs).exists());
    }

    void aDataFolderThatCannotBeMadeIsRefused()
    {
        // Opening for writing creates a plain file here, so a-file/runs cannot be made beneath it.
        QFile file(folder.filePath("a-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const auto parsed = ParseStartupOptions({"necker", "--data-dir", folder.filePath("a-file/runs")}, defaultFolder());
        QVERIFY(std::holds_alternative<StartupRefusal>(parsed));
    }

    void aNewDataFolderIsLeftEmptyAfterTheWriteCheck()
    {
        const QString runs = folder.filePath("checked/runs");
        QVERIFY(std::holds_alternative<SessionSettings>(ParseStartupOptions({"necker", "--data-dir", runs}, defaultFolder())));
        // The write check leaves nothing behind in the new folder, hidden files included.
        QCOMPARE(QDir(runs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }

    void withoutADefaultFolderOnlyAnExplicitOneWorks()
    {
        // An empty default folder stands for having neither environment variable. Parsing then
        // refuses unless --data-dir gives a folder, as the second call shows.
        const auto refused = ParseStartupOptions({"necker"}, QString());
        const auto* refusal = std::get_if<StartupRefusal>(&refused);
        QVERIFY(refusal);
        QVERIFY2(refusal->Message.contains("neither XDG_DATA_HOME nor HOME is set"), qPrintable(refusal->Message));
        QVERIFY(std::holds_alternative<SessionSettings>(
            ParseStartupOptions({"necker", "--data-dir", folder.filePath("given")}, QString())));
    }

    // An absolute XDG_DATA_HOME gives <it>/necker/runs, and a trailing slash is not doubled.
    // Otherwise an absolute HOME gives <home>/.local/share/necker/runs. Relative values are
    // ignored, and with neither usable the result is empty.
    void defaultDataFolder_data()
    {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("data home") << "/srv/data/" << "/home/u" << "/srv/data/necker/runs";
        QTest::newRow("home") << "" << "/home/u" << "/home/u/.local/share/necker/runs";
        QTest::newRow("relative data home is ignored") << "data" << "/home/u" << "/home/u/.local/share/necker/runs";
        QTest::newRow("data home without home") << "/srv/data" << "" << "/srv/data/necker/runs";
        QTest::newRow("neither") << "" << "" << "";
        QTest::newRow("relative home") << "" << "u" << "";
    }

    void defaultDataFolder()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(DefaultDataDirectory(xdgDataHome, home), expected);
    }

    void aProtocolSessionStartsAtItsFirstRowInItsOrder()
    {
        // The fresh folder holds no saved runs, so nothing is resumed.
        const auto parsed = ParseStartupOptions(
            {"necker", "--participant", "P01", "--protocol", threeRows(), "--order", "shuffled",
             "--data-dir", folder.filePath("fresh")},
            defaultFolder());
        const auto* settings = std::get_if<SessionSettings>(&parsed);
        QVERIFY(settings);
        QVERIFY(settings->Protocol);
        // The protocol keeps only the file's base name, and its three rows, without the header.
        QCOMPARE(settings->Protocol->File.FileName, std::string("three.csv"));
        QCOMPARE(settings->Protocol->File.Rows.size(), std::size_t{3});
        QVERIFY(settings->Protocol->Order == ProtocolOrder::Shuffled);
        QCOMPARE(settings->Protocol->FirstPosition, std::size_t{0});
        QVERIFY(!settings->Protocol->Resumed);
    }

    // What recovery saves before the resume point is found counts: a row
    // recovered from its journal is not run again.
    void aRunSavedBeforeResumeIsPlannedCounts()
    {
        const QString runs = folder.filePath("recovering");
        QString seen;
        // The third argument is called during parsing with the settings found so far. It runs
        // after the data folder exists, since it writes there without making it, and before the
        // resume point is worked out. Here it saves a sidecar for row 1, naming three.csv and its
        // SHA-256, and returns no refusal.
        const auto parsed = ParseStartupOptions(
            {"necker", "--participant", "P01", "--protocol", threeRows(), "--data-dir", runs}, defaultFolder(),
            [&](const SessionSettings& session) -> std::optional<StartupRefusal> {
                const std::string& dataFolder = session.DataDirectory;
                seen = QString::fromStdString(dataFolder);
                RunSidecar sidecar;
                sidecar.Samples = 1;
                sidecar.Participant = "P01";
                sidecar.Protocol = RunSidecarProtocol{"three.csv", Sha256Hex(ThreeRows), 1, 1, 3, "listed"};
                std::ofstream(dataFolder + "/sub-P01_run-01.json") << RunSidecarText(sidecar);
                return std::nullopt;
            });
        // The folder handed to the callback is the absolute form of the relative-free path given.
        QCOMPARE(seen, QDir(runs).absolutePath());
        const auto* settings = std::get_if<SessionSettings>(&parsed);
        QVERIFY(settings && settings->Protocol);
        // Row 1 counts as run, so the session resumes at position 1, the second row.
        QCOMPARE(settings->Protocol->FirstPosition, std::size_t{1});
        QVERIFY(settings->Protocol->Resumed);
    }

    // Every row has a saved run: the program says so and has nothing to open.
    void aProtocolWithEveryRowSavedIsAnswered()
    {
        const QString runs = folder.filePath("done");
        QVERIFY(QDir().mkpath(runs));
        // Saves a sidecar for each of the three rows under session 1, named
        // sub-P01_ses-1_run-01.json to run-03.json.
        for (int32_t row = 1; row <= 3; ++row) {
            RunSidecar sidecar;
            sidecar.Samples = 1;
            sidecar.Participant = "P01";
            sidecar.Session = "1";
            sidecar.Protocol = RunSidecarProtocol{"three.csv", Sha256Hex(ThreeRows), row, row, 3, "listed"};
            std::ofstream(QDir(runs).filePath(QStringLiteral("sub-P01_ses-1_run-0%1.json").arg(row)).toStdString())
                << RunSidecarText(sidecar);
        }
        const QStringList arguments{"necker", "--participant", "P01", "--session", "1", "--protocol",
                                    threeRows(), "--data-dir", runs};
        // With every row saved there is nothing to open, so parsing gives StartupAnswered instead
        // of settings.
        QVERIFY(std::holds_alternative<StartupAnswered>(ParseStartupOptions(arguments, defaultFolder())));
        // Another session of the same participant has all its rows to run.
        QStringList otherSession = arguments;
        // Index 4 is the value after --session: necker, --participant, P01, --session, then "1".
        // Setting it to "2" makes a session with no saved runs.
        otherSession[4] = "2";
        QVERIFY(std::holds_alternative<SessionSettings>(ParseStartupOptions(otherSession, defaultFolder())));
    }

    void theProgramsOwnOptionsAreKeptFromTheApplication_data()
    {
        // Own and Rest each keep the program name first. Toolkit options go to Rest with the value
        // that follows them, whether written with one dash or two. The program's own options and
        // anything unknown stay in Own, where the program's parser can refuse them.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QStringList>("rest");
        QTest::newRow("labels and platform")
            << QStringList{"-platform", "offscreen", "--session", "2", "--participant=P07", "--help"}
            << QStringList{"--session", "2", "--participant=P07", "--help"} << QStringList{"-platform", "offscreen"};
        QTest::newRow("toolkit options with one dash or two")
            << QStringList{"-display", ":1", "--platform", "xcb", "-reverse", "--protocol", "p.csv"}
            << QStringList{"--protocol", "p.csv"} << QStringList{"-display", ":1", "--platform", "xcb", "-reverse"};
        QTest::newRow("the disturbance's clock and its value")
            << QStringList{"--disturbance-clock", "time", "-platform", "offscreen"}
            << QStringList{"--disturbance-clock", "time"} << QStringList{"-platform", "offscreen"};
        // What the application does not know is the program's to refuse, before
        // the application could abort for want of a display.
        QTest::newRow("unknown and stray")
            << QStringList{"--bogus", "x", "-session", "2", "-platform=offscreen"}
            << QStringList{"--bogus", "x", "-session", "2", "-platform=offscreen"} << QStringList{};
    }

    void theProgramsOwnOptionsAreKeptFromTheApplication()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, own);
        QFETCH(QStringList, rest);
        const SplitCommandLine split = SplitArguments(QStringList{"necker"} + arguments);
        QCOMPARE(split.Own, QStringList{"necker"} + own);
        QCOMPARE(split.Rest, QStringList{"necker"} + rest);
    }
};

QTEST_MAIN(StartupOptionsTest)
#include "startup_options_test.moc"
