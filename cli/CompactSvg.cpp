/*
 * Shrinks SVG text by working on its innermost groups. Each <g ...>...</g> that holds no other
 * group is buffered, and a following one with the same opening tag and only blanks between is
 * merged into it. When a buffered group is written, JoinPolylines rewrites its body: it rounds
 * each polyline's coordinates to a tenth and chains polylines whose ends meet into one. Groups
 * that hold groups keep their opening tag and are scanned inside. Other text passes through
 * unchanged, apart from blanks between groups that are merged or dropped.
 */
#include "cli/CompactSvg.h"

#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view GroupOpen = "<g ";
constexpr std::string_view GroupClose = "</g>";
constexpr std::string_view PolylineStart = "<polyline fill=\"none\" vector-effect=\"none\" points=\"";
constexpr std::string_view PolylineEnd = "\" />";

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The first and the last point of a polyline's points ("x,y x,y ").
std::string_view FirstPoint(std::string_view points)
{
    // The text up to the first space; with no space, the whole text.
    return points.substr(0, points.find(' '));
}

std::string_view LastPoint(std::string_view points)
{
    // Trailing spaces are skipped, since the list ends with one: "1,2 3,4 " gives "3,4".
    const std::size_t end = points.find_last_not_of(' ');
    if (end == std::string_view::npos)
        return {};
    const std::size_t space = points.rfind(' ', end);
    const std::size_t start = space == std::string_view::npos ? 0 : space + 1;
    return points.substr(start, end + 1 - start);
}

// Points to a tenth of a pixel, which no screen or printer tells apart from
// the six digits Qt writes: "82.3906,57 " becomes "82.4,57 ".
std::string Rounded(std::string_view points)
{
    std::string rounded;
    rounded.reserve(points.size());
    std::size_t pos = 0;
    while (pos < points.size()) {
        const std::size_t end = points.find_first_of(", ", pos);
        const std::string_view number =
            points.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        const std::size_t dot = number.find('.');
        // Numbers with no dot or at most one decimal are copied as they are, so "57" and "82.3"
        // stay.
        if (dot == std::string_view::npos || number.size() - dot <= 2) {
            rounded.append(number);
        } else {
            // Whatever locale Qt set: the SVG's numbers are C's.
            double value = 0.0;
            std::from_chars(number.data(), number.data() + number.size(), value);
            char buffer[32];
            const auto [last, error] =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
            std::string_view text(buffer, error == std::errc() ? static_cast<std::size_t>(last - buffer) : 0);
            // "3.0" becomes "3". "-0.04" rounds to "-0.0", is trimmed to "-0" and then written
            // "0".
            if (text.ends_with(".0"))
                text.remove_suffix(2);
            rounded.append(text == "-0" ? "0" : text);
        }
        if (end == std::string_view::npos)
            break;
        // The separator after each number, comma or space, is copied, so the list keeps its
        // layout.
        rounded.push_back(points[end]);
        pos = end + 1;
    }
    return rounded;
}

// A group's contents with each run of polylines that continue one another
// made one polyline.
std::string JoinPolylines(std::string_view body)
{
    std::string joined;
    std::string points; // of the polyline being joined
    const auto flush = [&] {
        if (!points.empty())
            joined.append(PolylineStart).append(points).append(PolylineEnd).append("\n");
        points.clear();
    };
    std::size_t pos = 0;
    while (pos < body.size()) {
        const std::size_t start = body.find(PolylineStart, pos);
        if (start == std::string_view::npos) {
            flush();
            if (!IsBlank(body.substr(pos)))
                joined.append(body.substr(pos));
            break;
        }
        const std::size_t pointsStart = start + PolylineStart.size();
        const std::size_t end = body.find(PolylineEnd, pointsStart);
        // An unclosed polyline ends the work, and the rest is copied as it is.
        if (end == std::string_view::npos) {
            flush();
            joined.append(body.substr(pos));
            break;
        }
        const std::string_view between = body.substr(pos, start - pos);
        const std::string roundedPoints = Rounded(body.substr(pointsStart, end - pointsStart));
        const std::string_view these = roundedPoints;
        // Points are compared after rounding. A continuing polyline drops its first point, the
        // same as the last one kept: "1,2 3,4 " then "3,4 5,6 " give "1,2 3,4 5,6 ".
        if (!points.empty() && IsBlank(between) && FirstPoint(these) == LastPoint(points)) {
            points.append(these.substr(FirstPoint(these).size() + 1));
        } else {
            flush();
            // Blank text between polylines is dropped; anything else breaks the chain and is kept.
            if (!IsBlank(between))
                joined.append(between);
            points.assign(these);
        }
        pos = end + PolylineEnd.size();
    }
    flush();
    return joined;
}

} // namespace

std::string CompactSvg(std::string_view svg)
{
    std::string out;
    out.reserve(svg.size() / 4);
    std::string pendingOpen;
    std::string pendingBody;
    bool pending = false;
    const auto flush = [&] {
        // A buffered group whose body is all blank is dropped along with its tags.
        if (pending && !IsBlank(pendingBody))
            out.append(pendingOpen).append(JoinPolylines(pendingBody)).append(GroupClose).append("\n");
        pending = false;
        pendingBody.clear();
    };
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = svg.find(GroupOpen, pos);
        const std::size_t openEnd = open == std::string_view::npos ? std::string_view::npos : svg.find('>', open);
        const std::size_t close =
            openEnd == std::string_view::npos ? std::string_view::npos : svg.find(GroupClose, openEnd);
        // With no further complete group, the buffered group is written and the rest copied, which
        // also carries the closing tags of outer groups.
        if (close == std::string_view::npos) {
            flush();
            out.append(svg.substr(pos));
            break;
        }
        const std::string_view between = svg.substr(pos, open - pos);
        // Another <g before this close means the group holds groups.
        if (svg.find(GroupOpen, openEnd) < close) {
            // A group of groups: kept, and its groups looked at in turn.
            flush();
            out.append(between).append(svg.substr(open, openEnd + 1 - open));
            pos = openEnd + 1;
            continue;
        }
        const std::string_view openTag = svg.substr(open, openEnd + 1 - open);
        const std::string_view body = svg.substr(openEnd + 1, close - openEnd - 1);
        pos = close + GroupClose.size();
        if (IsBlank(body) && IsBlank(between))
            continue; // an empty group draws nothing and parts no others
        // Merged only with an identical opening tag, so every merged part keeps the same
        // attributes.
        if (pending && IsBlank(between) && openTag == pendingOpen) {
            pendingBody.append(body);
        } else {
            flush();
            if (!IsBlank(between))
                out.append(between);
            pendingOpen.assign(openTag);
            pendingBody.assign(body);
            pending = true;
        }
    }
    return out;
}
