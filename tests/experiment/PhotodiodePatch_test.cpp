#include "experiment/PhotodiodePatch.h"

#include "experiment/Experiment.h"
#include "support/FakeClock.h"
#include "support/FakeControls.h"
#include "support/FakeDialogs.h"
#include "support/RecordingCanvas.h"

#include "stimulus/CubeReach.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CornerCase {
    const char* name;
    PatchCorner corner;
    PatchBox box; // on an 800 × 600 stage, 40 pixels
};

TEST(PhotodiodePatch, SitsInItsCornerAndIsNamedByIt)
{
    const std::vector<CornerCase> cases{
        {"top-left", PatchCorner::TopLeft, {0, 0, 40, 40}},
        {"top-right", PatchCorner::TopRight, {760, 0, 800, 40}},
        {"bottom-left", PatchCorner::BottomLeft, {0, 560, 40, 600}},
        {"bottom-right", PatchCorner::BottomRight, {760, 560, 800, 600}},
    };
    for (const CornerCase& c : cases) {
        EXPECT_EQ(PatchCornerNamed(c.name), c.corner) << c.name;
        EXPECT_EQ(PatchCornerName(c.corner), c.name);
        EXPECT_EQ(PatchBoxOn(PhotodiodePatch{c.corner, 40}, 800, 600), c.box) << c.name;
    }
}

TEST(PhotodiodePatch, UnknownCornersAreNotNamed)
{
    for (const char* name : {"", "top", "Top-Left", "top_left", "topleft", "top-left "})
        EXPECT_EQ(PatchCornerNamed(name), std::nullopt) << name;
}

struct CoverCase {
    const char* name;
    int size;
    int width;
    int height;
    bool covers;
};

TEST(PhotodiodePatch, CoversTheCubeOnlyWhenItReachesIntoItsCircle)
{
    // A square of side s in the corner of a w × h stage comes within
    // hypot(w/2 − s, h/2 − s) of the centre.
    const std::vector<CoverCase> cases{
        {"the default on a full-HD screen", 40, 1920, 1080, false},
        {"the largest on a full-HD screen", 400, 1920, 1080, false},
        {"the largest on an 800 x 600 stage", 400, 800, 600, true},
        {"a tiny stage", 8, 250, 250, true},
    };
    for (const CoverCase& c : cases) {
        for (const PatchCorner corner :
             {PatchCorner::TopLeft, PatchCorner::TopRight, PatchCorner::BottomLeft, PatchCorner::BottomRight})
            EXPECT_EQ(PatchCoversCube(PhotodiodePatch{corner, c.size}, c.width, c.height), c.covers)
                << c.name << ", " << PatchCornerName(corner);
    }
    // At the edge: the patch's pixel nearest the centre, 175 or 174 rows
    // above it and one column aside, against the reach.
    EXPECT_FALSE(PatchCoversCube(PhotodiodePatch{PatchCorner::TopLeft, 400}, 800, 1148));
    EXPECT_TRUE(PatchCoversCube(PhotodiodePatch{PatchCorner::TopLeft, 400}, 800, 1146));
}

TEST(PhotodiodePatch, IsBlackOutsideRunsWhiteOnTheFirstFrameThenAlternates)
{
    EXPECT_EQ(PatchColour(std::nullopt), Black);
    const std::vector<Colour> run{White, Black, White, Black, White};
    for (int32_t frame = 0; frame < static_cast<int32_t>(run.size()); ++frame)
        EXPECT_EQ(PatchColour(frame), run[static_cast<std::size_t>(frame)]) << "frame " << frame;
}

// The experiment draws it on the stage: black in the preview, then white,
// black, white on a run's frames.
TEST(PhotodiodePatch, IsDrawnOnTheStageInItsCorner)
{
    RecordingCanvas canvas{1280, 1024};
    FakeClock clock;
    FakeDialogs dialogs;
    FakeControls controls;
    SessionSettings session;
    session.Photodiode = PhotodiodePatch{PatchCorner::BottomRight, 30};
    Experiment experiment{canvas, clock, dialogs, controls, session};
    experiment.InitNecker();
    experiment.RunFrameWork(clock.now); // the panel
    experiment.RunFrameWork(clock.now); // the preview
    experiment.StartRunClick();
    for (int i = 0; i < 3; ++i)
        experiment.RunFrameWork(clock.now);

    std::vector<Colour> patches;
    for (const RecordingCanvas::Op& op : canvas.opsOfKind(RecordingCanvas::Kind::FillRect))
        if (op.a == 1250 && op.b == 994 && op.c == 1280 && op.d == 1024)
            patches.push_back(op.brush);
    EXPECT_EQ(patches, (std::vector<Colour>{Black, Black, White, Black, White}));
}

} // namespace
