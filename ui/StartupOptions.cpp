/*
 * Reads the program's command line into one of three results: session settings, a refusal message,
 * or notice that the program has already answered. It answers for help, version, or a protocol
 * with nothing left to run. ParseStartupOptions first refuses one-dash spellings of its long
 * options. It then parses with QCommandLineParser, checks each option and the pairs that belong
 * together, and makes sure the data folder takes a file. Next it lets beforeResume see the
 * settings, and last reads the protocol and plans it against the runs already saved.
 * SplitArguments separates the program's arguments from the toolkit's using the name lists below.
 * DefaultDataDirectory gives the folder used without --data-dir.
 */
#include "ui/StartupOptions.h"

#include "core/ResponseKeys.h"
#include "data/DataFileError.h"
#include "data/MessageText.h"
#include "experiment/CubeSize.h"
#include "protocol/ProtocolFile.h"
#include "runs/RunFileNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// The program's options that take a value.
const QStringList OwnWithValue{"participant", "session", "data-dir",   "pacing",          "protocol",
                               "order",       "seed",    "photodiode", "photodiode-size",
                               "disturbance-clock", "responses", "screen", "screen-width-cm", "viewing-distance-cm",
                               "cube-size-deg"};
// Matched against the whole argument, so "--antialias=1" is not a flag here; SplitArguments leaves
// it with the program's own arguments, where the parser can refuse it.
const QStringList OwnFlags{"-h", "--help", "--help-all", "-v", "--version", "--antialias", "--rerun-stopped"};
// The application's own options (one dash or two) and those of them that take
// the next argument as their value. -session is not among them: the program
// refuses it rather than let a session's label go to the session manager.
const QStringList ToolkitWithValue{"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                                   "geometry", "qwindowgeometry", "qwindowicon", "qwindowtitle", "title",
                                   "name", "style", "stylesheet", "qmljsdebugger", "fn", "font", "bg",
                                   "background", "fg", "foreground", "btn", "button", "im", "visual", "ncols"};
// Taken as the toolkit's only when written without '=': "-reverse=x" stays with the program's
// arguments.
const QStringList ToolkitFlags{"reverse", "nograb", "dograb", "sync", "widgetcount", "testability"};

// "--name=value" and "-name" give "name"; anything else gives nothing.
QString OptionName(const QString& argument, int dashes)
{
    const QString prefix(dashes, QLatin1Char('-'));
    // With dashes 2, "--seed=5" gives "seed", while "---seed" and "--" give nothing because the
    // next character is a dash or missing. With dashes 1, "--seed" gives nothing, so a one-dash
    // lookup never matches a two-dash argument.
    if (!argument.startsWith(prefix) || argument.size() <= dashes || argument.at(dashes) == QLatin1Char('-'))
        return {};
    return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

QString Quoted(const QString& text)
{
    return QString::fromStdString(QuotedForMessage(text.toStdString()));
}

// Nothing when the option is absent. "--participant=" gives an empty label, which LabelProblem
// then judges.
std::optional<std::string> Label(const QCommandLineParser& parser, const QString& option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    return parser.value(option).toStdString();
}

// Nothing for an absent label. Length is checked before content, so an overlong label is refused
// for its length alone.
std::optional<QString> LabelProblem(const char* name, const std::optional<std::string>& label)
{
    if (!label)
        return std::nullopt;
    // The length counted is that of the UTF-8 std::string, in bytes.
    if (static_cast<qsizetype>(label->size()) > MaxLabelLength) {
        return QStringLiteral("The %1 label %2 is longer than %3 characters.")
            .arg(QLatin1String(name), QString::fromStdString(QuotedForMessage(*label)))
            .arg(MaxLabelLength);
    }
    if (!IsValidSessionLabel(*label)) {
        return QStringLiteral("The %1 label %2 may hold only letters and digits.")
            .arg(QLatin1String(name), QString::fromStdString(QuotedForMessage(*label)));
    }
    return std::nullopt;
}

// An unsigned 32-bit number written in decimal digits only.
std::optional<uint32_t> SeedWord(const QString& text)
{
    // At most ten digits, so toULongLong cannot overflow. "4294967296" passes the pattern and is
    // refused by the bound below; signs, spaces and hex never pass the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const qulonglong value = text.toULongLong();
    if (value > 4294967295ULL)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The folder made if missing and shown to take a new file: one created and
// removed again, so that no run is recorded only to find it cannot be saved.
std::optional<QString> DataFolderProblem(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot make the data folder %1.").arg(Quoted(folder));
    // QTemporaryFile replaces the XXXXXX with a unique suffix and removes the file again when
    // probe goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".necker-write-check-XXXXXX")));
    if (!probe.open()) {
        return QStringLiteral("Cannot write in the data folder %1: %2.")
            .arg(Quoted(folder), probe.errorString());
    }
    return std::nullopt;
}

// A decimal number from `smallest` to `largest`, or nothing.
std::optional<double> NumberWithin(const QString& text, double smallest, double largest)
{
    // Up to seven whole digits and nine decimals, with no sign, exponent or bare dot, so "1e3",
    // "-5", ".5" and "5." are all refused.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,7}(\\.[0-9]{1,9})?$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    // The negated test also refuses a value outside the range at either end: with 1 to 1000,
    // "1000" passes and "1000.5" fails.
    if (!(value >= smallest && value <= largest))
        return std::nullopt;
    return value;
}

} // namespace

// Each check returns at its first failure, so a command line with two faults is refused only for
// the earlier one. The data folder is made and tested before beforeResume and the protocol checks,
// which are given that folder.
std::variant<SessionSettings, StartupRefusal, StartupAnswered>
ParseStartupOptions(const QStringList& arguments, const QString& defaultDataDirectory,
                    const BeforeResume& beforeResume)
{
    // In long-option mode the parser would accept "-seed" as --seed. This refuses it instead, so
    // "-seed=3" is told "the option is --seed, with two dashes". The same goes for "-session",
    // which keeps a session's label from passing for the toolkit's option.
    for (const QString& argument : arguments.mid(1)) {
        const QString name = OptionName(argument, 1);
        if (OwnWithValue.contains(name) || name == QLatin1String("antialias")) {
            return StartupRefusal{QStringLiteral("Unknown option %1: the option is --%2, with two dashes.")
                                      .arg(Quoted(argument), name)};
        }
    }

    QCommandLineParser parser;
    // "-bogus" is refused as the one option it looks like, not as five letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "A Necker cube for perception experiments. Every run is saved by itself in the data\n"
        "folder as [sub-<participant>_][ses-<session>_]run-<NN>.nck, with its description\n"
        "(<same name>.json) beside it."));
    // addHelpOption and addVersionOption give the help and version names that OwnFlags lists.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption participant(QStringLiteral("participant"),
                                         QStringLiteral("The participant's label (letters and digits, at most 64)."),
                                         QStringLiteral("LABEL"));
    const QCommandLineOption session(QStringLiteral("session"),
                                     QStringLiteral("The session's label (letters and digits, at most 64)."),
                                     QStringLiteral("LABEL"));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Where every run is saved, created if missing (default: %1).")
            .arg(defaultDataDirectory.isEmpty() ? QStringLiteral("none: neither XDG_DATA_HOME nor HOME is set")
                                                : defaultDataDirectory),
        QStringLiteral("DIR"));
    const QCommandLineOption pacing(
        QStringLiteral("pacing"),
        QStringLiteral("How to wait between frames: hybrid (sleep, then spin the last moment; the "
                       "default), spin (busy-wait the whole period, keeping a core busy, for a "
                       "dedicated lab machine) or display (each frame shown for a whole number of the "
                       "display's refreshes, where its buffer swaps wait for the refresh; even rates only)."),
        QStringLiteral("WAIT"), QStringLiteral("hybrid"));
    const QCommandLineOption protocol(
        QStringLiteral("protocol"),
        QStringLiteral("Run the session from a protocol file, a CSV row per run, in the participant's "
                       "full-screen view; needs --participant. Starting again continues at the first "
                       "row without a saved run."),
        QStringLiteral("FILE"));
    const QCommandLineOption order(
        QStringLiteral("order"),
        QStringLiteral("The protocol's order: listed (as written; the default) or shuffled (practice rows "
                       "first, the others in an order of the participant's own)."),
        QStringLiteral("ORDER"), QStringLiteral("listed"));
    const QCommandLineOption rerunStopped(
        QStringLiteral("rerun-stopped"),
        QStringLiteral("Run again, at the end of the protocol's session, each row whose saved run was "
                       "stopped early; the earlier run stays saved."));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("The random generator's word at start-up (0 to 4294967295; "
                                                 "default 0)."),
                                  QStringLiteral("N"));
    const QCommandLineOption photodiode(
        QStringLiteral("photodiode"),
        QStringLiteral("Draw a square for a photodiode in this corner of the stage (top-left, top-right, "
                       "bottom-left or bottom-right): black outside runs, white on a run's first frame, then "
                       "black and white in turn every frame."),
        QStringLiteral("CORNER"));
    const QCommandLineOption photodiodeSize(
        QStringLiteral("photodiode-size"),
        QStringLiteral("The photodiode square's side in pixels, 8 to 400 (default 40)."), QStringLiteral("PX"));
    const QCommandLineOption disturbanceClock(
        QStringLiteral("disturbance-clock"),
        QStringLiteral("What the disturbance's smoothing counts in: frame (the default: each stage moves 1/60 of "
                       "the way per frame, so the disturbance is slower in seconds at lower frame rates) or time "
                       "(each stage's step and the noise's size follow the frame period: the same statistics in "
                       "seconds at every rate, and frame's numbers at 60 fps). A protocol says its rows' own in "
                       "its disturbance_clock column."),
        QStringLiteral("CLOCK"), QStringLiteral("frame"));
    const QCommandLineOption responses(
        QStringLiteral("responses"),
        QStringLiteral("Keys the participant answers with during a run set up from the panel, as left|right "
                       "(letters, digits, left, right, up, down, space): each press and release is recorded "
                       "with its time and the frame on the screen. A protocol's rows name their own."),
        QStringLiteral("KEYS"));
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        QStringLiteral("The screen for the participant's full-screen view, by its number (from 0) or name; with "
                       "two screens, the experimenter's window shows the session's progress on the other."),
        QStringLiteral("N"));
    const QCommandLineOption screenWidth(
        QStringLiteral("screen-width-cm"),
        QStringLiteral("The width of that screen's picture, 1 to 1000 cm, for sizes in degrees."), QStringLiteral("W"));
    const QCommandLineOption viewingDistance(
        QStringLiteral("viewing-distance-cm"),
        QStringLiteral("The distance from the participant's eyes to the screen, 1 to 1000 cm."), QStringLiteral("D"));
    const QCommandLineOption cubeSize(
        QStringLiteral("cube-size-deg"),
        QStringLiteral("The cube's side in degrees of visual angle, 0.1 to 90 (default: 200 pixels); needs "
                       "--screen-width-cm and --viewing-distance-cm. A protocol's cube_size_deg column sets a "
                       "row's own."),
        QStringLiteral("S"));
    const QCommandLineOption antialias(
        QStringLiteral("antialias"),
        QStringLiteral("Draw the cube with antialiased lines at sub-pixel precision instead of whole pixels."));
    parser.addOptions({participant, session, dataDir, pacing, protocol, order, seed, photodiode, photodiodeSize,
                       disturbanceClock, responses, screen, screenWidth, viewingDistance, cubeSize, antialias});
    parser.addOption(rerunStopped);

    // parse, unlike process, neither prints nor exits: an unknown option or a missing value comes
    // back as the parser's error text.
    if (!parser.parse(arguments))
        return StartupRefusal{parser.errorText()};
    // Only the first stray argument is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return StartupRefusal{QStringLiteral("Unexpected argument %1.").arg(Quoted(parser.positionalArguments().first()))};
    // Help and version are answered only after parsing has succeeded, so an unknown option given
    // beside --help is still refused.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QCoreApplication::applicationName());
        std::fputs(qPrintable(text), stdout);
        return StartupAnswered{};
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return StartupAnswered{};
    }
    // Refuses a repeat of any listed option, e.g. "--seed 1 --seed 2". values counts a valued
    // option's repeats, while for "--antialias --antialias" optionNames holds "antialias" twice.
    for (const QCommandLineOption& option :
         {participant, session, dataDir, pacing, protocol, order, seed, photodiode, photodiodeSize, disturbanceClock,
          responses, screen, screenWidth, viewingDistance, cubeSize, antialias}) {
        // A flag has no values to count: its names are counted instead.
        if (parser.values(option).size() > 1 || parser.optionNames().count(option.names().first()) > 1) {
            return StartupRefusal{
                QStringLiteral("--%1 is given more than once.").arg(option.names().first())};
        }
    }

    // Labels are optional. Each one given is checked by LabelProblem, the participant's first.
    SessionSettings settings;
    settings.Participant = Label(parser, participant.names().first());
    settings.Session = Label(parser, session.names().first());
    for (const auto& [name, label] : {std::pair{"participant", settings.Participant},
                                      std::pair{"session", settings.Session}}) {
        if (const std::optional<QString> problem = LabelProblem(name, label))
            return StartupRefusal{*problem};
    }

    // pacing has a default, so an absent --pacing reads "hybrid". Names are compared exactly, so
    // "Spin" is refused.
    const QString wait = parser.value(pacing);
    if (wait != QLatin1String("hybrid") && wait != QLatin1String("spin") && wait != QLatin1String("display")) {
        return StartupRefusal{QStringLiteral("Unknown pacing %1: use hybrid or spin, or display where the "
                                             "display's refresh paces buffer swaps.")
                                  .arg(Quoted(wait))};
    }
    settings.Pacing = wait.toStdString();

    // Without --seed, Seed stays unset.
    if (parser.isSet(seed)) {
        settings.Seed = SeedWord(parser.value(seed));
        if (!settings.Seed) {
            return StartupRefusal{QStringLiteral("The seed %1 is not a whole number from 0 to 4294967295.")
                                      .arg(Quoted(parser.value(seed)))};
        }
    }

    // The square starts at DefaultPatchSize and takes --photodiode-size only together with
    // --photodiode. A size given alone is refused in the else branch.
    if (parser.isSet(photodiode)) {
        const std::optional<PatchCorner> corner = PatchCornerNamed(parser.value(photodiode).toStdString());
        if (!corner) {
            return StartupRefusal{QStringLiteral("Unknown --photodiode corner %1: use top-left, top-right, "
                                                 "bottom-left or bottom-right.")
                                      .arg(Quoted(parser.value(photodiode)))};
        }
        PhotodiodePatch patch{*corner, DefaultPatchSize};
        if (parser.isSet(photodiodeSize)) {
            // Up to three digits, so toInt stays small and signs or decimals are refused. A value
            // that fails the pattern becomes 0 and is refused by the range check with the rest;
            // leading zeros, as in "040", are accepted.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
            const bool whole = digits.match(parser.value(photodiodeSize)).hasMatch();
            const int size = whole ? parser.value(photodiodeSize).toInt() : 0;
            if (size < SmallestPatch || size > LargestPatch) {
                return StartupRefusal{QStringLiteral("--photodiode-size %1 is not a whole number of pixels from "
                                                     "%2 to %3.")
                                          .arg(Quoted(parser.value(photodiodeSize)))
                                          .arg(SmallestPatch)
                                          .arg(LargestPatch)};
            }
            patch.Size = size;
        }
        settings.Photodiode = patch;
    } else if (parser.isSet(photodiodeSize)) {
        return StartupRefusal{QStringLiteral("--photodiode-size is the photodiode square's size: give --photodiode too.")};
    }

    // The clock has the default "frame", so a name is always looked up. The clash with --protocol
    // below tests isSet, so the default alone never collides.
    const std::optional<DisturbanceClock> clock =
        DisturbanceClockNamed(parser.value(disturbanceClock).toStdString());
    if (!clock) {
        return StartupRefusal{QStringLiteral("Unknown --disturbance-clock %1: use frame or time.")
                                  .arg(Quoted(parser.value(disturbanceClock)))};
    }
    // A session resumed with another option would change its stimulus
    // halfway: the protocol file, which the session is tied to, says it.
    if (parser.isSet(disturbanceClock) && parser.isSet(protocol)) {
        return StartupRefusal{QStringLiteral("--disturbance-clock sets the panel's runs; a protocol's rows take "
                                             "theirs from its disturbance_clock column, so that every start of "
                                             "the session runs the same: give it there.")};
    }
    settings.DistClock = *clock;
    // The clash with --protocol is named before the keys are parsed, so a command line holding
    // both is told of the clash even when its key list is bad too.
    if (parser.isSet(responses)) {
        if (parser.isSet(protocol)) {
            return StartupRefusal{QStringLiteral("--responses sets the keys of runs started from the panel: a "
                                                 "protocol's rows name their own in its 'responses' column.")};
        }
        // A faulty list comes back with the item at fault, quoted into the message.
        const ResponseKeyList keys = ParseResponseKeys(parser.value(responses).toStdString());
        if (keys.Fault != ResponseKeyFault::None) {
            return StartupRefusal{QStringLiteral("--responses: %1.").arg(QString::fromStdString(
                ResponseKeyFaultText(keys.Fault, QuotedForMessage(keys.Item))))};
        }
        settings.Responses = keys.Keys;
    }
    // A value of only spaces counts as empty; any other value is kept as given, untrimmed.
    if (parser.isSet(screen)) {
        if (parser.value(screen).trimmed().isEmpty())
            return StartupRefusal{QStringLiteral("--screen is empty: give a screen's number or name.")};
        settings.Screen = parser.value(screen).toStdString();
    }
    // Giving exactly one of the pair is refused; with neither, Viewing stays unset.
    if (parser.isSet(screenWidth) != parser.isSet(viewingDistance)) {
        return StartupRefusal{QStringLiteral("--screen-width-cm and --viewing-distance-cm go together: give both.")};
    }
    if (parser.isSet(screenWidth)) {
        ViewingGeometry viewing;
        // Each pair names the option for its message and the field its number lands in. The width
        // is checked first.
        for (const auto& [option, value] : {std::pair{&screenWidth, &viewing.ScreenWidthCm},
                                            std::pair{&viewingDistance, &viewing.ViewingDistanceCm}}) {
            const std::optional<double> cm = NumberWithin(parser.value(*option), SmallestViewingCm, LargestViewingCm);
            if (!cm) {
                return StartupRefusal{QStringLiteral("--%1 %2 is not a number of centimetres from 1 to 1000.")
                                          .arg(option->names().first(), Quoted(parser.value(*option)))};
            }
            *value = *cm;
        }
        settings.Viewing = viewing;
    }
    // A value outside 0.1 to 90, or not in the decimal form NumberWithin takes, is refused.
    if (parser.isSet(cubeSize)) {
        settings.CubeSizeDeg = NumberWithin(parser.value(cubeSize), 0.1, 90.0);
        if (!settings.CubeSizeDeg) {
            return StartupRefusal{QStringLiteral("--cube-size-deg %1 is not a number of degrees from 0.1 to 90.")
                                      .arg(Quoted(parser.value(cubeSize)))};
        }
    }
    settings.Antialias = parser.isSet(antialias);

    // order has the default "listed", so a bad name is refused before the check that --order comes
    // with --protocol.
    const std::optional<ProtocolOrder> runOrder = ProtocolOrderNamed(parser.value(order).toStdString());
    if (!runOrder)
        return StartupRefusal{QStringLiteral("Unknown order %1: use listed or shuffled.").arg(Quoted(parser.value(order)))};
    if (parser.isSet(order) && !parser.isSet(protocol))
        return StartupRefusal{QStringLiteral("--order is the order of a protocol's rows: give --protocol too.")};
    if (parser.isSet(rerunStopped) && !parser.isSet(protocol))
        return StartupRefusal{
            QStringLiteral("--rerun-stopped runs a protocol's stopped rows again: give --protocol too.")};
    // A protocol needs a participant because the checks and planning below dereference
    // settings.Participant.
    if (parser.isSet(protocol) && !settings.Participant)
        return StartupRefusal{QStringLiteral("--protocol needs --participant: its runs are saved and resumed by the participant's label.")};

    // An explicitly empty --data-dir and a missing default get separate messages.
    const QString folder = parser.isSet(dataDir) ? parser.value(dataDir) : defaultDataDirectory;
    if (folder.isEmpty()) {
        return StartupRefusal{parser.isSet(dataDir)
                                  ? QStringLiteral("The data folder is empty: give a folder with --data-dir.")
                                  : QStringLiteral("There is no default data folder: neither XDG_DATA_HOME nor "
                                                   "HOME is set. Give one with --data-dir.")};
    }
    // Comes before ViewingProblem, beforeResume and the protocol, so all of them see a folder that
    // exists and takes files.
    if (const std::optional<QString> problem = DataFolderProblem(folder))
        return StartupRefusal{*problem};
    // Stored as an absolute path, so a relative --data-dir is resolved against the working
    // directory at start-up.
    settings.DataDirectory = QDir(folder).absolutePath().toStdString();
    settings.ProgramVersion = QCoreApplication::applicationVersion().toStdString();
    // ViewingProblem is asked twice: here for the settings as given, and again once
    // settings.Protocol has been planned.
    if (const std::optional<std::string> problem = ViewingProblem(settings))
        return StartupRefusal{QString::fromStdString(*problem)};
    // An empty beforeResume is skipped. A refusal from it ends parsing before the protocol file is
    // read.
    if (beforeResume) {
        if (std::optional<StartupRefusal> refusal = beforeResume(settings))
            return std::move(*refusal);
    }

    if (parser.isSet(protocol)) {
        Protocol file;
        try {
            // A file that cannot be read or parsed is refused with its DataFileError message.
            file = ReadProtocolFile(parser.value(protocol).toStdString());
        } catch (const DataFileError& error) {
            return StartupRefusal{QString::fromStdString(error.Message())};
        }
        // The name is copied because file is moved into PlanProtocolSession, and the messages
        // after that still need it.
        const std::string name = file.FileName;
        // Rows counted by an earlier file's numbering would be skipped or run
        // twice: a changed protocol is a new session, or the old file back.
        if (const std::optional<std::string> earlier = EarlierProtocolHash(
                settings.DataDirectory, file.Sha256, *settings.Participant, settings.Session)) {
            return StartupRefusal{QString::fromStdString(
                "The protocol " + QuotedForMessage(name) + " has changed since the earlier runs of this participant "
                "and session: they were run with SHA-256 " + *earlier + ", the file now has " + file.Sha256
                + ". Start a new session with --session, or use the protocol file as it was.")};
        }
        // The rows left would be another order's: some run twice, others never.
        if (const std::optional<std::string> earlier = EarlierProtocolOrder(
                settings.DataDirectory, file.Sha256, *runOrder, *settings.Participant, settings.Session)) {
            return StartupRefusal{QString::fromStdString(
                "The earlier runs of this participant and session with the protocol " + QuotedForMessage(name)
                + " were run in the " + QuotedForMessage(*earlier) + " order, not "
                + QuotedForMessage(std::string(ProtocolOrderName(*runOrder))) + ". Continue with --order "
                + EscapedForMessage(*earlier) + ", or start a new session with --session.")};
        }
        settings.Protocol = PlanProtocolSession(std::move(file), *runOrder, *settings.Participant, settings.Session,
                                                settings.DataDirectory, parser.isSet(rerunStopped));
        if (const std::optional<std::string> problem = ViewingProblem(settings))
            return StartupRefusal{QString::fromStdString(*problem)};
        // No plan means every row already has a saved run. A note goes to stdout and
        // StartupAnswered is returned instead of settings.
        if (!settings.Protocol) {
            const std::string whose = "participant " + *settings.Participant
                                      + (settings.Session ? ", session " + *settings.Session : "");
            // The session is named only when one was given, e.g. "participant 7, session 2".
            std::printf("Every row of the protocol %s already has a saved run of %s in %s; nothing is left "
                        "to run.\n",
                        QuotedForMessage(name).c_str(), whose.c_str(),
                        EscapedForMessage(settings.DataDirectory).c_str());
            return StartupAnswered{};
        }
    }
    return settings;
}

// Both lists start with the program's name. A program option that takes a value takes the next
// argument with it, so in "--participant -style" the label is "-style". A toolkit option that
// takes a value does the same for Rest. Anything unrecognised goes to Own, where the parser
// refuses it.
SplitCommandLine SplitArguments(const QStringList& arguments)
{
    SplitCommandLine split;
    // An empty argument list gives two empty lists, without even a program name.
    if (arguments.isEmpty())
        return split;
    split.Own << arguments.first();
    split.Rest << arguments.first();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // own is the two-dash name. A one-dash argument gives none, so "-seed 5" is not taken as
        // --seed here and falls to Own, where the one-dash check refuses it.
        const QString own = OptionName(argument, 2);
        // The application reads its options with one dash or two.
        const QString toolkit = argument.startsWith(QLatin1String("--")) ? own : OptionName(argument, 1);
        // "--seed 5" and "--seed=5" both go to Own, the first taking "5" with it. A final "--seed"
        // with nothing after it goes alone, and the parser reports the missing value.
        if (OwnWithValue.contains(own)) {
            split.Own << argument;
            // "--name value": the value goes with it; "--name=value" holds it.
            if (!argument.contains(QLatin1Char('=')) && i + 1 < arguments.size())
                split.Own << arguments[++i];
        } else if (OwnFlags.contains(argument)) {
            split.Own << argument;
        } else if (ToolkitWithValue.contains(toolkit) && !argument.contains(QLatin1Char('='))) {
            // e.g. "-platform offscreen" or "--style Fusion" go to Rest as a pair. Written with
            // '=', the option is not recognised here and falls to Own.
            split.Rest << argument;
            if (i + 1 < arguments.size())
                split.Rest << arguments[++i];
        } else if (ToolkitFlags.contains(toolkit) && !argument.contains(QLatin1Char('='))) {
            split.Rest << argument;
        } else {
            // Everything else stays with the program, including "-session" and toolkit options
            // written with '=', and the parser refuses what it does not know.
            split.Own << argument;
        }
    }
    return split;
}

// XDG_DATA_HOME wins when it is absolute. A relative one is passed over for HOME's .local/share,
// and with neither absolute the result is empty, which ParseStartupOptions refuses.
QString DefaultDataDirectory(const QString& xdgDataHome, const QString& home)
{
    QString dataHome;
    if (QDir::isAbsolutePath(xdgDataHome))
        dataHome = xdgDataHome;
    else if (QDir::isAbsolutePath(home))
        dataHome = home + QStringLiteral("/.local/share");
    else
        return {};
    // cleanPath drops a doubled slash, so a home of "/home/u/" gives
    // "/home/u/.local/share/necker/runs".
    return QDir::cleanPath(dataHome + QStringLiteral("/necker/runs"));
}

// The environment is read at each call. An unset variable reads as empty, and an empty path is not
// absolute.
QString DefaultDataDirectory()
{
    return DefaultDataDirectory(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"));
}
