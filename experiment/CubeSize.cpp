/*
 * Turns cube sizes given in degrees of visual angle into pixels, from the viewing geometry and the
 * screen's width, and checks each size a session sets. SizesGiven gathers the option's size and
 * each protocol row's, each with where it was written for messages. ViewingProblem,
 * CubeSizeProblem and LargestCubeReach walk that list through CubeSizingFor, which keeps the
 * default side when the degrees or the screen are not known.
 */
#include "experiment/CubeSize.h"

#include "data/MessageText.h"
#include "stimulus/CubeReach.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>
#include <numbers>

namespace {

double PixelsPerCm(const ViewingGeometry& viewing, int screenWidthPx)
{
    // For example, 1920 pixels over 48 cm gives 40 pixels per cm.
    return screenWidthPx / viewing.ScreenWidthCm;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

std::string Figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// As the option was written: "30", "4.5".
std::string Shortest(double value)
{
    char text[32];
    // to_chars without a precision gives the shortest text that reads back to the same value, so
    // 4.5 stays "4.5".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : Figure(value);
}

// Where a size was given, for a message about it.
struct SizeSource {
    std::optional<double> Degrees;
    std::string Where;
};

std::vector<SizeSource> SizesGiven(const SessionSettings& session)
{
    std::vector<SizeSource> sizes;
    if (session.CubeSizeDeg)
        sizes.push_back({session.CubeSizeDeg, "--cube-size-deg " + Shortest(*session.CubeSizeDeg)});
    if (session.Protocol) {
        const Protocol& file = session.Protocol->File;
        for (const ProtocolRow& row : file.Rows) {
            if (row.Plan.CubeSizeDeg) {
                sizes.push_back({row.Plan.CubeSizeDeg,
                                 EscapedForMessage(file.FileName) + ": line " + std::to_string(row.Line) + ", column "
                                     + std::to_string(row.CubeSizeColumn) + " (cube_size_deg)"});
            }
        }
    }
    return sizes;
}

} // namespace

double CubeSidePixels(double degrees, const ViewingGeometry& viewing, int screenWidthPx)
{
    // For example, 10 degrees at 57 cm on that 40 px/cm screen gives 2 · 57 · tan(5°) · 40 ≈ 9.97
    // cm · 40 ≈ 399 pixels.
    return 2.0 * viewing.ViewingDistanceCm * std::tan(Radians(degrees) / 2.0) * PixelsPerCm(viewing, screenWidthPx);
}

double PixelsPerDegree(const ViewingGeometry& viewing, int screenWidthPx)
{
    return CubeSidePixels(1.0, viewing, screenWidthPx);
}

CubeSizing CubeSizingFor(std::optional<double> degrees, const SessionSettings& session)
{
    // Without a positive screen width the result is the default sizing, with Degrees empty even
    // when degrees were given.
    if (!degrees || !session.Viewing || !session.Display || session.Display->WidthPx <= 0)
        return {};
    return {degrees, CubeSidePixels(*degrees, *session.Viewing, session.Display->WidthPx)};
}

std::optional<std::string> ViewingProblem(const SessionSettings& session)
{
    if (session.Viewing)
        return std::nullopt;
    const std::vector<SizeSource> sizes = SizesGiven(session);
    if (sizes.empty())
        return std::nullopt;
    // Only the first source is named: the option when it is set, otherwise the earliest protocol
    // row.
    return sizes.front().Where
        + ": a size in degrees needs the screen's width and the viewing distance: give --screen-width-cm "
          "and --viewing-distance-cm.";
}

std::optional<std::string> CubeSizeProblem(const SessionSettings& session, int stageWidth, int stageHeight)
{
    for (const SizeSource& size : SizesGiven(session)) {
        const CubeSizing sizing = CubeSizingFor(size.Degrees, session);
        // Before the screen is known, a size is checked at the default side that CubeSizingFor
        // falls back to.
        if (sizing.SidePx < SmallestCubeSide) {
            return size.Where + ": the cube would be " + Figure(sizing.SidePx)
                + " pixels wide on this screen, too small to show as a cube (at least " + Figure(SmallestCubeSide)
                + "); give a larger size.";
        }
        const int reach = CubeReachFor(sizing.SidePx / 2.0, session.Antialias);
        // The turning cube needs twice its reach in both directions. A reach of 320 on an 800 x
        // 600 stage needs 640, more than 600, so the size is refused.
        if (2 * reach > std::min(stageWidth, stageHeight)) {
            return size.Where + ": the cube would be " + Figure(sizing.SidePx) + " pixels wide and turn within "
                + std::to_string(2 * reach) + " pixels, more than the " + std::to_string(stageWidth) + " x "
                + std::to_string(stageHeight) + " stage holds; give a smaller size.";
        }
    }
    return std::nullopt;
}

int LargestCubeReach(const SessionSettings& session)
{
    // The panel's preview and runs, and rows without a size, draw the session's.
    double largest = CubeSizingFor(session.CubeSizeDeg, session).SidePx;
    for (const SizeSource& size : SizesGiven(session))
        largest = std::max(largest, CubeSizingFor(size.Degrees, session).SidePx);
    return CubeReachFor(largest / 2.0, session.Antialias);
}
