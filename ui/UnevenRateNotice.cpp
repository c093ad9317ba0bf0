/*
 * Writes to standard error, one line each and prefixed "necker: ", the protocol-row text that
 * UnevenProtocolRowsText builds for the primary display's refresh rate.
 */
#include "ui/UnevenRateNotice.h"

#include "experiment/EvenRate.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <sstream>

void PrintUnevenProtocolRows(const SessionSettings& session)
{
    const QScreen* display = QGuiApplication::primaryScreen();
    // A refresh rate that is zero, negative or NaN fails this test, so nothing is printed.
    if (!session.Protocol || !display || !(display->refreshRate() > 0))
        return;
    std::istringstream lines(UnevenProtocolRowsText(session.Protocol->File, display->refreshRate()));
    for (std::string line; std::getline(lines, line);)
        std::fprintf(stderr, "necker: %s\n", line.c_str());
}
