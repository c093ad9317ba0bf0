// A hostile data file chosen with View Data: the reader's message reaches the
// error box with the file's bytes quoted safely. How the reader refuses each
// kind of hostile input is tested with the reader itself.
#include "experiment/Experiment.h"

#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HostileDataFile, ItsMessageReachesTheErrorBoxQuotedSafely)
{
    TemporaryFolder folder;
    const std::string path = folder.file("hostile.nck");
    WriteFile(path, "1\r\n\x1b]0;owned\x07,2,3,4,5,6\r\n");

    RecordingCanvas canvas(800, 600);
    FakeClock clock;
    FakeDialogs dialogs;
    dialogs.openAnswers.push_back(path);
    FakeControls controls;
    Experiment experiment(canvas, clock, dialogs, controls);
    experiment.InitNecker();
    experiment.RunFrameWork(clock.now);
    TPlotSet plots;
    plots.set(1);
    experiment.SetPlot(plots);
    experiment.ViewDataClick();
    experiment.RunFrameWork(clock.now);

    EXPECT_EQ(dialogs.errors,
              std::vector<std::string>{"'\\x1b]0;owned\\x07' is not a valid floating point value."});
    EXPECT_EQ(experiment.State().Data.Count, 0);
}

} // namespace
