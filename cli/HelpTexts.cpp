/*
 * Holds the usage text of the program and of each command as raw string literals, so the quotes
 * inside need no escaping. Each starts right after the opening parenthesis with "Usage:" and ends
 * with a newline. Much of what these texts promise is kept by code elsewhere: FitCommand hands
 * FitHelp to its Command, the exit statuses are ExitCode's values, and the cell conventions are
 * those of FileTable's helpers. A change in one place therefore needs the other.
 */
#include "cli/HelpTexts.h"

// The exit status paragraph is ExitCode in words: 0 is ExitSuccess, 1 ExitDataProblem, 2
// ExitUsage. The CSV paragraph is what TableNumber, UnknownCell and TableFlag write: an undefined
// measure and an unknown cell are both empty in CSV, and "n/a" (NotAvailable) and "-" for people.
// The sidecar's name follows the same base-name-and-extension rule: "p01.nck" has "p01.json". The
// command list aligns descriptions at one column; an entry whose usage runs past that column puts
// its description on the next line.
const std::string_view MainHelp = R"(Usage: necker-data COMMAND [OPTION]... ARGUMENT...
Check, summarise, export and plot the ".nck" recordings of the Necker cube
experiment, with the same reader, writer and plot as the window.

Commands:
  info FILE...                      check files, describe their runs and series
  csv FILE [-o OUT] [--fps F]       write a recording as CSV
  csv FILE... -d DIR [--fps F]      write each recording as DIR/NAME.csv
  csv --long FILE... [-o OUT] [--fps F] [--skip S]
                                    write all recordings as one long table
  events FILE... [-o OUT]           the keys pressed during the runs, as CSV
  import IN.csv OUT.nck             make a recording from CSV
  plot FILE --series LIST [--size WxH] [--fit] -o OUT.png
                                    draw a recording's plot as a PNG image
  plot FILE... --series LIST [--size WxH] [--fit] -d DIR
                                    draw each recording as DIR/NAME.png
  stats FILE... [--csv] [--fps F] [--skip S]
                                    tracking measures per axis
  fit FILE... [--csv] [--fps F] [--max-delay MS] [--skip S]
                                    fit a control model to each axis
  bids FILE... -o OUT [--task LABEL] [--name TEXT] [--author NAME]...
                                    export runs as a BIDS dataset
  report FILE... -o REPORT.html [--title TEXT] [--skip S]
                                    one HTML page of a study, with figures

A recording's run sidecar, the file of the same name with the extension
".json" ("p01.nck" has "p01.json"), says who ran it, when, at what frame rate
and under which conditions. It is read when present; one that cannot be used,
or that counts other samples than the recording holds, is reported and the
recording is used without it.

CSV, from every command, is for R and pandas: a cell that is unknown or
undefined is empty, a flag is TRUE or FALSE, a number the shortest decimal
that reads back to the same one. Tables for people say "-" for unknown,
"n/a" for undefined and yes or no.

Output files: "-o -" writes to standard output. An existing file is replaced
only with --force (-f), and then in one step, never left half written. No
command ever writes over a file it reads, a recording or its sidecar, not
even with --force, whatever name or link leads to it.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

Run 'necker-data COMMAND --help' for the options and output of a command.

Exit status: 0 on success, 1 when a file is bad or cannot be written or an
import is refused, 2 when the command line is wrong.
)";

// The population standard deviation divides by N. For the values 1 and 3 the mean is 2 and each
// value deviates by 1, so the squares sum to 2 and 2 / 2 gives sd = 1; dividing by N - 1 would
// give the square root of 2 instead. The closing paragraph on threads and output order appears
// only in info's text, though it speaks of every command that takes several files.
const std::string_view InfoHelp = R"(Usage: necker-data info FILE...
Check each ".nck" file with the window's reader and summarise its series.

For a good file, print "samples: N"; then, from its run sidecar, a line for
each thing it knows of:
  participant, session, run, condition and practice (of a protocol's run),
  started, frame rate, duration (the measured
  one, else samples / frame rate), stopped early (yes or no),
  conditions (control_x=yes control_y=yes disturb_x=yes disturb_y=no),
  timing (frames, duration, fps, longest frame, late frames),
  shown (how long after its start each frame was shown: median, 99th
  percentile and longest, and how that was timed);
then one line per series:
  NAME mean=M sd=S min=A max=B
where sd is the population standard deviation (the root mean square
deviation from the mean, dividing by N). Numbers have 6 significant digits.
With several files, each file's block starts with a line "FILE:".
For a bad file, print "necker-data: FILE: MESSAGE" on standard error, MESSAGE
being what the window would show, and go on with the next file.

Options:
  -h, --help  show this help and exit

Exit status: 0 when every file is good, 1 otherwise, 2 on bad usage.

Commands that take several files work on them with one thread per core, and
write their output and messages in the order of the files given.
)";

// Without frame times, time_s is sample / F: sample 90 at --fps 60 falls at 1.5 s. The -d naming
// is OutputFileName's, so "data/p01.nck" gives p01.csv. The refusal of two FILEs with one name is
// RefuseSharedOutputNames, raised before any write. With --skip 2 at 60 fps the rows start at
// sample 120, whose time is 2.0, and keep the number 120 rather than starting again from 0. An
// --fps value wins over a sidecar's frame rate but not over its measured frame times.
const std::string_view CsvHelp = R"(Usage: necker-data csv FILE [-o OUT] [--force] [--fps F]
  or:  necker-data csv FILE... -d DIR [--force] [--fps F]
  or:  necker-data csv --long FILE... [-o OUT] [--force] [--fps F] [--skip S]
Write the samples of a ".nck" file as CSV: the header line
sample,time_s,AngleX,AngleY,DistX,DistY,MouseX,MouseY, then one line per
sample: its number from 0, its time in seconds from the first sample, and its
six values, each number the shortest decimal that reads back to the same one.

time_s is the start of the frame that recorded the sample, as measured during
the run, when the file's run sidecar (the same name with ".json") holds the
frame times; else sample / F, F being the frame rate of --fps or else of the
sidecar. When neither is known the column is left out, and standard error
says so once.

With -d, write each FILE's CSV into the folder DIR, named after the file with
its extension replaced by ".csv" ("data/p01.nck" becomes "DIR/p01.csv"), each
as -o writes it. A bad file is reported on standard error as by info and the
other files are still converted. Two FILEs that would get the same name are
refused before anything is written.

With --long, write one tidy table of all FILEs for R or pandas, a row per
sample, with the columns
  file,participant,session,run,condition,practice,control_x,control_y,
  disturb_x,disturb_y,set_x,set_y,stopped_early,frame_rate,sample,time_s,
  AngleX,AngleY,DistX,DistY,MouseX,MouseY
The run's description comes from its sidecar (condition is the protocol
row's label; practice, the conditions and stopped_early are TRUE or FALSE;
set_x and set_y are the fixed angles in radians); frame_rate is the one
time_s is worked out with. Cells are empty where unknown. With --skip S the
rows of each FILE start at the first sample whose time_s is S or later,
keeping their sample numbers and times; a FILE without a time to skip by,
or with no sample that late, is reported and left out. A bad FILE is
reported as by info and left out.

Options:
  -o, --output OUT      write to the file OUT instead of standard output ("-"
                        is standard output); OUT is written in one step, never
                        left half written
  -d, --output-dir DIR  write into the existing folder DIR, one CSV per FILE
  -f, --force           replace OUT, or the CSVs in DIR, if they exist;
                        without it an existing file is kept and reported, and
                        with -d the other files are still written. A FILE or
                        its sidecar is never written over, even with --force
      --long            write all FILEs as one long table
      --fps F           the frame rate for time_s, frames per second (above 0,
                        at most 1000); it wins over a sidecar's frame rate but
                        not over its measured frame times
      --skip S          with --long, leave out each run's first S seconds (0
                        to 86400, default 0)
  -h, --help            show this help and exit

Exit status: 0 on success, 1 when a FILE is bad, an output exists (without
--force), is a FILE or cannot be written, or DIR is not a folder, 2 on bad
usage.
)";

// Each row holds six numbers, or eight when the header starts with sample and time_s; the first
// two are then skipped. Keeping three decimals stores a value such as 0.12345 as 0.123. OUT's name
// follows the save dialog's rule: an extension is replaced ("run.txt" becomes "run.nck") and a
// missing one is added ("run" becomes "run.nck").
const std::string_view ImportHelp = R"(Usage: necker-data import IN.csv OUT.nck [--force]
Make a ".nck" recording that the window can plot from a CSV file: an optional
header line of the six names AngleX,AngleY,DistX,DistY,MouseX,MouseY, then
one row of six ","-separated numbers per sample, "." as decimal point
(C locale). Blank lines and CR LF line ends are accepted. The header may
start with the columns sample and time_s that 'necker-data csv' writes; the
rows then hold them too, and they are skipped. The recording keeps three
decimals of each value, as the window saves it.

OUT is given the ".nck" extension as the window's save dialog does: "run.txt"
becomes "run.nck", "run" becomes "run.nck".

The import is refused, with a message naming the line, for a row without six
numbers, a value that is not finite, no rows at all, more than 3600 rows or a
line longer than 65536 characters. IN must be a regular file: a pipe or a
device is refused. OUT is written in one step: a refused or failed import
leaves no file, and IN is never written over.

Options:
  -f, --force  replace OUT if it exists (without it, an existing OUT is kept
               and the import refused)
  -h, --help   show this help and exit

Exit status: 0 on success, 1 when the import is refused or fails, 2 on bad
usage.
)";

// There are four forms: the window's picture to one file, the same picture for each FILE into a
// folder, the picture with the fitted model over the mouse bands, and the report's figure. The -d
// naming is OutputFileName with ".png". With --figure the format comes from OUT's extension in any
// case, as FigureFormatOf reads it: "fig.SVG" is SVG, while "fig.jpg" gives no format. LIST maps 1
// to 6 onto AngleX, AngleY, DistX, DistY, MouseX and MouseY, so --fit needs 5 or 6 in it.
const std::string_view PlotHelp = R"(Usage: necker-data plot FILE --series LIST [--size WxH] -o OUT.png [--force]
  or:  necker-data plot FILE... --series LIST [--size WxH] -d DIR [--force]
  or:  necker-data plot FILE --series LIST --fit [--fps F] [--max-delay MS] ... -o OUT.png
  or:  necker-data plot FILE --figure [--series LIST] [--size WxH] -o OUT.svg|OUT.pdf|OUT.png
Draw into a PNG image exactly the picture that View Data draws for FILE on a
client area of W x H pixels: each selected series in its own band, in plot
number order, with the window's colours. Needs no display.

With -d, draw each FILE into the existing folder DIR as its base name with
".png" ("data/p01.nck" gives DIR/p01.png), all in one process; a bad file, or
an image that may not be written, is reported and the others are still
drawn. Two files that would give the same name are refused before any is
drawn.

With --fit, draw over the band of each selected mouse series (5 MouseX,
6 MouseY) the series of the control model fitted to that axis, as
'necker-data fit' fits it, as a thin black line, so that the fit can be
judged by eye. LIST must then hold a mouse series.

With --figure, draw the run's figure as 'necker-data report' draws it, for a
paper: the controlled axes over time (x: time in s, y: angle in rad), the
disturbance, the mouse, the cube's angle and the fitted model's mouse, each
named in the legend, the title from the sidecar, in the format OUT's name
asks for (.svg, .pdf or .png; SVG on standard output). LIST then chooses
the traces and axes (default: all): 1 and 2 the angles, 3 and 4 the
disturbances, 5 and 6 the mice with their model. Without --figure, plot
draws the window's picture.

LIST is plot numbers or series names separated by ",", such as 1,3,5 or
AngleX,DistX (names in any case):
  1 AngleX   2 AngleY   3 DistX   4 DistY   5 MouseX   6 MouseY

Options:
  -s, --series LIST   the series to plot (required, not empty)
      --size WxH      the client area in pixels, each side 1 to 16384
                      (default 1280x720)
  -o, --output OUT    the PNG file to write ("-" is standard output); it is
                      written in one step, never left half written
  -d, --output-dir DIR
                      write each FILE's image into DIR instead
  -f, --force         replace an image that exists; FILE and its sidecar
                      are never written over, even with --force
      --figure        draw the run's figure with axes and legend instead
      --fit           draw the fitted control model over the mouse bands
      --fps F         the frame rate for the fit (default: the sidecar's)
      --max-delay MS  the longest delay the fit tries (default 500)
  -h, --help          show this help and exit

Exit status: 0 on success, 1 when a FILE is bad, has no frame rate for --fit,
or its image exists (without --force), is a FILE or cannot be written, or
DIR is not a folder; 2 on bad usage.
)";

// control compares the angle's spread with the spread it would have if mouse and disturbance were
// unrelated. With rms_a 0.1, rms_d 0.3 and rms_m 0.4, the root of 0.09 + 0.16 is 0.5, so control
// is 0.1 / 0.5 = 0.2, towards good control. An uncontrolled axis and an unknown status read as in
// fit. The --csv header lists seventeen columns from file to complete, with frame_rate before
// axis.
const std::string_view StatsHelp = R"(Usage: necker-data stats FILE... [--csv] [--fps F] [--skip S]
Print the tracking measures of each ".nck" file, one row per file and axis
(X and Y). Each row starts with the file and what its run sidecar (the same
name with ".json") says of the run:
  participant, session, run, condition (the protocol row's label), practice,
  frame_rate (of --fps, else of the sidecar)
then the axis and whether it was under mouse control (controlled, from the
sidecar). With a, d and m the angle, disturbance and mouse series of the
axis:
  rms_a, rms_d, rms_m  root mean square deviation from the series' mean
  corr_md              Pearson correlation of m with d (near -1 when the
                       participant opposes the disturbance)
  control              rms_a / sqrt(rms_d^2 + rms_m^2) (near 1 when mouse and
                       disturbance are unrelated, near 0 under good control)
  n                    the number of samples measured
  duration_s           how long the whole run took, from its run sidecar: the
                       measured duration, else samples / its frame rate
  complete             whether the run recorded all it was to record (not
                       when it was stopped early), from its run sidecar
corr_md and control are undefined, "n/a" in the table, when m or d is
constant (control: when both are). On an axis that the sidecar says was not
under mouse control they judge no control at all and are left out:
"uncontrolled" in the table. What the file does not tell is "-" in the
table. In CSV every one of these is an empty cell, and flags are TRUE or
FALSE.

With --skip S the measures leave out the first S seconds of the run, where
the participant takes over: they start at the first sample at or after S s,
by the sidecar's measured frame times, else by sample / frame rate. A file
with neither (give --fps F), or with no sample that late, is reported and
left out. A bad file is reported on standard error as by info, and left out.

Options:
      --csv     print CSV (header file,participant,session,run,condition,
                practice,frame_rate,axis,controlled,rms_a,rms_d,rms_m,corr_md,
                control,n,duration_s,complete; numbers in full precision)
                instead of a table
      --fps F   the frame rate, frames per second (above 0, at most 1000); it
                wins over the sidecars' frame rates
      --skip S  leave out each run's first S seconds (0 to 86400, default 0)
  -h, --help    show this help and exit

Exit status: 0 when every file is good, 1 otherwise, 2 on bad usage.
)";

// The stability limit fps * 2 sin(pi / (2 (2L + 1))) at 60 fps gives 60 * 2 * sin(pi / 2) = 120/s
// at L = 0, and 120 * sin(pi / 122), about 3.1/s, at L = 30. delay_ms is 1000 L / fps, so at 60
// fps the default --max-delay of 500 ms reaches L = 30, and the delays 0 to 30 are tried. The
// columns are MeasureColumns in FitCommand.cpp, in order, then n. When AxisCells fits nothing,
// "uncontrolled" or "n/a" fills all ten measures. Failed tests join as in "gain_low+r2_low".
const std::string_view FitHelp = R"(Usage: necker-data fit FILE... [--csv] [--fps F] [--max-delay MS] [--skip S]
Fit a model of the participant's control to each axis of each ".nck" file and
print its parameters, one row per file and axis (X and Y). Each row starts
with the file, the run's participant, session, run, condition, practice and
frame_rate, the axis and whether it was under mouse control (controlled), as
in 'necker-data stats'.

The model, with m the recorded mouse angle, d the disturbance, fps the frame
rate, k >= 0 the gain per second, L >= 0 the delay in whole samples and r the
reference angle:
  m^[0] = m[0]
  m^[i+1] = m^[i] + k (r - (d[j] + m^[j])) / fps,  j = max(0, i - L)
The model moves a mouse of its own, m^, to hold its angle d + m^ at r,
seeing that angle L samples late; the recorded mouse m enters only as the
start m^[0] and in the error. The fit minimises the sum of (m^[i] - m[i])^2
over every sample (from S seconds on with --skip S).

Columns:
  gain            k, per second
  delay_ms        1000 L / fps
  reference       r, radians
  rms_error       root mean square of m^ - m, radians
  r2              1 - sum (m^ - m)^2 / sum (m - mean m)^2
  corr            Pearson correlation of m^ and m
  delay_at_limit  whether L is the longest delay tried: the best delay may
                  lie beyond --max-delay
  gain_at_limit   whether k is at the stability limit of its delay (to a
                  millionth of it): the best gain may lie beyond it
  fit_ok          whether the fit describes tracking at all: false when the
                  reference lies more than 0.25 rad outside the range of
                  angles (d + m) the run visited, the gain is below 0.1/s, or
                  r2 is below 0.5; a lost control gives such fits, the best
                  the model can do and still no result
  fit_reason      why not, the failed tests joined by "+": reference_far,
                  gain_low, r2_low; empty ("-" in the table) when fit_ok
  n               the number of samples fitted
An axis that the run sidecar says was not under mouse control is not
fitted: "uncontrolled" in every measure of the table. An axis whose mouse
series is constant has nothing to fit: "n/a" in every measure. reference is
"n/a" when the best gain is 0, where the model ignores it, and corr when m^
is constant. What the file does not tell is "-". In CSV every one of these
is an empty cell, and flags are TRUE or FALSE.

Method: every delay L from 0 to the longest within --max-delay is tried. For
a given k and L the model is affine in r, so the best r and the error left
follow in closed form from one run of the model. The gain is searched from 0
up to the model's stability limit at that delay, fps * 2 sin(pi / (2 (2L + 1)))
(120/s at L = 0 and 60 fps, 3.1/s at L = 30), beyond which m^ swings ever
wider. At L = 0 a grid of 25 gains, denser towards 0, finds the best
region, and Brent's method narrows it down between the grid's best gain and
its neighbours; each further delay starts from the best gain of the one
before, steps downhill until the error rises on both sides, and narrows down
by Brent's method likewise, and also looks at the grid's first four gains,
where a drifting mouse can fit best. The delay with the least error wins,
the shorter one on a tie.

The frame rate is F of --fps when given, else the frame_rate of the file's
run sidecar (the same name with ".json"). A file with neither is an error;
the other files are still fitted. --skip S leaves out the first S seconds of
each run, where the participant takes over, as in 'necker-data stats'; the
model then starts at the first sample kept.

Options:
      --csv           print CSV (header file,participant,session,run,
                      condition,practice,frame_rate,axis,controlled,gain,
                      delay_ms,reference,rms_error,r2,corr,delay_at_limit,
                      gain_at_limit,n; numbers in full precision) instead of
                      a table
      --fps F         the frame rate, frames per second (above 0, at most
                      1000); it wins over the sidecars' frame rates
      --max-delay MS  the longest delay tried, in milliseconds, 0 to 60000
                      (default 500)
      --skip S        leave out each run's first S seconds (0 to 86400,
                      default 0)
  -h, --help          show this help and exit

Exit status: 0 when every file is fitted, 1 when a file is bad, has no
frame rate or cannot be skipped, 2 on bad usage.
)";

// A run's files follow the pattern shown. Participant 01, session a, the default task necker and
// run 2 give sub-01/ses-a/beh/sub-01_ses-a_task-necker_run-02_beh.tsv; without a session, both the
// ses-a level and the _ses-a part are left out. The export is all or nothing: one FILE that cannot
// be placed stops the whole dataset, and every such FILE is named, not only the first. OUT must be
// new or an empty folder, because the finished dataset replaces it in one rename.
const std::string_view BidsHelp = R"(Usage: necker-data bids FILE... -o OUT [--task LABEL] [--name TEXT] [--author NAME]...
Export runs as a BIDS dataset (the Brain Imaging Data Structure, "beh" data
type) that a repository's validator accepts as it is.

Each FILE is a run: a ".nck" file with its run sidecar (the same name with
".json"), which says whose run it is. The export is all or nothing: when
any FILE cannot be placed, each such FILE is reported and nothing is written
to OUT: a FILE that cannot be read, that has no sidecar or one that cannot
be used, whose sidecar names no participant, whose participant or session
label holds anything but letters and digits, or two FILEs that would get the
same name (same participant, session and run).

OUT must not exist, or be an empty folder. The dataset is built in a hidden
folder beside it (".OUT.partial-..."), flushed to disk and renamed to OUT in
one step, so a failed export leaves nothing behind and OUT is never half
written (a killed one may leave the hidden folder, never a part of OUT).

The dataset holds:
  dataset_description.json  Name, BIDSVersion, DatasetType "raw", Authors
                            (each --author, in order), GeneratedBy
  README                    the task, the columns and their units, the frame
                            timing and how the runs were recorded
  participants.tsv, participants.json
                            participant_id, one row per participant
  sub-P/[ses-S/]beh/sub-P[_ses-S]_task-T[_run-NN]_beh.tsv
                            a header row, then one row per sample: sample,
                            time_s (the sidecar's frame times, else sample /
                            frame rate), AngleX, AngleY, DistX, DistY, MouseX,
                            MouseY, numbers as 'necker-data csv' writes them
  ..._beh.json              TaskName, each column's description and units,
                            and the run: frame rate, run length, stopped
                            early, conditions, fixed angles, window, pacing,
                            timing figures, random generator state, start
                            time, program version, and the instructions
                            shown before a protocol's run
  sub-P/[ses-S/]sub-P[_ses-S]_scans.tsv, ..._scans.json
                            a row per run: filename (beh/...), acq_time (the
                            run's start, in UTC with "Z" when its offset is
                            known), control_x, control_y, disturb_x,
                            disturb_y, frame_rate, stopped_early
P and S are the sidecar's participant and session labels; a run without a
session has no ses- level, a run without a number no _run- part. A value
that is not known is "n/a".

Options:
  -o, --output OUT   the dataset's folder (required): new, or empty
      --task LABEL   the task label, letters and digits (default necker)
      --name TEXT    the dataset's name (default "Necker cube tracking")
      --author NAME  an author of the dataset; give one per author, in order
                     (repositories ask for the authors: give them all)
  -h, --help         show this help and exit

Exit status: 0 on success, 1 when a FILE cannot be placed, OUT exists and is
not an empty folder, or the dataset cannot be written, 2 on bad usage.
)";

// The columns are EventsTableHeader's: file, the five run ids without frame_rate (IdColumns in
// EventsTable.cpp), then key, kind, time_s and sample. kind is "press" or "release", as
// AppendEventsTableRows writes it. A run whose sidecar holds no events adds no rows there. Unlike
// stats and fit, events has no table for people; its only output is this CSV.
const std::string_view EventsHelp = R"(Usage: necker-data events FILE... [-o OUT] [--force]
Write the keys the participant pressed and released during the runs in
FILE... as one CSV table, a row per press or release, in the order of the
files and, within a run, in the order they came.

Columns:
  file                the recording
  participant, session, run, condition, practice
                      the run's ids from its sidecar, as 'stats' gives them
  key                 a-z, 0-9, left, right, up, down or space
  kind                press or release (a key held down is pressed once)
  time_s              when, in seconds on the clock of the frame times
                      (from the start of the run's first frame)
  sample              the sample whose frame was on the screen then

Only the keys a run counted (the protocol's 'responses' column, or the
window's --responses) are recorded; a run without any has no rows, and
standard error says so once.

Options:
  -o, --output OUT  write to OUT instead of standard output ("-": standard
                    output)
  -f, --force       replace OUT if it exists
  -h, --help        show this help and exit

Exit status: 0 on success, 1 when a file is bad or OUT cannot be written, 2
on bad usage.
)";

// InlineSvg is made for placing these figures in the page: it drops the SVG's XML declaration and
// prefixes its ids, so that the gradients of two figures never share one. The thinning keeps two
// values per pixel column: a trace of 36000 samples across 720 columns keeps the lowest and
// highest of each 50 samples, 1440 points, and draws the same picture. A run is listed for its
// frames when more than 1 % of them are over 1 ms late: 7 late frames of 600 is 1.17 %.
const std::string_view ReportHelp = R"(Usage: necker-data report FILE... -o REPORT.html [--title TEXT] [--skip S] [--force]
Write one self-contained HTML page about the runs in FILE...: no script, no
font and nothing else from the network, so it opens from a USB stick on a
machine without internet, and prints with each figure whole on its page.
Its measures and fits are those of 'necker-data stats' and 'fit'; its
figures are drawn with Qt Charts and placed in the page as SVG, each trace
thinned to the lowest and highest value of every pixel column, which draws
the same picture as every sample.

In order, the page shows:
  - the study at a glance: runs per participant, session and condition, and
    every run that needs a look with why: stopped early; recovered from its
    journal; no axis under mouse control;
    delay_at_limit or gain_at_limit; a fit that is not fit_ok (see 'fit
    --help'); more than 1 % of its frames more than 1 ms late; no sidecar;
  - per condition and frame rate: each participant's RMS error, correlation
    of mouse with disturbance, fitted gain and delay as dot plots, practice
    runs as hollow squares;
  - per run, under its participant and session in run order: the controlled
    axes over time (disturbance, mouse, the cube's angle and the fitted
    model's mouse), its measures and fit in a line, and the histogram of its
    frame intervals with the share of late frames;
  - what the report was made from: the files, the version, the command line.
A file that cannot be read is listed with its message and reported on
standard error; the others are reported. Every text from a file is shown as
text, never as markup.

Options:
  -o, --output REPORT.html  the page to write ("-" is standard output); it is
                            written in one step, never over a FILE
      --title TEXT          the page's title
      --skip S              leave out each run's first S seconds, as in stats
  -f, --force               replace a page that exists
  -h, --help                show this help and exit

Exit status: 0 when every file is good, 1 otherwise (the page is still
written), 2 on bad usage.
)";
