#include "ui/TForm1.h"

#include "experiment/DisplayPacedRates.h"
#include "experiment/DisplayPacing.h"
#include "experiment/EvenRate.h"
#include "experiment/FrameRateLabel.h"
#include "ui/DisplayFrameLoop.h"
#include "ui/FrameScheduler.h"
#include "ui/GlStage.h"
#include "ui/RefreshCounter.h"
#include "ui/ParticipantView.h"
#include "ui/ResponseKeyName.h"
#include "ui/SessionProgressWindow.h"
#include "ui/SessionStandingNote.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>

#include <cmath>

namespace {

// The window as designed: outer 463 × 465 at (250, 100); the client area is
// what is left inside the frame.
constexpr int DesignLeft = 250;
constexpr int DesignTop = 100;
constexpr int DesignClientWidth = 455;
constexpr int DesignClientHeight = 431;

QFont windowFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QColor buttonFace()
{
    return QPalette().color(QPalette::Button);
}

template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QSlider* makeSlider(QWidget* parent, const char* name, int left, int top, int width, int height, int min,
                    int max, int position)
{
    auto* slider = place(new QSlider(Qt::Horizontal, parent), name, left, top, width, height);
    slider->setRange(min, max);
    slider->setValue(position);
    slider->setSingleStep(1);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

// The layout's sizes suit a narrower font than the desktop's sans-serif;
// a caption cut short ("Control :" for "Control X") would mislead, so a
// caption that needs more room gets it, to the right.
template <typename Widget>
Widget* widenToCaption(Widget* widget)
{
    if (widget->sizeHint().width() > widget->width())
        widget->resize(widget->sizeHint().width(), widget->height());
    return widget;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                        const char* caption)
{
    return place(new QCheckBox(QString::fromLatin1(caption), parent), name, left, top, width, height);
}

QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const char* caption)
{
    return place(new QLabel(QString::fromLatin1(caption), parent), name, left, top, width, height);
}

QPushButton* makeButton(QWidget* parent, const char* name, int left, int top, const char* caption)
{
    auto* button = place(new QPushButton(QString::fromLatin1(caption), parent), name, left, top, 75, 25);
    // Moves over a button are not moves over the stage.
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

} // namespace

TForm1::TForm1(Dialogs* dialogs, SessionSettings session, QWidget* parent)
    : QWidget(parent),
      canvas_(QSize(DesignClientWidth, DesignClientHeight), buttonFace(), windowFont()),
      fileDialogs_(this),
      experiment_(canvas_, clock_, dialogs ? *dialogs : static_cast<Dialogs&>(fileDialogs_), *this,
                  std::move(session)),
      pacer_(experiment_.State())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(windowFont());
    move(DesignLeft, DesignTop);
    resize(DesignClientWidth, DesignClientHeight);
    setMouseTracking(true);
    // Everything on the stage comes from the canvas's picture.
    setAttribute(Qt::WA_OpaquePaintEvent);

    const FrameWait wait = experiment_.Session().Pacing == "spin" ? FrameWait::Spin : FrameWait::Hybrid;
    scheduler_ = new FrameScheduler(pacer_, clock_, [this] { IdleTick(); }, wait, this);
    if (experiment_.Session().Pacing == DisplayPacingName)
        startDisplayPacing();

    createControls();
    setTabOrder();
    connectHandlers();
    InitNecker();
    // Measuring a caption loads the fonts, the slowest step of creating the
    // window: done after InitNecker, it overlaps the first frame period
    // instead of delaying the frame that shows the cube.
    fitCaptions();
    // The display shows only even rates evenly: the slider starts on one.
    if (displayLoop_)
        TrackBar1Change();
    setWindowState(windowState() | Qt::WindowMaximized);
}

TForm1::~TForm1() = default;

void TForm1::startDisplayPacing()
{
    glStage_ = new GlStage(canvas_, this);
    glStage_->setGeometry(rect());
    // A frame's picture reaches the display with its buffer swap, whose time
    // is kept; a round trip after the frame's work would come before it.
    timeShown_ = false;
    DisplayFrameLoop::Hooks hooks;
    hooks.RefreshesPerFrame = [this] {
        const std::optional<double> refresh = stageFacts().RefreshRate;
        return refresh ? RefreshesPerFrameAt(experiment_.State().FrameRate, *refresh) : 1;
    };
    hooks.RefreshPeriod = [this] {
        const std::optional<double> refresh = stageFacts().RefreshRate;
        return refresh ? RefreshPeriod(*refresh, clock_.Frequency()) : clock_.Frequency() / 60;
    };
    hooks.FrameWork = [this](int64_t start) {
        pacer_.StartFrame(start);
        IdleTick();
    };
    refreshCounter_ = std::make_unique<RefreshCounter>(*glStage_);
    hooks.RefreshCounter = [this] { return refreshCounter_->Read(); };
    hooks.FrameShown = [this](int64_t time, int64_t missed, std::optional<int64_t> counter) {
        experiment_.FrameOnDisplay(time, missed, counter);
    };
    displayLoop_ = new DisplayFrameLoop(*glStage_, clock_, std::move(hooks), this);
}

void TForm1::createControls()
{
    Panel1 = place(new QFrame(this), "Panel1", 16, 40, 225, 321);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setAttribute(Qt::WA_NoMousePropagation);

    TrackBar1 = makeSlider(Panel1, "TrackBar1", 3, 8, 158, 25, 150, 600, 450);
    Label1 = makeLabel(Panel1, "Label1", 32, 32, 55, 13, "Frame Rate");
    // The caption grows once the rate is filled in.
    Label1->setMinimumWidth(55);
    Label1->resize(150, 13);
    UnevenRate = makeLabel(Panel1, "UnevenRate", 32, 46, 190, 13, "");
    UnevenRate->hide();
    Label2 = makeLabel(Panel1, "Label2", 32, 64, 79, 13, "SELECT PLOTS");
    CheckBox1 = makeCheckBox(Panel1, "CheckBox1", 24, 88, 120, 17, "Horiz Angle (X)");
    CheckBox2 = makeCheckBox(Panel1, "CheckBox2", 24, 104, 120, 17, "Vertical Angle (Y)");
    CheckBox3 = makeCheckBox(Panel1, "CheckBox3", 24, 120, 120, 17, "Horiz Disturbance");
    CheckBox4 = makeCheckBox(Panel1, "CheckBox4", 24, 136, 120, 17, "Vertical Disturbance");
    CheckBox5 = makeCheckBox(Panel1, "CheckBox5", 24, 152, 120, 17, "Horizontal Mouse");
    CheckBox6 = makeCheckBox(Panel1, "CheckBox6", 24, 168, 120, 17, "Vertical Mouse");
    Label3 = makeLabel(Panel1, "Label3", 144, 200, 26, 13, "Set X");
    CheckBox7 = makeCheckBox(Panel1, "CheckBox7", 8, 208, 65, 17, "Control X");
    TrackBar2 = makeSlider(Panel1, "TrackBar2", 96, 216, 121, 25, -157, 157, 0);
    SetDisturbX = makeCheckBox(Panel1, "SetDisturbX", 8, 224, 65, 17, "Disturb X");
    Label4 = makeLabel(Panel1, "Label4", 144, 272, 26, 13, "Set Y");
    CheckBox8 = makeCheckBox(Panel1, "CheckBox8", 8, 280, 73, 17, "Control Y");
    TrackBar3 = makeSlider(Panel1, "TrackBar3", 96, 288, 121, 25, -157, 157, 0);
    SetDisturbY = makeCheckBox(Panel1, "SetDisturbY", 8, 296, 81, 17, "Disturb Y");

    ViewData = makeButton(this, "ViewData", 8, 0, "View Data");
    DataSave = makeButton(this, "DataSave", 96, 0, "Save Data");
    StopView = makeButton(this, "StopView", 184, 0, "Stop View");
    StopRun = makeButton(this, "StopRun", 352, 0, "Stop Run");
    // Only a click ends a run: a stray Space or Return from the participant
    // must not reach the button through the keyboard focus.
    StopRun->setFocusPolicy(Qt::NoFocus);
    StartRun = makeButton(this, "StartRun", 352, 288, "Start Run");

    // Shown with the panel once a run has ended.
    RunReportLabel = makeLabel(this, "RunReportLabel", 16, 368, 430, 13, "");
    RunReportLabel->hide();

    SetXAngle = makeLabel(Panel1, "SetXAngle", 174, 200, 48, 13, "");
    SetYAngle = makeLabel(Panel1, "SetYAngle", 174, 272, 48, 13, "");
    showSetAngles();

    Participant = new ParticipantView(this);
    StandingNote = new SessionStandingNote(this);
    Participant->SetPhotodiode(experiment_.Session().Photodiode);
    // Escape is the experimenter's, whichever widget has the focus; it does
    // something only in the participant's view.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
}

void TForm1::fitCaptions()
{
    // The labels left out are sized by their own rules as their text changes.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8,
                           SetDisturbX, SetDisturbY})
        widenToCaption(box);
    for (QLabel* label : {Label2, Label3, Label4})
        widenToCaption(label);
}

void TForm1::setTabOrder()
{
    const QWidget* chain[] = {
        TrackBar1, CheckBox1, CheckBox2, CheckBox3,   CheckBox4,   CheckBox5, CheckBox6,
        CheckBox7, CheckBox8, TrackBar2, TrackBar3,   SetDisturbX, SetDisturbY,
        DataSave,  ViewData,  StartRun,  StopView,    StopRun,
    };
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(chain[i]), const_cast<QWidget*>(chain[i + 1]));
}

void TForm1::connectHandlers()
{
    // A slider's handler runs on every scroll notification, even one that
    // leaves the position as it was (pushing against an end).
    const auto onSlider = [this](QSlider* slider, void (TForm1::*handler)()) {
        connect(slider, &QSlider::valueChanged, this, handler);
        connect(slider, &QSlider::actionTriggered, this, handler);
    };
    onSlider(TrackBar1, &TForm1::TrackBar1Change);
    onSlider(TrackBar2, &TForm1::TrackBar2Change);
    onSlider(TrackBar3, &TForm1::TrackBar3Change);

    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        connect(box, &QCheckBox::clicked, this, &TForm1::SetPlot);
    connect(CheckBox7, &QCheckBox::clicked, this, &TForm1::CheckBox7Click);
    connect(CheckBox8, &QCheckBox::clicked, this, &TForm1::CheckBox8Click);
    connect(SetDisturbX, &QCheckBox::clicked, this, &TForm1::SetDisturbXClick);
    connect(SetDisturbY, &QCheckBox::clicked, this, &TForm1::SetDisturbYClick);

    connect(StartRun, &QPushButton::clicked, this, &TForm1::StartRunClick);
    connect(StopRun, &QPushButton::clicked, this, &TForm1::StopRunClick);
    connect(ViewData, &QPushButton::clicked, this, &TForm1::ViewDataClick);
    connect(StopView, &QPushButton::clicked, this, &TForm1::StopViewClick);
    connect(DataSave, &QPushButton::clicked, this, &TForm1::DataSaveClick);

    connect(Participant, &ParticipantView::startMarkClicked, this, &TForm1::StartMarkClick);
    connect(Participant, &ParticipantView::closingClicked, this, &TForm1::ClosingScreenClick);
    connect(Participant, &ParticipantView::ratingPointClicked, this,
            [this](int value) { experiment_.RatingPointClick(value); });
    connect(Participant, &ParticipantView::ratingContinueClicked, this,
            [this] { experiment_.RatingContinueClick(); });
    connect(escape_, &QShortcut::activated, this, &TForm1::EscapePress);
}

void TForm1::InitNecker()
{
    experiment_.InitNecker();
    pacer_.StartFrame(clock_.Now());
    // The window's own start-up jobs: the frame loop, where the file dialogs
    // open, and Stop Run (hidden by the start-up screen) placed at the top,
    // centred on the width the window has before it is first shown (it is
    // not moved again).
    if (displayLoop_)
        displayLoop_->Start();
    else
        scheduler_->Start();
    fileDialogs_.SetStartDirectory(QDir::currentPath());
    StopRun->move(width() / 2 - StopRun->width() / 2, 0);
}

void TForm1::IdleTick()
{
    // The frame that ends a run saves it: the last run frame's answer, due
    // well within a frame, is waited for (briefly) only then.
    if (experiment_.RunEnding())
        shownProbe_.Settle(clock_.Frequency() / 20);
    takeShownTimes();
    experiment_.RunFrameWork(pacer_.LastTick());
    showDrawing(true);
    // Before anything else goes to the window system, so that the answer
    // waits for this frame's picture alone.
    if (const std::optional<ShownFrame> frame = timeShown_ ? experiment_.FrameToShow() : std::nullopt) {
        shownProbe_.Send(frame->Ticket());
        takeShownTimes();
    }
    showSetAngles();
    showProgress();
}

void TForm1::takeShownTimes()
{
    shownProbe_.Take([this](uint64_t ticket, std::optional<int64_t> at) {
        if (at)
            experiment_.FrameShown(ShownFrame::OfTicket(ticket), *at);
    });
}

void TForm1::PlaceOnScreens(QScreen* participant, QScreen* experimenter)
{
    participantScreen_ = participant;
    experimenterScreen_ = experimenter;
    // A protocol's first screen is already up from start-up.
    if (shownView_ && IsParticipantView(shownView_->Shown))
        enterParticipantView();
    else
        moveToScreen(participant);
}

void TForm1::enterParticipantView()
{
    if (participantScreen_) {
        setScreen(participantScreen_);
        setGeometry(participantScreen_->geometry());
    }
    setWindowState(windowState() | Qt::WindowFullScreen);
    if (experimenterScreen_ && !progress_) {
        progress_ = new SessionProgressWindow(this);
        progress_->setScreen(experimenterScreen_);
        progress_->move(experimenterScreen_->availableGeometry().topLeft() + QPoint(40, 40));
    }
    if (progress_) {
        progress_->show();
        showProgress();
    }
}

void TForm1::moveToScreen(QScreen* screen)
{
    if (!screen || screen == this->screen())
        return;
    const bool maximized = windowState() & Qt::WindowMaximized;
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    setScreen(screen);
    move(screen->availableGeometry().topLeft() + QPoint(DesignLeft, DesignTop));
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::showProgress()
{
    if (!progress_ || !progress_->isVisible())
        return;
    if (const std::optional<SessionProgress> progress = experiment_.Progress())
        progress_->ShowProgress(SessionProgressText(*progress));
}

void TForm1::ShowSessionStanding(const std::string& text)
{
    StandingNote->ShowStanding(text);
    StandingNote->ShowWithPanel(Panel1->isVisibleTo(this));
}

void TForm1::ShowRunReport(const RunReport& report, const RunSaveOutcome& outcome)
{
    RunReportLabel->setText(
        QString::fromStdString(RunReportText(report, QLocale().decimalPoint().toStdString(), outcome)));
    // One line, as long as its text.
    RunReportLabel->resize(RunReportLabel->sizeHint());
    RunReportLabel->setVisible(Panel1->isVisibleTo(this));
}

void TForm1::ShowRecoveredRuns(const std::string& line)
{
    RunReportLabel->setText(QString::fromStdString(line));
    RunReportLabel->resize(RunReportLabel->sizeHint());
    RunReportLabel->setVisible(!line.empty() && Panel1->isVisibleTo(this));
}

void TForm1::showDrawing(bool now)
{
    const QRegion changed = canvas_.TakeDirtyRegion();
    if (changed.isEmpty())
        return;
    // The display's loop swaps the stage anyway.
    if (glStage_) {
        glStage_->Changed(changed);
        return;
    }
    if (now)
        repaint(changed);
    else
        update(changed);
}

// Handlers: each sets state and switches RunState; the next frame does the work.

void TForm1::TrackBar1Change()
{
    if (const std::optional<double> refresh = stageFacts().RefreshRate; displayLoop_ && refresh) {
        const std::optional<int32_t> even =
            EvenRateToward(experiment_.State().FrameRate, TrackBar1->sliderPosition(), *refresh);
        // The slider's move to the even rate comes back here.
        if (even && *even != TrackBar1->sliderPosition()) {
            TrackBar1->setSliderPosition(*even);
            return;
        }
    }
    experiment_.TrackBar1Change(TrackBar1->sliderPosition());
}

void TForm1::TrackBar2Change()
{
    experiment_.TrackBar2Change(TrackBar2->sliderPosition());
    showSetAngles();
}

void TForm1::TrackBar3Change()
{
    experiment_.TrackBar3Change(TrackBar3->sliderPosition());
    showSetAngles();
}

void TForm1::SetPlot()
{
    TPlotSet checked;
    const QCheckBox* boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    for (int k = 1; k <= SeriesCount; ++k)
        checked.set(k, boxes[k - 1]->isChecked());
    experiment_.SetPlot(checked);
}

void TForm1::CheckBox7Click()
{
    experiment_.CheckBox7Click(CheckBox7->isChecked());
}

void TForm1::CheckBox8Click()
{
    experiment_.CheckBox8Click(CheckBox8->isChecked());
}

void TForm1::SetDisturbXClick()
{
    experiment_.SetDisturbXClick(SetDisturbX->isChecked());
}

void TForm1::SetDisturbYClick()
{
    experiment_.SetDisturbYClick(SetDisturbY->isChecked());
}

void TForm1::pointerToStageCentre()
{
    const QPoint centre(canvas_.ClientWidth() / 2, canvas_.ClientHeight() / 2);
    QCursor::setPos(mapToGlobal(centre));
    // The first samples should hold the pointer's real angle, not whatever
    // was left from the last move over the stage.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (rect().contains(pointer))
        experiment_.mousexy(pointer.x(), pointer.y(), frameGeometry().width());
}

void TForm1::showRateEvenness(int32_t frameRate, const std::string& separator)
{
    const std::optional<double> refresh = stageFacts().RefreshRate;
    const bool uneven = refresh && frameRate > 0 && !RateOn(frameRate, *refresh).Even;
    UnevenRate->setText(uneven ? QString::fromStdString(UnevenRateMark(*refresh, separator)) : QString());
    UnevenRate->setVisible(uneven);
}

StageFacts TForm1::stageFacts() const
{
    StageFacts stage;
    stage.OuterWidth = frameGeometry().width();
    if (const QScreen* display = screen(); display && display->refreshRate() > 0)
        stage.RefreshRate = display->refreshRate();
    if (timeShown_)
        stage.ShownMethod = shownProbe_.Method();
    return stage;
}

void TForm1::StartRunClick()
{
    pointerToStageCentre();
    experiment_.StartRunClick(stageFacts());
    // The buttons just hidden may keep the keyboard focus, and a key would
    // still press them: during a run the keys go to the stage, which ignores them.
    setFocus(Qt::OtherFocusReason);
    showDrawing(false);
}

void TForm1::StopRunClick()
{
    experiment_.StopRunClick();
}

void TForm1::ViewDataClick()
{
    experiment_.ViewDataClick();
    showDrawing(false);
}

void TForm1::StopViewClick()
{
    experiment_.StopViewClick();
    showDrawing(false);
}

void TForm1::DataSaveClick()
{
    experiment_.DataSaveClick();
}

void TForm1::StartMarkClick()
{
    pointerToStageCentre();
    experiment_.StartMarkClick(stageFacts());
    setFocus(Qt::OtherFocusReason);
    showDrawing(false);
}

void TForm1::ClosingScreenClick()
{
    experiment_.ClosingScreenClick();
}

void TForm1::EscapePress()
{
    experiment_.EscapePress();
    showDrawing(false);
}

void TForm1::CloseProgram()
{
    // After the click that asked for it has been handled.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::showSetAngles()
{
    const AxisSettings& axes = experiment_.State().Axes;
    if (axes.SetX == shownSetX_ && axes.SetY == shownSetY_ && !SetXAngle->text().isEmpty())
        return;
    shownSetX_ = axes.SetX;
    shownSetY_ = axes.SetY;
    const QLocale locale;
    SetXAngle->setText(locale.toString(axes.SetX, 'f', 2) + QStringLiteral(" rad"));
    SetYAngle->setText(locale.toString(axes.SetY, 'f', 2) + QStringLiteral(" rad"));
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A plain copy: the picture is opaque, and blending it would hand small
    // rectangles to Qt's worker threads at a cost of their own.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& image = canvas_.Image();
    for (const QRect& rect : event->region())
        painter.drawImage(rect, image, rect);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    canvas_.Resize(size());
    Participant->setGeometry(rect());
    if (glStage_)
        glStage_->setGeometry(rect());
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    experiment_.mousexy(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())),
                        frameGeometry().width());
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // A key held down repeats; the participant pressed it once.
    if (event->isAutoRepeat())
        return;
    if (const std::optional<std::string> key = ResponseKeyName(event->key()))
        experiment_.KeyPress(*key, event->timestamp());
    QWidget::keyPressEvent(event);
}

void TForm1::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    if (const std::optional<std::string> key = ResponseKeyName(event->key()))
        experiment_.KeyRelease(*key, event->timestamp());
    QWidget::keyReleaseEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A second close while the first still asks about an unsaved run waits
    // for that answer: the question is brought to the front instead.
    if (closing_) {
        event->ignore();
        if (QWidget* question = QApplication::activeModalWidget()) {
            question->raise();
            question->activateWindow();
        }
        return;
    }
    // A run under way is ended and saved first; if that save fails the window
    // stays open, so that the run can still be saved with Save Data.
    closing_ = true;
    // The run's last frames' answers, so that it is saved with their times.
    shownProbe_.Settle(clock_.Frequency() / 20);
    takeShownTimes();
    const bool closes = experiment_.CloseRequested();
    closing_ = false;
    if (!closes) {
        event->ignore();
        return;
    }
    scheduler_->Stop();
    if (displayLoop_)
        displayLoop_->Stop();
    QWidget::closeEvent(event);
}

void TForm1::ShowView(const ViewState& view)
{
    if (!shownView_ || view.FrameRate != shownView_->FrameRate) {
        const std::string separator = QLocale().decimalPoint().toStdString();
        Label1->setText(QString::fromStdString(FrameRateLabel(view.FrameRate, separator)));
        showRateEvenness(view.FrameRate, separator);
    }
    if (!shownView_ || view.Shown != shownView_->Shown || view.Participant != shownView_->Participant)
        showScreen(view, shownView_ ? shownView_->Shown : Screen::StartUp);
    shownView_ = view;
}

void TForm1::showScreen(const ViewState& view, Screen before)
{
    const Screen screen = view.Shown;
    const bool panel = screen == Screen::StartUp || screen == Screen::Panel;
    Panel1->setVisible(panel);
    StartRun->setVisible(panel);
    DataSave->setVisible(panel);
    ViewData->setVisible(panel);
    // Until the first frame every button of the layout is there but Stop Run.
    StopView->setVisible(screen == Screen::StartUp || screen == Screen::Plot);
    StopRun->setVisible(screen == Screen::Running);
    // The run report belongs to the panel.
    RunReportLabel->setVisible(panel && !RunReportLabel->text().isEmpty());
    StandingNote->ShowWithPanel(panel);

    switch (screen) {
    case Screen::ParticipantScreen:
        if (!IsParticipantView(before))
            enterParticipantView();
        unsetCursor();
        escape_->setEnabled(true);
        Participant->setGeometry(rect());
        Participant->ShowScreen(view.Participant);
        break;
    case Screen::ParticipantRun:
        Participant->hide();
        setCursor(Qt::BlankCursor);
        break;
    case Screen::StartUp:
    case Screen::Panel:
    case Screen::Running:
    case Screen::Plot:
    case Screen::Stage:
        // Back to the experimenter's window from the participant's view.
        if (IsParticipantView(before)) {
            Participant->hide();
            unsetCursor();
            escape_->setEnabled(false);
            setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
            if (progress_)
                progress_->hide();
            moveToScreen(experimenterScreen_);
        }
        break;
    }
}
