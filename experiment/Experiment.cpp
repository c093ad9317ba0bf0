/*
 * Drives the experiment's screens and recording runs from one call per frame and from the window's
 * control events. Each frame, RunFrameWork finishes a run stopped on the previous frame, records
 * timing and settles key responses while running, then lets DispatchState act on state_.RunState,
 * which the click handlers set. A run passes through prepareRun, then captureRunStart on its first
 * recorded frame, then stopRun when samples end or the user stops it, then finishRun one frame
 * later, which archives it and, for a protocol row, moves the protocol on. The unsaved_ journal
 * gets each sample, event and shown frame, so a run can be settled before anything replaces it.
 */
#include "experiment/Experiment.h"

#include "core/Arithmetic.h"
#include "core/Canvas.h"
#include "core/ClearScreen.h"
#include "core/Clock.h"
#include "core/PlotColours.h"
#include "data/DataFileError.h"
#include "data/FileSystem.h"
#include "experiment/PlotData.h"
#include "experiment/SaveData.h"
#include "experiment/Controls.h"
#include "experiment/DisplayPacedRates.h"
#include "experiment/EvenRate.h"
#include "experiment/Dialogs.h"
#include "experiment/ErrorText.h"
#include "experiment/FramePacer.h"
#include "experiment/LocalTime.h"
#include "experiment/RecordSample.h"
#include "experiment/SwapDescription.h"
#include "protocol/SessionStanding.h"
#include "runs/RunFileNames.h"
#include "runs/RunId.h"
#include "core/RunLength.h"
#include "stimulus/CubeFigure.h"
#include "stimulus/Disturbance.h"
#include "stimulus/FrameStep.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <numbers>
#include <span>

// fileSystem_ binds to the owned PosixFileSystem, so ownFileSystem_ has to be initialised before
// it and before archive_ and unsaved_, which follows the order in which the members are declared.
Experiment::Experiment(Canvas& canvas, const Clock& clock, Dialogs& dialogs, Controls& controls,
                       SessionSettings session, const ExperimentState& start)
    : state_(start), canvas_(canvas), clock_(clock), dialogs_(dialogs), controls_(controls),
      session_(std::move(session)), ownFileSystem_(std::make_unique<PosixFileSystem>()),
      fileSystem_(*ownFileSystem_),
      archive_(session_.DataDirectory, session_.Participant, session_.Session, fileSystem_),
      unsaved_(session_.DataDirectory, RunFilePrefix(session_.Participant, session_.Session), fileSystem_)
{
    if (session_.Protocol)
        protocol_.emplace(*session_.Protocol);
}

// The given file system is held by reference and must outlive the Experiment.
Experiment::Experiment(Canvas& canvas, const Clock& clock, Dialogs& dialogs, Controls& controls,
                       SessionSettings session, FileSystem& fileSystem, const ExperimentState& start)
    : state_(start), canvas_(canvas), clock_(clock), dialogs_(dialogs), controls_(controls),
      session_(std::move(session)), fileSystem_(fileSystem),
      archive_(session_.DataDirectory, session_.Participant, session_.Session, fileSystem_),
      unsaved_(session_.DataDirectory, RunFilePrefix(session_.Participant, session_.Session), fileSystem_)
{
    if (session_.Protocol)
        protocol_.emplace(*session_.Protocol);
}

Experiment::~Experiment() = default;

// Sets the panel's defaults, including 45.0 fps (450 tenths) and its run length. With a protocol,
// the panel's axes and rate are kept in panelAxes_ and panelFrameRate_ for leaveProtocol, and the
// participant screen replaces the panel.
void Experiment::InitNecker()
{
    state_.TickFrequency = clock_.Frequency();
    state_.Stimulus.Slowing = FrameSlowing;
    // DistClock is set before setFrameRate, which works the stimulus pace out from it.
    state_.DistClock = session_.DistClock;
    setFrameRate(450);
    state_.RunLength = RunLengthFor(state_.FrameRate);
    state_.Stimulus.CubePath = CubeFigure;
    canvas_.SetPenWidth(2);
    state_.RunState = rsReset;
    show(Screen::StartUp);
    state_.SampleCount = 0;
    StimulusState& stimulus = state_.Stimulus;
    stimulus.DistX1 = stimulus.DistX2 = stimulus.DistX3 = 0.0;
    stimulus.DistY1 = stimulus.DistY2 = stimulus.DistY3 = 0.0;
    state_.PlotColours = PlotColourTable;
    stimulus.NoiseSeed = session_.Seed.value_or(0);
    stimulus.Antialias = session_.Antialias;
    sizeCube(std::nullopt);
    if (protocol_) {
        panelAxes_ = state_.Axes;
        panelFrameRate_ = state_.FrameRate;
        state_.RunState = rsParticipantScreen;
        showProtocolStep();
    }
}

void Experiment::DispatchState()
{
    // Runs once per frame from RunFrameWork. The reset, view and save states each act once and
    // then move to a waiting or preview state, so their screens and dialogs are not repeated on
    // every frame.
    switch (state_.RunState) {
    case rsReset:
        ClearScreen(White);
        state_.SampleCount = 0;
        show(Screen::Panel);
        state_.RunState = rsPreview;
        break;
    case rsRunning:
        // A false from RecordSample stops the run. finishRun follows at the start of the next
        // frame, which ends the last frame's timing.
        if (!RecordSample(state_, FrameStep(state_.Stimulus, state_.Axes, true, canvas_)))
            stopRun();
        break;
    case rsViewRequested:
        // A viewed file's count stands as RunLength until the next run.
        if (PlotData(state_.Data, state_.PlotSet, state_.PlotColours, canvas_, dialogs_))
            state_.RunLength = state_.Data.Count;
        state_.RunState = rsViewing;
        break;
    case rsSaveRequested: {
        // This is read before saving, so the report line is rewritten only when the data held a
        // run still pending in the journal.
        const bool runPending = unsaved_.Pending();
        if (const std::optional<std::string> savedAs = SaveData(state_.Data, dialogs_)) {
            unsaved_.Saved();
            if (runPending)
                showSavedByHand(*savedAs);
        }
        state_.RunState = rsReset;
        break;
    }
    case rsPreview:
        FrameStep(state_.Stimulus, state_.Axes, false, canvas_);
        break;
    case rsViewing:
    case rsParticipantScreen:
    default:
        break;
    }
}

void Experiment::FrameOnDisplay(int64_t swapTime, int64_t missedRefreshes, std::optional<int64_t> counter)
{
    swaps_.FrameShown(swapTime, missedRefreshes, timing_.FrameStarts().size(), counter);
}

void Experiment::RunFrameWork(int64_t frameStart)
{
    // A run stopped during the previous frame is finished with this frame's start as the end of
    // its last frame.
    if (stoppedRun_)
        finishRun(frameStart);
    const bool recording = state_.RunState == rsRunning;
    if (recording) {
        // An empty runStart_ marks the run's first recorded frame. The start is captured,
        // responses begin, and the journal is opened with a description holding no samples yet.
        if (!runStart_) {
            captureRunStart();
            responses_.Begin(runStart_->Responses);
            // The journal says all a recovered run's sidecar can know: the
            // protocol row's plan too, or a recovered practice run would pass
            // for a trial.
            RunSidecar description = DescribeRun(EndedRun{*runStart_, 0, std::nullopt, {}, {}}, stage_, session_);
            if (plannedRun_)
                DescribePlannedRun(*plannedRun_, description);
            unsaved_.Begin(description, frameStart, state_.TickFrequency);
        }
        timing_.Frame(frameStart);
        // A repeat's press follows its release at once; a hundredth of a
        // second later the release was the participant's.
        const std::size_t before = responses_.Events().size();
        // The floor of one tick matters only for clocks slower than 100 counts per second. At 10
        // MHz, the threshold is 100000 ticks, which is 10 ms.
        responses_.Settle(frameStart, std::max<int64_t>(state_.TickFrequency / 100, 1));
        journalEvents(before);
    }
    // If SampleCount has risen after dispatch, this frame recorded a sample, and that sample sits
    // at index recordedBefore.
    const int32_t recordedBefore = state_.SampleCount;

    // An exception from the state's work becomes an error box, so the per-frame call still goes on
    // to draw the patch.
    try {
        DispatchState();
    } catch (const DataFileError& error) {
        // Its message may quote bytes of the file; what() would end at a NUL.
        dialogs_.ShowError(ErrorBoxText(error.Message()));
    } catch (const std::exception& error) {
        dialogs_.ShowError(ErrorBoxText(error.what()));
    }
    if (session_.Photodiode)
        drawPatch(recording ? std::optional<int32_t>(recordedBefore) : std::nullopt);
    if (recording && state_.SampleCount > recordedBefore)
        unsaved_.Record(state_.Data.Samples[static_cast<std::size_t>(recordedBefore)], frameStart);
}

// Offers only the newest recorded frame, and each frame only once. shownAsked_ keeps the count
// already offered, so a second call within the same frame returns nothing, and frames recorded
// between calls are never offered.
std::optional<ShownFrame> Experiment::FrameToShow()
{
    const std::size_t frames = timing_.FrameStarts().size();
    if (!timing_.Recording() || frames <= shownAsked_)
        return std::nullopt;
    shownAsked_ = frames;
    return ShownFrame{shownRun_, static_cast<uint32_t>(frames - 1)};
}

void Experiment::FrameShown(ShownFrame frame, int64_t at)
{
    // Answers about an earlier run (a different shownRun_) or about a frame index beyond this
    // run's are dropped. Only times that shown_ actually adds reach the journal, so a repeated
    // answer is journaled once.
    if (!timing_.Recording() || frame.Run != shownRun_ || frame.Frame >= timing_.FrameStarts().size())
        return;
    const std::size_t before = shown_.Times().size();
    shown_.Shown(frame.Frame, at);
    if (shown_.Times().size() > before)
        unsaved_.RecordShown(frame.Frame, at);
}

// This dereferences session_.Photodiode; its only caller checks that one is set.
void Experiment::drawPatch(std::optional<int32_t> runFrame)
{
    const int width = canvas_.ClientWidth();
    const int height = canvas_.ClientHeight();
    // Start-up refused a patch over the cube on the display; a window made
    // smaller since goes without the patch rather than hide the cube.
    const StimulusState& stimulus = state_.Stimulus;
    if (PatchCoversCube(*session_.Photodiode, width, height,
                        CubeReachFor(stimulus.CubeHalfSide, stimulus.Antialias)))
        return;
    const PatchBox box = PatchBoxOn(*session_.Photodiode, width, height);
    canvas_.SetBrushColour(PatchColour(runFrame));
    canvas_.FillRect(box.Left, box.Top, box.Right, box.Bottom);
}

void Experiment::ClearScreen(Colour colour)
{
    ::ClearScreen(canvas_, colour);
}

// The slider position is the rate in tenths of fps, and the run length follows it.
void Experiment::TrackBar1Change(int position)
{
    setFrameRate(position);
    state_.RunLength = RunLengthFor(state_.FrameRate);
}

void Experiment::TrackBar2Change(int position)
{
    // Hundredths become the setting: position 150 gives 1.5.
    state_.Axes.SetX = position / 100.0;
}

void Experiment::TrackBar3Change(int position)
{
    state_.Axes.SetY = position / 100.0;
}

void Experiment::SetPlot(const TPlotSet& checked)
{
    // Bit 0 is always cleared, whatever was checked.
    state_.PlotSet = checked;
    state_.PlotSet.reset(0);
}

void Experiment::CheckBox7Click(bool checked)
{
    state_.Axes.ControlX = checked;
}

void Experiment::CheckBox8Click(bool checked)
{
    state_.Axes.ControlY = checked;
}

void Experiment::SetDisturbXClick(bool checked)
{
    state_.Axes.DisturbX = checked;
}

void Experiment::SetDisturbYClick(bool checked)
{
    state_.Axes.DisturbY = checked;
}

void Experiment::StartRunClick(const StageFacts& stage)
{
    // A run that ended but is still to be archived is, before anything else,
    // so that one whose save fails is asked about below.
    if (stoppedRun_)
        finishRun(clock_.Now());
    // If the previous run is not settled so as to go ahead, no new run starts and the state is
    // unchanged.
    if (!settleUnsavedRun("starting a new run"))
        return;
    // Every run is a minute at the frame rate set, whatever file was viewed
    // before: a viewed file's count is the data set's, not the next run's.
    prepareRun(stage, RunLengthFor(state_.FrameRate));
    show(Screen::Running);
    ClearScreen(White);
    state_.RunState = rsRunning;
}

void Experiment::prepareRun(const StageFacts& stage, int32_t runLength)
{
    if (stoppedRun_)
        finishRun(clock_.Now());
    stage_ = stage;
    state_.RunLength = runLength;
    // The panel's runs start from the preview, which has just set it to 0;
    // a protocol's runs follow one another without it.
    state_.SampleCount = 0;
    // Unevenness is noted only when the display's refresh rate is known and the rate is set.
    std::optional<UnevenDisplay> uneven;
    if (stage.RefreshRate && state_.FrameRate > 0) {
        if (const RateOnDisplay rate = RateOn(state_.FrameRate, *stage.RefreshRate); !rate.Even)
            uneven = UnevenDisplay{*stage.RefreshRate, rate.RefreshesPerFrame};
    }
    timing_.Begin(FramePeriod(state_.FrameRate, state_.TickFrequency), state_.TickFrequency, uneven);
    swaps_.Begin();
    shown_.Begin();
    // Bumping shownRun_ makes FrameShown refuse late answers about an earlier run's frames.
    ++shownRun_;
    shownAsked_ = 0;
    runStart_.reset();
    plannedRun_.reset();
    // Its file is made off the frames, once the first frame has described the run.
    unsaved_.Prepare();
}

void Experiment::StartMarkClick(const StageFacts& stage)
{
    if (!protocol_ || state_.RunState != rsParticipantScreen)
        return;
    std::optional<RunPlan> plan = protocol_->StartMarkClicked();
    if (!plan)
        return;
    showProtocolStep();
    // The row decides everything but where the pointer is.
    state_.Axes = WithMouseOf(plan->Axes, state_.Axes);
    // The row's clock is set before setFrameRate, so the pace follows it.
    state_.DistClock = plan->DistClock;
    setFrameRate(plan->FrameRate);
    sizeCube(plan->CubeSizeDeg);
    prepareRun(stage, plan->RunLength);
    // plannedRun_ is set after prepareRun, which clears it.
    plannedRun_ = std::move(plan);
    ClearScreen(White);
    state_.RunState = rsRunning;
}

void Experiment::EscapePress()
{
    if (!protocol_ || !protocol_->Active())
        return;
    // A run under way is stopped and finished at once, so it is archived before the panel returns.
    const bool runUnderWay = protocol_->EscapePressed();
    showProtocolStep();
    if (runUnderWay) {
        stopRun();
        finishRun(clock_.Now());
    }
    leaveProtocol();
    // The standing is looked up only when a protocol, a participant and a data directory are all
    // known.
    if (session_.Protocol && session_.Participant && !session_.DataDirectory.empty()) {
        const SessionStanding standing =
            StandingOf(session_.Protocol->File, session_.DataDirectory, *session_.Participant, session_.Session);
        controls_.ShowSessionStanding(SessionStandingText(standing, session_.CommandLine));
    }
}

void Experiment::ClosingScreenClick()
{
    if (protocol_ && protocol_->ClosingClicked())
        controls_.CloseProgram();
}

void Experiment::RatingPointClick(int32_t value)
{
    if (protocol_ && state_.RunState == rsParticipantScreen)
        saveRating(protocol_->RatingPointClicked(value, clock_.Now()));
}

void Experiment::RatingContinueClick()
{
    if (protocol_ && state_.RunState == rsParticipantScreen)
        saveRating(protocol_->RatingContinueClicked(clock_.Now()));
}

// ratedRun_ holds the last planned run saved with a rating to ask for. It is used once and then
// cleared, so a later answer does not rewrite the file. The protocol's next screen is shown
// whether or not an answer came.
void Experiment::saveRating(const std::optional<RatingAnswer::Given>& answer)
{
    if (answer && ratedRun_) {
        auto [fileName, sidecar] = std::move(*ratedRun_);
        ratedRun_.reset();
        sidecar.Rating = answer->Value;
        sidecar.RatingTimeS = answer->Seconds;
        if (const std::optional<std::string> error = archive_.Rewrite(fileName, sidecar)) {
            // The run itself is saved; only the answer is not.
            dialogs_.ShowError(ErrorBoxText("The rating could not be saved with " + fileName + ": " + *error));
        }
        // Save Data and View Data see the answer too.
        if (state_.Data.Origin.Sidecar && state_.Data.Origin.Sidecar->RunId == sidecar.RunId)
            state_.Data.Origin.Sidecar = sidecar;
    }
    showProtocolStep();
}

// Restores the panel's axes, clock, rate and cube size, while keeping the current pointer angles.
void Experiment::leaveProtocol()
{
    state_.Axes = WithMouseOf(panelAxes_, state_.Axes);
    state_.DistClock = session_.DistClock;
    setFrameRate(panelFrameRate_);
    state_.RunLength = RunLengthFor(state_.FrameRate);
    sizeCube(std::nullopt);
    // The next frame brings back the panel and the preview.
    state_.RunState = rsReset;
}

// Past the instructions and running steps, progress reports completion with the run order's
// length. Otherwise it comes from the session's plan. Example: 1200 samples left at 450 tenths
// gives 1200 × 10 / 450 = 26.7 seconds.
std::optional<SessionProgress> Experiment::Progress() const
{
    const ProtocolRunner* runner = Protocol();
    if (!runner)
        return std::nullopt;
    SessionProgress progress;
    progress.LastSaved = lastSaved_;
    const ProtocolStep step = runner->Step();
    if (step != ProtocolStep::Instructions && step != ProtocolStep::Running) {
        progress.Complete = true;
        progress.Rows = static_cast<int32_t>(session_.Protocol->RunOrder.size());
        return progress;
    }
    const RunPlan plan = runner->Session().Plan();
    progress.Position = plan.Protocol.Position;
    progress.Rows = plan.Protocol.Rows;
    progress.Condition = plan.Condition;
    progress.Practice = plan.Practice;
    progress.Running = step == ProtocolStep::Running;
    if (progress.Running && state_.FrameRate > 0)
        progress.SecondsLeft = (state_.RunLength - state_.SampleCount) * 10.0 / state_.FrameRate;
    return progress;
}

void Experiment::sizeCube(std::optional<double> degrees)
{
    // An empty degrees falls back to the session's cube size; the stimulus uses half the side in
    // pixels.
    cube_ = CubeSizingFor(degrees ? degrees : session_.CubeSizeDeg, session_);
    state_.Stimulus.CubeHalfSide = cube_.SidePx / 2.0;
}

void Experiment::StopRunClick()
{
    if (state_.RunState == rsRunning)
        stopRun();
    state_.RunState = rsReset;
    // Stop Run goes at once; the panel comes with the next frame.
    if (view_.Shown == Screen::Running)
        show(Screen::Stage);
}

void Experiment::ViewDataClick()
{
    if (!settleUnsavedRun("viewing a file"))
        return;
    show(Screen::Plot);
    ClearScreen(White);
    state_.RunState = rsViewRequested;
}

void Experiment::StopViewClick()
{
    state_.RunState = rsReset;
    ClearScreen(White);
}

void Experiment::DataSaveClick()
{
    state_.RunState = rsSaveRequested;
}

// The pointer's offset from the client centre becomes an angle at π per outer window width: width
// 800 and x 400 right of centre give MouseX = π/2.
void Experiment::mousexy(int x, int y, int outerWidth)
{
    if (outerWidth <= 0)
        return; // a window without width has no scale; keep the last angles
    const long double pi = std::numbers::pi_v<long double>;
    const int64_t cx = int64_t{canvas_.ClientWidth()} / 2;
    const int64_t cy = int64_t{canvas_.ClientHeight()} / 2;
    state_.Axes.MouseX = static_cast<double>((x - cx) * pi / outerWidth);
    state_.Axes.MouseY = static_cast<double>((y - cy) * pi / outerWidth);
}

// Returns whether the window may close. A running run is stopped and finished now, and then the
// user settles any unsaved run.
bool Experiment::CloseRequested()
{
    if (state_.RunState == rsRunning)
        StopRunClick();
    // The run ends now rather than at a next frame that will not come.
    if (stoppedRun_)
        finishRun(clock_.Now());
    return settleUnsavedRun("closing the window");
}

void Experiment::show(Screen screen, const ProtocolScreen& text)
{
    view_.Shown = screen;
    view_.Participant = text;
    publishView();
}

void Experiment::showProtocolStep()
{
    show(protocol_->Shown(), protocol_->Text());
}

void Experiment::setFrameRate(int32_t frameRate)
{
    state_.FrameRate = frameRate;
    // Worked out here, once for the rate, rather than in every frame.
    UsePace(state_.Stimulus, PaceOf(state_.DistClock, frameRate, FrameSlowing));
    view_.FrameRate = frameRate;
    publishView();
}

// Only a view different from the last one sent reaches controls_, so repeated setters cause no
// repeated updates.
void Experiment::publishView()
{
    if (publishedView_ == view_)
        return;
    publishedView_ = view_;
    controls_.ShowView(view_);
}

// action names what the user is about to do. A false result means the caller must not go on.
bool Experiment::settleUnsavedRun(std::string_view action)
{
    const UnsavedRun::Settlement settled = unsaved_.SettleBefore(action, state_.Data, dialogs_);
    if (settled.SavedAs)
        showSavedByHand(*settled.SavedAs);
    return settled.GoAhead;
}

void Experiment::showSavedByHand(const std::string& path)
{
    // The line said the run was not saved; it now says where it is.
    if (const std::optional<RunReport>& report = timing_.LastReport())
        controls_.ShowRunReport(*report, RunSaveOutcome{path, std::nullopt});
}

void Experiment::KeyPress(std::string_view key, uint64_t source)
{
    recordKey(key, true, source);
}

void Experiment::KeyRelease(std::string_view key, uint64_t source)
{
    recordKey(key, false, source);
}

void Experiment::recordKey(std::string_view key, bool press, uint64_t source)
{
    // Before the run's first frame there is no frame on the screen to tell
    // of, nor a start to time the key from.
    if (state_.RunState != rsRunning || !runStart_ || !responses_.Recording())
        return;
    const std::size_t before = responses_.Events().size();
    // The frame on screen is the last recorded one: SampleCount 5 means sample 4. Before any
    // sample it is 0.
    const int32_t shown = std::max(state_.SampleCount - 1, 0);
    if (press)
        responses_.Press(key, clock_.Now(), shown, source);
    else
        responses_.Release(key, clock_.Now(), shown, source);
    journalEvents(before);
}

// Callers take the event count before an operation that may add events and pass it here, so each
// event is journaled exactly once.
void Experiment::journalEvents(std::size_t first)
{
    const std::vector<ResponseEvent>& events = responses_.Events();
    for (std::size_t i = first; i < events.size(); ++i)
        unsaved_.RecordEvent(events[i]);
}

void Experiment::stopRun()
{
    const std::size_t before = responses_.Events().size();
    // Ending responses may add events; these are journaled like any others.
    responses_.End();
    journalEvents(before);
    state_.RunState = rsReset;
    // Every sample is in; what is left is to time its last frame, which lasts
    // until the next frame begins.
    stoppedRun_ = std::clamp(state_.SampleCount, 0, MaxSamples);
}

// Every caller has checked or just set stoppedRun_. Timing and swaps are closed before archiving,
// so the report covers the last frame. For a protocol run, the runner learns whether the run was
// saved, then either shows its next screen or the panel returns.
void Experiment::finishRun(int64_t end)
{
    const int32_t recorded = *stoppedRun_;
    stoppedRun_.reset();
    timing_.End(end);
    swaps_.End();
    const bool saved = archiveRun(recorded);
    if (plannedRun_) {
        plannedRun_.reset();
        if (protocol_ && protocol_->Active()) {
            protocol_->RunEnded(saved, clock_.Now(), state_.TickFrequency);
            showProtocolStep();
            if (protocol_->Active())
                state_.RunState = rsParticipantScreen;
            else
                leaveProtocol();
        }
    }
}

void Experiment::captureRunStart()
{
    // A planned run seeds the stimulus before the generator state is copied, so the record holds
    // the seeds the run uses.
    if (plannedRun_)
        SeedStimulus(*plannedRun_, state_.Stimulus);
    const StimulusState& stimulus = state_.Stimulus;
    RunStart start;
    start.RunId = NewRunId();
    start.Started = IsoLocalTime(std::chrono::system_clock::now());
    start.Axes = state_.Axes;
    start.Slowing = FrameSlowing;
    start.DistClock = state_.DistClock;
    start.Generator = RunSidecarGenerator{stimulus.NoiseSeed,
                                          {stimulus.DistX1, stimulus.DistX2, stimulus.DistX3},
                                          {stimulus.DistY1, stimulus.DistY2, stimulus.DistY3}};
    start.ClientWidth = canvas_.ClientWidth();
    start.ClientHeight = canvas_.ClientHeight();
    start.FrameRate = state_.FrameRate;
    start.RunLength = state_.RunLength;
    start.Responses = plannedRun_ ? plannedRun_->Responses : session_.Responses;
    start.Cube = cube_;
    runStart_ = std::move(start);
}

// A run with no samples or no captured start saves nothing, yet the journal is marked saved and
// the report is still shown. Only a rating row that saved without error is kept for saveRating.
// The run becomes the current data set, so Save Data and View Data see it. Returns whether the
// save succeeded.
bool Experiment::archiveRun(int32_t recorded)
{
    RunSaveOutcome outcome;
    if (recorded > 0 && runStart_) {
        const EndedRun run{*runStart_, recorded, timing_.LastReport(), timing_.FrameStarts(), responses_.Events(),
                           shown_.Times()};
        RunSidecar sidecar = DescribeRun(run, stage_, session_);
        if (plannedRun_)
            DescribePlannedRun(*plannedRun_, sidecar);
        // Swap details go into the sidecar only when the session paces frames by the display.
        if (session_.Pacing == DisplayPacingName)
            DescribeSwaps(swaps_.Times(), swaps_.Counters(), swaps_.MissedRefreshes(), timing_.FrameStarts(),
                          recorded, state_.TickFrequency, sidecar);
        const std::span<const TSample> samples =
            std::span<const TSample>(state_.Data.Samples).first(static_cast<std::size_t>(recorded));
        const ArchivedRun archived = archive_.Save(samples, sidecar);
        sidecar.Run = archived.Run;
        ratedRun_.reset();
        if (plannedRun_ && plannedRun_->Rating && !archived.Error)
            ratedRun_.emplace(archived.FileName, sidecar);
        state_.Data.Origin = DataSetOrigin{"run " + std::to_string(archived.Run), std::move(sidecar)};
        outcome = {archived.FileName, archived.Error};
        if (!archived.Error)
            lastSaved_ = archived.FileName;
    }
    runStart_.reset();
    if (outcome.NotSavedBecause)
        unsaved_.SaveFailed(*outcome.NotSavedBecause);
    else
        unsaved_.Saved();
    if (const std::optional<RunReport>& report = timing_.LastReport())
        controls_.ShowRunReport(*report, outcome);
    // Modal: the next run cannot begin until the box is closed, and the run
    // stays the current data set for Save Data.
    if (outcome.NotSavedBecause)
        dialogs_.ShowError(FailedRunSaveText(*outcome.NotSavedBecause, unsaved_.JournalProblem()));
    return !outcome.NotSavedBecause;
}
