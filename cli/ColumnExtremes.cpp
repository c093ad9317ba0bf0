/*
 * Thins a trace for drawing. The x range from the first to the last x is split into `columns`
 * equal columns. For each run of consecutive points in one column, the lowest and highest point
 * are kept in index order. Inputs with at most two points per column come back whole.
 */
#include "cli/ColumnExtremes.h"

#include <algorithm>
#include <cmath>

std::vector<FigurePoint> KeepColumnExtremes(std::span<const double> x, std::span<const double> y, int columns)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<FigurePoint> kept;
    if (n == 0)
        return kept;
    if (columns <= 0 || n <= 2 * static_cast<std::size_t>(columns)) {
        kept.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            kept.push_back({x[i], y[i]});
        return kept;
    }
    const double first = x.front();
    const double span = x[n - 1] - first;
    const auto columnOf = [&](std::size_t i) {
        if (!(span > 0.0))
            return 0L;
        // The last x lands exactly on `columns` and is clamped into the last column. With columns
        // 2 and x 0..4, x 4 gives floor(4/4*2) = 2, kept as 1.
        return std::min(static_cast<long>(columns) - 1, static_cast<long>(std::floor((x[i] - first) / span * columns)));
    };
    kept.reserve(2 * static_cast<std::size_t>(columns));
    std::size_t begin = 0;
    while (begin < n) {
        const long column = columnOf(begin);
        std::size_t end = begin + 1;
        while (end < n && columnOf(end) == column)
            ++end;
        std::size_t low = begin;
        std::size_t high = begin;
        for (std::size_t i = begin; i < end; ++i) {
            if (y[i] < y[low])
                low = i;
            if (y[i] > y[high])
                high = i;
        }
        // Each kept once, in the order they were recorded.
        kept.push_back({x[std::min(low, high)], y[std::min(low, high)]});
        if (low != high)
            kept.push_back({x[std::max(low, high)], y[std::max(low, high)]});
        begin = end;
    }
    return kept;
}
