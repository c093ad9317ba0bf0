#include "cli/BidsReadme.h"

std::string BidsReadme(std::string_view name, std::string_view task)
{
    const std::string t(task);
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
cube's orientation with the mouse against the disturbance. A run lasts 60
seconds at the nominal frame rate, at most 3600 frames, unless it is stopped
early.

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
