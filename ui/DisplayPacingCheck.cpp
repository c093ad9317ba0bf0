/*
 * Decides, before the session starts, whether the display can pace its frames. It asks OpenGL for
 * swaps that wait one refresh. It then checks that the screen reports a rate, that the session's
 * rates suit that rate, and that a probe's swaps really come one refresh apart. Each refusal comes
 * back as a message naming the option and pointing to --pacing hybrid, and a pass prints the
 * measured figures to stderr.
 */
#include "ui/DisplayPacingCheck.h"

#include "experiment/DisplayPacedRates.h"
#include "experiment/DisplayPacing.h"
#include "ui/SwapProbe.h"

#include <QScreen>
#include <QSurfaceFormat>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t NsPerSecond = 1'000'000'000;

// Only the tests set it: under Xvfb, whose swaps never wait, it lets the
// display-paced frame loop run all the same, each swap taken for a refresh.
constexpr const char* AcceptUnpacedSwaps = "NECKER_TEST_ACCEPT_UNPACED_SWAPS";

// Nanoseconds as milliseconds with two decimals: 16'666'667 becomes "16.67 ms".
QString Milliseconds(int64_t ns)
{
    return QString::number(static_cast<double>(ns) / 1e6, 'f', 2) + QStringLiteral(" ms");
}

} // namespace

void AskForPacedSwaps(const SessionSettings& session)
{
    if (session.Pacing != DisplayPacingName)
        return;
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // A swap interval of one makes each buffer swap wait for the next refresh; set on the default
    // format, it reaches every surface made afterwards.
    format.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(format);
}

std::optional<QString> DisplayPacingProblem(const SessionSettings& session, QScreen* screen)
{
    if (session.Pacing != DisplayPacingName)
        return std::nullopt;
    const QString option = QStringLiteral("--pacing display");
    // The negated comparison also refuses a rate that is NaN, not only zero or negative ones.
    if (!screen || !(screen->refreshRate() > 0))
        return option
            + QStringLiteral(" needs the display's refresh rate, and the window system does not say it: "
                             "use --pacing hybrid.");
    const double hz = screen->refreshRate();
    if (const std::optional<std::string> problem = DisplayPacedRatesProblem(session, hz))
        return QString::fromStdString(*problem);

    // Holds either the failure text or the completion times of the probe's swaps.
    const auto probed = ProbeSwaps(*screen, PacingProbeSwaps);
    if (const auto* failure = std::get_if<QString>(&probed))
        return option + QStringLiteral(" draws on an OpenGL surface, and here %1: use --pacing hybrid.").arg(*failure);
    const std::vector<int64_t>& times = std::get<std::vector<int64_t>>(probed);
    const int64_t period = RefreshPeriod(hz, NsPerSecond);
    const QString figures = QStringLiteral("%1 buffer swaps came a median %2 apart; one refresh at %3 Hz is %4")
                                .arg(times.size())
                                .arg(Milliseconds(MedianInterval(times)))
                                .arg(hz, 0, 'g', 6)
                                .arg(Milliseconds(period));
    if (SwapsArePaced(times, period)) {
        std::fprintf(stderr, "necker: %s.\n", qPrintable(figures));
        return std::nullopt;
    }
    // Only the exact value "1" accepts unpaced swaps; any other value, or none, refuses them.
    if (const char* accept = std::getenv(AcceptUnpacedSwaps); accept && std::strcmp(accept, "1") == 0) {
        std::fprintf(stderr, "necker: %s: swaps do not wait for the refresh; going on as %s asks.\n",
                     qPrintable(figures), AcceptUnpacedSwaps);
        return std::nullopt;
    }
    return option
        + QStringLiteral(" needs buffer swaps that wait for the display's refresh, and here they do not (%1): "
                         "there is no refresh to wait for, as under Xvfb and in most virtual machines. "
                         "Use --pacing hybrid.")
              .arg(figures);
}
