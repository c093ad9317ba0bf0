/*
 * Builds the dataset's README as one text. Most of it is fixed prose about the task, the files,
 * frame timing and recording. The dataset name is underlined with "=", and the task label goes
 * into the beh file pattern. The only part that depends on the runs is the paragraph from
 * RunsParagraph, which gathers counts, frame rates, planned durations, conditions and protocol
 * files over every planned run. That paragraph is then wrapped to 78 columns; Plural and Listed
 * turn its counts and sets into English phrases.
 */
#include "cli/BidsReadme.h"

#include "cli/ShortestDecimal.h"
#include "data/MessageText.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Only a count of exactly 1 drops the "s": 1 gives "1 run", while 0 and 3 give "0 runs" and "3
// runs".
std::string Plural(std::size_t count, const std::string& word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Joins the items in the set's sorted order: {a, b, c} gives "a, b and c", one item stands alone,
// and an empty set gives an empty string.
std::string Listed(const std::set<std::string>& items)
{
    std::string text;
    std::size_t i = 0;
    for (const std::string& item : items)
        text += (i++ == 0 ? "" : i == items.size() ? " and " : ", ") + item;
    return text;
}

// `text` broken into lines of at most 78 characters at its spaces, as the
// rest of the README is.
std::string Wrapped(const std::string& text)
{
    std::string wrapped;
    // lineStart is where the current output line begins, so wrapped.size() - lineStart is that
    // line's length so far.
    std::size_t lineStart = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A word runs up to the next single space; the last word runs to the end of the text.
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        // A word opens a new line only when the current line already holds something and the space
        // plus the word would pass 78. For example, a 70-character line and a 9-character word
        // give 70 + 1 + 9 = 80, so the word breaks. A word longer than 78 still goes whole onto a
        // line of its own.
        if (wrapped.size() > lineStart && wrapped.size() - lineStart + 1 + (end - start) > 78) {
            wrapped += '\n';
            lineStart = wrapped.size();
        } else if (wrapped.size() > lineStart) {
            wrapped += ' ';
        }
        wrapped.append(text, start, end - start);
        // Steps past the space that ended the word; at the end of the text this moves start beyond
        // the size and ends the loop.
        start = end + 1;
    }
    return wrapped;
}

// The runs of this dataset in a paragraph, from their sidecars.
std::string RunsParagraph(const std::vector<PlannedRun>& plan)
{
    // The sets count distinct values, so ten runs of one participant still give "1 participant".
    std::set<std::string> participants;
    std::set<std::string> frameRates;
    std::map<std::string, std::size_t> conditions;
    std::set<std::string> protocols;
    std::optional<double> shortest;
    std::optional<double> longest;
    std::size_t practice = 0;
    std::size_t stopped = 0;
    for (const PlannedRun& run : plan) {
        const RunSidecar& d = run.Description;
        // A run without a participant label counts as the empty label, so all unlabelled runs
        // together make one participant.
        participants.insert(d.Participant.value_or(""));
        if (d.FrameRate)
            frameRates.insert(ShortestDecimal(*d.FrameRate));
        // The map counts runs per escaped condition text, including runs set up without a
        // protocol.
        if (d.Condition)
            ++conditions[EscapedForMessage(*d.Condition)];
        if (d.Protocol)
            protocols.insert(EscapedForMessage(d.Protocol->File));
        practice += d.Practice.value_or(false) ? 1 : 0;
        stopped += d.StoppedEarly.value_or(false) ? 1 : 0;
        // The duration is taken only when both values are known and the rate is positive, which
        // avoids dividing by zero. For example, 1800 planned samples at 30 fps give 60 seconds.
        if (d.RunLength && d.FrameRate && *d.FrameRate > 0.0) {
            const double seconds = *d.RunLength / *d.FrameRate;
            // value_or(seconds) lets the first duration seed both the minimum and the maximum;
            // both are set in the same step, so longest holds a value whenever shortest does.
            shortest = std::min(shortest.value_or(seconds), seconds);
            longest = std::max(longest.value_or(seconds), seconds);
        }
    }
    // The run count covers every planned run, practice and stopped-early runs included.
    std::string text = "This dataset holds " + Plural(plan.size(), "run") + " of "
                       + Plural(participants.size(), "participant");
    if (!frameRates.empty())
        text += " at " + Listed(frameRates) + " frames per second";
    text += ".";
    // Durations are rounded to 4 decimals, and only exactly 1.0 takes the singular "second".
    const auto seconds = [](double s) { return RoundedDecimal(s, 4) + (s == 1.0 ? " second" : " seconds"); };
    // Equal extremes give "Each run was to last 60 seconds"; otherwise, for example, "The runs
    // were to last from 30 to 60 seconds".
    if (shortest)
        text += *shortest == *longest ? " Each run was to last " + seconds(*shortest)
                                      : " The runs were to last from " + RoundedDecimal(*shortest, 4) + " to "
                                            + seconds(*longest);
    // The stopped-early count is only reported when some run had a known duration.
    if (shortest)
        text += " (planned samples divided by the frame rate)"
                + (stopped ? "; " + Plural(stopped, "run") + " stopped early" : std::string()) + ".";
    // The protocol sentence, with its condition counts and practice count, appears only when at
    // least one run named a protocol file.
    if (!protocols.empty()) {
        std::set<std::string> counted;
        for (const auto& [condition, count] : conditions)
            counted.insert(condition + " (" + Plural(count, "run") + ")");
        text += " They were set up by the protocol file" + std::string(protocols.size() == 1 ? " " : "s ")
                + Listed(protocols) + ", one row per run; the conditions are " + Listed(counted) + ", "
                + Plural(practice, "practice run") + " among them. The _scans.tsv tables and the _beh.json "
                  "files name each run's condition, whether it was practice, its protocol row and seed.";
    }
    // The paragraph is wrapped like the fixed text around it, which is already broken at 78
    // columns.
    return Wrapped(text);
}

} // namespace

// The underline has one "=" per byte of the name, so a name with multibyte characters gets a
// longer underline than it shows.
std::string BidsReadme(std::string_view name, std::string_view task, const std::vector<PlannedRun>& plan)
{
    const std::string t(task);
    // Each raw string begins with a line break, which ends the line before it.
    return std::string(name) + R"(
)" + std::string(name.size(), '=') + R"(

Behavioural recordings of the Necker cube tracking task, exported by
necker-data from the necker program's run files and their run sidecars.

The task
--------
A wire-frame Necker cube is drawn in orthographic projection in the middle of
the window and redrawn at a fixed frame rate that the experimenter sets
between 15 and 60 frames per second. Each of its two angles, the turn about
the vertical axis (X) and the tilt about the horizontal axis (Y), is the sum
of a slowly wandering random disturbance (when that axis is disturbed) and
either a fixed angle set by the experimenter or an angle taken from the mouse
position (when that axis is under mouse control). The participant holds the
cube's orientation with the mouse against the disturbance. A run set up from
the experimenter's panel lasts 60 seconds at the nominal frame rate; one set
up by a protocol file lasts its row's duration, 1 to 60 seconds; either way
at most 3600 frames, unless it is stopped early. Each run's _beh.json gives
its planned and recorded samples.

)" + RunsParagraph(plan) + R"(

The files
---------
- participants.tsv: one row per participant (participant_id).
- sub-<label>/[ses-<label>/]beh/sub-<label>[_ses-<label>]_task-)" + t + R"(_run-<n>_beh.tsv:
  one row per frame of the run, with the columns
    sample   the sample's number, from 0
    time_s   when the frame started, in seconds from the run's first frame
    AngleX, AngleY   the cube's shown angles, in radians
    DistX, DistY     the disturbances' parts of the angles, in radians
    MouseX, MouseY   the angles taken from the mouse position, in radians:
                     pi / (window width in pixels) per pixel from the middle
                     of the window's client area, y growing downward
  Values are the shortest decimals that read back to the recorded numbers;
  "n/a" marks a value that is not known.
- The _beh.json beside each table describes its columns and the run: frame
  rate, planned and recorded samples, whether it was stopped early, which axes
  were under mouse control and which were disturbed, the fixed angles, the
  window size, the frame pacing, the timing figures, the random generator's
  state before the first frame (enough to replay the disturbances exactly),
  the start time and the program version.
- ..._events.tsv, beside the table of a run during which the participant's
  keys were recorded: one row per key press, with onset (seconds from the
  run's first frame, on the clock of time_s), duration (until the key was
  let go; "n/a" when it was still down as the run ended), trial_type (the
  key: a-z, 0-9, left, right, up, down or space) and sample (the frame on
  the screen then); the _events.json beside it describes the columns.
- sub-<label>/[ses-<label>/]..._scans.tsv: one row per run of that participant
  and session, with its start (acq_time, in UTC where the recording knew its
  offset from UTC), its conditions, frame rate and whether it was stopped
  early; the _scans.json beside it describes the columns.

Frame timing
------------
time_s holds the start of each frame as the program measured it with the
computer's monotonic clock during the run, where the run's sidecar recorded
the frame times; otherwise the sample number divided by the nominal frame
rate. The program paces its frames against the same clock; a frame that took
longer than 120 % of the frame period is counted as late in the timing
figures of the _beh.json.

How the runs were recorded
--------------------------
Each run was saved by the necker program the moment it ended, as a ".nck"
text file of six numbers per frame (three decimals each) with a JSON run
sidecar holding the participant and session labels, the conditions and the
frame times. This dataset was made from those files without changing any
value.
)";
}
