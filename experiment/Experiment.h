#pragma once

#include "experiment/ExperimentState.h"
#include "experiment/ProtocolRunner.h"
#include "runs/RunArchive.h"
#include "experiment/ResponseRecorder.h"
#include "experiment/RunDescription.h"
#include "experiment/RunSwaps.h"
#include "experiment/RunTiming.h"
#include "experiment/ShownTimes.h"
#include "experiment/SessionProgress.h"
#include "experiment/SessionSettings.h"
#include "experiment/UnsavedRun.h"
#include "experiment/ViewState.h"

#include <memory>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class Canvas;
class Clock;
class Controls;
class Dialogs;
class FileSystem;

// The experiment's state together with the window services it works through.
// The window's event handlers call the handler methods here; they only set
// state and switch RunState, and the next frame (DispatchState) does the work.
class Experiment {
public:
    // `start`: the state before start-up; tests begin from one of their own.
    Experiment(Canvas& canvas, const Clock& clock, Dialogs& dialogs, Controls& controls,
               SessionSettings session = {}, const ExperimentState& start = {});
    // Runs are saved and journalled through `fileSystem`, which must outlive
    // the experiment; above, through the real one.
    Experiment(Canvas& canvas, const Clock& clock, Dialogs& dialogs, Controls& controls, SessionSettings session,
               FileSystem& fileSystem, const ExperimentState& start = {});
    ~Experiment();

    // Changed only through the handlers and the frames.
    const ExperimentState& State() const { return state_; }
    const SessionSettings& Session() const { return session_; }
    // What the window shows: the screen and the frame rate in force. Each
    // change is published to the controls as it is made.
    const ViewState& View() const { return view_; }

    // Start-up, when the main window is created.
    void InitNecker();

    // One frame's work, chosen by RunState. May throw: the caller reports the
    // error and leaves RunState as it is, so the next frame repeats the work.
    void DispatchState();
    // A whole frame as the frame loop runs it, begun at `frameStart` (counts
    // of the clock): the run's bookkeeping (its start, its frame times, and
    // the end of a run stopped since the last frame), then DispatchState with
    // its failure shown in the error box.
    void RunFrameWork(int64_t frameStart);
    // Where the display paces the frames: the frame last drawn reached the
    // display on a buffer swap that completed at `swapTime`, `missedRefreshes`
    // later than its rate allowed; `counter`: the driver's refresh counter at
    // the swap, where it counted them.
    void FrameOnDisplay(int64_t swapTime, int64_t missedRefreshes, std::optional<int64_t> counter = std::nullopt);
    // The frame last worked, where it is a run's frame not asked for
    // before: the window times its picture as shown and tells FrameShown.
    std::optional<ShownFrame> FrameToShow();
    // The picture of `frame` was shown at `at` (counts of the clock), as the
    // stage's ShownMethod says: kept while its run records, in turn (a frame
    // whose time never came ends the run's shown times). Never allocates.
    void FrameShown(ShownFrame frame, int64_t at);
    // Whether the run has been stopped and ends with the next frame's work.
    bool RunEnding() const { return stoppedRun_.has_value(); }

    void ClearScreen(Colour colour);

    // Control handlers.
    void TrackBar1Change(int position);
    void TrackBar2Change(int position);
    void TrackBar3Change(int position);
    void SetPlot(const TPlotSet& checked);
    void CheckBox7Click(bool checked);
    void CheckBox8Click(bool checked);
    void SetDisturbXClick(bool checked);
    void SetDisturbYClick(bool checked);
    void StartRunClick(const StageFacts& stage = {});
    void StopRunClick();
    void ViewDataClick();
    void StopViewClick();
    void DataSaveClick();
    // x, y: pointer in client pixels; outerWidth: the window's width with its frame.
    void mousexy(int x, int y, int outerWidth);

    // A key went down or up (`key` as ResponseKeys names it; auto-repeat the
    // window sees is the window's to leave out), at `source` of the window
    // system's clock when known (see ResponseRecorder). During a run whose
    // responses name it, it is recorded with the time and the sample on the
    // screen; it never changes the run.
    void KeyPress(std::string_view key, uint64_t source = 0);
    void KeyRelease(std::string_view key, uint64_t source = 0);
    // The keys recorded during the current or last run, and their presses and releases.
    const ResponseRecorder& Responses() const { return responses_; }

    // The participant's view of a protocol session. The start mark was
    // clicked, with the pointer at the stage's centre: the row's run begins.
    void StartMarkClick(const StageFacts& stage = {});
    // The experimenter's Escape: a run under way ends now, stopped early, and
    // is saved; the session ends and the experimenter's view comes back.
    void EscapePress();
    // A click on the closing screen after the last run.
    void ClosingScreenClick();
    // Clicks on a rating screen: the point `value` of the scale, or
    // "Continue". Once the answer is confirmed it is written into the run's
    // sidecar and the session goes on.
    void RatingPointClick(int32_t value);
    void RatingContinueClick();
    // The protocol session, while it has not ended; nothing without one.
    const ProtocolRunner* Protocol() const { return protocol_ && protocol_->Active() ? &*protocol_ : nullptr; }
    // Where the protocol session stands while it goes on; nothing otherwise.
    std::optional<SessionProgress> Progress() const;

    // The window is about to close. A run under way ends as Stop Run ends it
    // and is saved, as is one that has stopped but not yet ended. While a run
    // that could not be saved is kept, the user is asked first (save it,
    // discard it or cancel); false when the window is to stay open.
    bool CloseRequested();

private:
    // What every run does before its first frame; `runLength` samples.
    void prepareRun(const StageFacts& stage, int32_t runLength);
    // The photodiode's square: its colour on a run's frame, black outside runs.
    void drawPatch(std::optional<int32_t> runFrame);
    // The protocol session ended: the panel's settings are in force again.
    void leaveProtocol();
    // The screen shown changes to `screen`, with `text` on a participant's screen.
    void show(Screen screen, const ProtocolScreen& text = {});
    // The screen of the protocol session's step.
    void showProtocolStep();
    // The frame rate in force changes to `frameRate`, and with it the
    // disturbance's pace under the clock in force.
    void setFrameRate(int32_t frameRate);
    // Tells the controls of a view that differs from the one they last showed.
    void publishView();
    void captureRunStart();
    // The key's press or release during a run goes to the recorder and the journal.
    void recordKey(std::string_view key, bool press, uint64_t source);
    // The recorder's events from `first` on go to the run's journal.
    void journalEvents(std::size_t first);
    // The one way out of rsRunning, whether the run filled up, Stop Run was
    // pressed or the window is closing: the run records no more.
    void stopRun();
    // The stopped run is over at `end` (the start of the frame after its
    // last one): its timing is summed up and it is archived.
    void finishRun(int64_t end);
    // The run that just ended, `recorded` samples long, becomes the current
    // data set's origin and is saved by itself; its report line is shown.
    // When saving it fails, it is kept as the unsaved run; false then.
    bool archiveRun(int32_t recorded);
    // Before `action` replaces a run that could not be saved: the user's
    // choice (UnsavedRun::SettleBefore); true when the action may go ahead.
    bool settleUnsavedRun(std::string_view action);
    // The run that could not be saved was saved by hand to `path`: its report
    // line says so.
    void showSavedByHand(const std::string& path);

    ExperimentState state_;
    ViewState view_{Screen::StartUp, {}, state_.FrameRate};
    // What the controls were last told; nothing before start-up.
    std::optional<ViewState> publishedView_;
    Canvas& canvas_;
    const Clock& clock_;
    Dialogs& dialogs_;
    Controls& controls_;
    SessionSettings session_;
    std::unique_ptr<FileSystem> ownFileSystem_; // when none was given
    FileSystem& fileSystem_;
    RunArchive archive_;
    UnsavedRun unsaved_;
    RunTiming timing_{MaxSamples};
    RunSwaps swaps_{MaxSamples};
    ShownTimes shown_{MaxSamples};
    uint32_t shownRun_ = 0; // runs begun, as ShownFrame counts them
    std::size_t shownAsked_ = 0; // the run's frames asked to be timed shown
    ResponseRecorder responses_;
    StageFacts stage_;
    std::optional<RunStart> runStart_;
    // The samples a stopped run recorded, until the run's end.
    std::optional<int32_t> stoppedRun_;
    std::optional<ProtocolRunner> protocol_;
    // The protocol row's plan of the run under way (or stopped, not yet ended).
    std::optional<RunPlan> plannedRun_;
    // The size the cube is drawn at: the session's, or the protocol row's.
    void sizeCube(std::optional<double> degrees);
    CubeSizing cube_;
    // The name the session's last run was saved as.
    std::optional<std::string> lastSaved_;
    // The run whose rating question is up: its file's name and sidecar.
    std::optional<std::pair<std::string, RunSidecar>> ratedRun_;
    // The answer is in: into the rated run's sidecar, and the session goes on.
    void saveRating(const std::optional<RatingAnswer::Given>& answer);
    // What the panel was set to when the protocol session took the stage.
    AxisSettings panelAxes_;
    int32_t panelFrameRate_ = 450;
};
