/*
 * Turns a run's progress state and two waiting times into the panel's three lines of text, and
 * lays the panel out with Stop on the left, the step and its figures on one line, and the server
 * notice wrapped beneath. showState applies runPanelText's wording to the labels on each call. It
 * enables Stop only while the step can be stopped and no stop has been asked yet.
 */
#include "catalogue/window/RunPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString secondsText(qint64 seconds)
{
    // Under a minute it gives plain seconds, otherwise minutes and two-digit seconds: 65 gives "1
    // min 05 s".
    return seconds < 60 ? QStringLiteral("%1 s").arg(seconds)
                        : QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QLabel *line(QWidget *parent, const char *name, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The ignored width lets the label shrink below its text, so a long step or detail never
    // widens the bar.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont font = label->font();
    font.setBold(bold);
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace

TRunPanelText runPanelText(const TRunProgress::TState &state, qint64 elapsedSeconds, qint64 callWaitingSeconds)
{
    TRunPanelText text;
    text.step = state.stopAsked && state.stoppable ? QStringLiteral("Stopping: ") + state.step : state.step;
    const QLocale locale(QLocale::English);
    // qMin keeps a count that ran past its total from showing more than all, so 1200 done of 1000
    // shows "1,000 of 1,000". With no total known, only the time shows.
    text.detail = state.rowsAll > 0 ? QStringLiteral("%1 of %2 rows · %3")
                                          .arg(locale.toString(qMin(state.rowsDone, state.rowsAll)),
                                               locale.toString(state.rowsAll), secondsText(elapsedSeconds))
                                    : secondsText(elapsedSeconds);
    if (!state.stoppable)
        text.detail += QStringLiteral(" · this step cannot be stopped");
    // At 20 seconds or more of waiting on one call the server line is filled in; below that it
    // stays empty, and showState hides it.
    if (callWaitingSeconds >= kServerWorkingNoticeSeconds)
        text.server = QStringLiteral("The server has been working on this step for %1; the line to it is up.")
                          .arg(secondsText(callWaitingSeconds));
    return text;
}

TRunPanel::TRunPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnRun"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 10, 0);
    row->setSpacing(12);
    // Stop first, where it stays however long the step's text.
    fStop = new QPushButton(QStringLiteral("Stop"), this);
    fStop->setObjectName(QStringLiteral("btnStop"));
    fStop->setFixedSize(100, 45);
    fStop->setCursor(Qt::PointingHandCursor);
    row->addWidget(fStop);
    // The step and its figures on one line, the server's silence wrapped below: three
    // lines fit the button bar.
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    auto *stepLine = new QHBoxLayout;
    stepLine->setSpacing(10);
    fStep = line(this, "lbRunStep", true);
    fDetail = line(this, "lbRunDetail", false);
    fServer = line(this, "lbRunServer", false);
    fServer->setWordWrap(true);
    fServer->hide();
    // The step is short and always whole; the rest takes what room is left.
    fStep->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    stepLine->addWidget(fStep);
    stepLine->addWidget(fDetail, 1);
    lines->addStretch(1);
    lines->addLayout(stepLine);
    lines->addWidget(fServer);
    lines->addStretch(1);
    row->addLayout(lines, 1);
    // The panel takes the bar's free room and never pushes its buttons aside.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(fStop, &QPushButton::clicked, this, &TRunPanel::stopClicked);
}

void TRunPanel::showState(const TRunProgress::TState &state, qint64 elapsedSeconds, qint64 callWaitingSeconds)
{
    const TRunPanelText text = runPanelText(state, elapsedSeconds, callWaitingSeconds);
    fStep->setText(text.step);
    fDetail->setText(text.detail);
    fServer->setText(text.server);
    fServer->setVisible(!text.server.isEmpty());
    // Once a stop is asked the button greys out, so a second click cannot repeat the request.
    fStop->setEnabled(state.stoppable && !state.stopAsked);
}
