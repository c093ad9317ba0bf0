#pragma once

#include "experiment/Controls.h"
#include "experiment/Experiment.h"
#include "experiment/FramePacer.h"
#include "experiment/RunTiming.h"
#include "experiment/SessionSettings.h"
#include "ui/FileDialogs.h"
#include "canvas/ImageCanvas.h"
#include "ui/MonotonicClock.h"
#include "ui/ShownProbe.h"

#include <QWidget>

#include <memory>
#include <optional>

class DisplayFrameLoop;
class FrameScheduler;
class GlStage;
class ParticipantView;
class QScreen;
class RefreshCounter;
class SessionProgressWindow;
class SessionStandingNote;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QShortcut;
class QSlider;

// The program's one window, Form1: the stage the cube and the plots are drawn
// on, with the control panel and the run buttons on top of it.
class TForm1 : public QWidget, private Controls {
    Q_OBJECT
public:
    // Tests pass their own dialogs so that no modal dialog blocks them. Without
    // a data folder in `session`, runs are kept in memory only.
    explicit TForm1(Dialogs* dialogs = nullptr, SessionSettings session = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    Experiment& experiment() { return experiment_; }
    ImageCanvas& canvas() { return canvas_; }
    FrameScheduler& scheduler() { return *scheduler_; }
    // Where the display paces the frames: its loop and the stage it swaps;
    // nothing otherwise.
    DisplayFrameLoop* displayLoop() { return displayLoop_; }
    GlStage* glStage() { return glStage_; }
    // When frames begin; tests that drive frames by hand set it.
    FramePacer& pacer() { return pacer_; }

    // Runs one frame's work and shows what it drew; in a run, then waits
    // until the window system has the picture and tells the experiment when.
    void IdleTick();
    // Whether run frames are timed as shown (on from the start): the
    // benchmarks compare the cost.
    void TimeShownFrames(bool on) { timeShown_ = on; }
    // At start, on the report line until the first run ends: the runs
    // recovered from journals left behind.
    void ShowRecoveredRuns(const std::string& line);
    // The participant's view goes full screen on `participant`; while it is
    // up, the session's progress shows on `experimenter`, where the window
    // comes back to afterwards (nothing: one screen, as the window is).
    void PlaceOnScreens(QScreen* participant, QScreen* experimenter);
    // The experimenter's progress window, shown only with two screens.
    SessionProgressWindow* Progress() const { return progress_; }
    // A close is being decided: the window is asking about an unsaved run.
    bool ClosingUnderWay() const { return closing_; }

    // The controls, by their names.
    QFrame* Panel1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // Under the rate, when the window's display cannot show it evenly.
    QLabel* UnevenRate = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QCheckBox* SetDisturbX = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QCheckBox* SetDisturbY = nullptr;
    QPushButton* ViewData = nullptr;
    QPushButton* DataSave = nullptr;
    QPushButton* StopView = nullptr;
    QPushButton* StopRun = nullptr;
    QPushButton* StartRun = nullptr;
    // Under the panel in the preview: how well the last run kept its timing.
    QLabel* RunReportLabel = nullptr;
    // Beside the Set captions: the fixed angle in force, which mouse control
    // sets to 0 whatever the slider shows.
    QLabel* SetXAngle = nullptr;
    QLabel* SetYAngle = nullptr;
    // A protocol session's screens between runs.
    ParticipantView* Participant = nullptr;
    // Where a protocol's session stands once it has ended early.
    SessionStandingNote* StandingNote = nullptr;

    // Handlers.
    void InitNecker();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void SetPlot();
    void CheckBox7Click();
    void CheckBox8Click();
    void SetDisturbXClick();
    void SetDisturbYClick();
    void StartRunClick();
    void StopRunClick();
    void ViewDataClick();
    void StopViewClick();
    void DataSaveClick();
    void StartMarkClick();
    void ClosingScreenClick();
    void EscapePress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys only go to the experiment, which records those a run counts.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Controls, as the experiment sees them.
    void ShowView(const ViewState& view) override;
    void ShowRunReport(const RunReport& report, const RunSaveOutcome& outcome) override;
    void ShowSessionStanding(const std::string& text) override;
    void CloseProgram() override;
    // The one place where a screen becomes widgets; `before` was shown last.
    void showScreen(const ViewState& view, Screen before);

    void createControls();
    // Widens the controls whose fixed caption needs more room than the
    // layout gives it.
    void fitCaptions();
    void setTabOrder();
    void connectHandlers();
    // Shows what was drawn since the last call; at once when `now`, else at
    // the next paint.
    void showDrawing(bool now);
    // Tells the experiment the shown times whose answers came.
    void takeShownTimes();
    // A run starts with the pointer at the stage's centre; where the window
    // system does not move it, the pointer is read where it is.
    void pointerToStageCentre();
    StageFacts stageFacts() const;
    // Marks a rate the window's display cannot show evenly.
    void showRateEvenness(int32_t frameRate, const std::string& separator);
    void showSetAngles();

    ImageCanvas canvas_;
    MonotonicClock clock_;
    FileDialogs fileDialogs_;
    Experiment experiment_;
    FramePacer pacer_;
    ShownProbe shownProbe_{clock_};
    bool timeShown_ = true;
    FrameScheduler* scheduler_ = nullptr; // child of this
    GlStage* glStage_ = nullptr;          // child of this, with the display's pacing
    DisplayFrameLoop* displayLoop_ = nullptr; // child of this, with the display's pacing
    std::unique_ptr<RefreshCounter> refreshCounter_; // with the display's pacing
    // With the display's pacing, the loop's frames and what it is told.
    void startDisplayPacing();
    QShortcut* escape_ = nullptr;         // child of this
    // The view last shown; nothing before start-up.
    std::optional<ViewState> shownView_;
    double shownSetX_ = 0.0;
    double shownSetY_ = 0.0;
    bool closing_ = false;
    QScreen* participantScreen_ = nullptr;
    QScreen* experimenterScreen_ = nullptr;
    SessionProgressWindow* progress_ = nullptr; // child of this, a window of its own
    // Puts the window on `screen`, in its working area.
    void moveToScreen(QScreen* screen);
    // Full screen on the participant's screen, the progress on the other.
    void enterParticipantView();
    void showProgress();
};
