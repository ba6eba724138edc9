#pragma once
// The panel in the main window's button bar while the database works: the step, the rows
// done where they are known, the time gone, a word when the server has been silent long
// on one step while its line is up, and Stop. What it shows comes from a run's progress and
// the session's call; it has no logic of its own beyond the wording.
#include "catalogue/core/RunProgress.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Seconds a call may wait for the server before the panel says that the server works on it.
constexpr int kServerWorkingNoticeSeconds = 20;

// The panel's lines for a run's state, the time it has run and the call's wait, in seconds.
struct TRunPanelText
{
    QString step;
    QString detail;
    QString server; // empty while the server answers
};
TRunPanelText runPanelText(const TRunProgress::TState &state, qint64 elapsedSeconds, qint64 callWaitingSeconds);

class TRunPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TRunPanel(QWidget *parent = nullptr);

    void showState(const TRunProgress::TState &state, qint64 elapsedSeconds, qint64 callWaitingSeconds);
    QPushButton *stopButton() const { return fStop; }

signals:
    void stopClicked();

private:
    QLabel *fStep;
    QLabel *fDetail;
    QLabel *fServer;
    QPushButton *fStop;
};
