#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where a protocol session stands, for the experimenter's screen while the
// participant sees only the task.
struct SessionProgress {
    int32_t Position = 0; // the row shown or running, from 1 in the session's order
    int32_t Rows = 0;
    std::string Condition;
    bool Practice = false;
    bool Running = false; // its run is under way
    bool Complete = false; // every row is done
    std::optional<double> SecondsLeft; // of the run under way
    std::optional<std::string> LastSaved; // the name the last run was saved as

    friend bool operator==(const SessionProgress&, const SessionProgress&) = default;
};

// A few lines: the row and its condition, what the participant sees now
// (instructions, the run and its time left, the closing screen), and the
// last run's saved name. The time left is in whole seconds, rounded up, so
// that the text changes once a second.
std::string SessionProgressText(const SessionProgress& progress);
