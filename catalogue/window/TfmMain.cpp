#include "catalogue/window/TfmMain.h"

#include "catalogue/core/ProductTable.h"
#include "catalogue/core/Selection.h"
#include "catalogue/window/DepartmentNodes.h"
#include "catalogue/window/ImageDelegate.h"
#include "catalogue/window/RunPanel.h"
#include "catalogue/window/StateImages.h"
#include "dialogs/AdvDialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
constexpr int kRunPanelRefreshMs = 200;
// How long Stop waits for the server to break off its call before it cuts the line.
constexpr int kCutLineAfterStopMs = 5000;
} // namespace

TfmMain::TfmMain(QWidget *parent) : TfmMainFrame(parent)
{
    FormCreate();
}

// The selection goes with the window.
TfmMain::~TfmMain() = default;

void TfmMain::FormCreate()
{
    fSelection = std::make_unique<TSelection>();
    // Whatever changes a mark or a tick, the tree and the product list show it at once.
    fSelection->setOnChange([this] {
        tv->viewport()->update();
        cds->ticksChanged();
    });
    il = makeStateImages();
    setUpTree();
    setUpGrid();
    fRunPanel = new TRunPanel(pnButtonBar);
    fRunPanel->hide();
    // Ahead of the bar's stretch, and taking all of its room.
    static_cast<QBoxLayout *>(pnButtonBar->layout())->insertWidget(0, fRunPanel, 1000);
    connect(fRunPanel, &TRunPanel::stopClicked, this, &TfmMain::stopWork);
    fRunPanelTimer = new QTimer(this);
    fRunPanelTimer->setInterval(kRunPanelRefreshMs);
    connect(fRunPanelTimer, &QTimer::timeout, this, &TfmMain::refreshRunPanel);
}

namespace {

// A close carried out while a dialog is up (the error box of work that failed) would end
// the dialog's loop with the program's, before the operator could read it.
void closeOnceNoDialogIsUp(QWidget *window)
{
    QTimer::singleShot(0, window, [window] {
        if (QApplication::activeModalWidget())
            QTimer::singleShot(100, window, [window] { closeOnceNoDialogIsUp(window); });
        else
            window->close();
    });
}

} // namespace

void TfmMain::beginWork(TWork work)
{
    fWorking = true;
    fWork = work;
    // Input meant for the window while it works is dropped, never taken late.
    pnContent->setEnabled(false);
    btnProceed->setEnabled(false);
    if (work == TWork::ShowSequence)
        fProgress = std::make_shared<TRunProgress>();
    fProgress->setStep(work == TWork::ShowSequence ? QStringLiteral("Reading the database")
                                                   : QStringLiteral("Checking before the changeover"),
                       work == TWork::Run);
    fRunPanel->stopButton()->setVisible(work == TWork::Run);
    fWorkTime.start();
    refreshRunPanel();
    fRunPanel->show();
    fRunPanelTimer->start();
}

void TfmMain::endWork()
{
    fRunPanelTimer->stop();
    fRunPanel->hide();
    pnContent->setEnabled(true);
    btnProceed->setEnabled(true);
    fWorking = false;
    // From the event loop: a window closed from within the work's own outcome would be
    // closed before its caller is done with it.
    if (fCloseAsked)
        closeOnceNoDialogIsUp(this);
}

void TfmMain::refreshRunPanel()
{
    fRunPanel->showState(fProgress->state(), fWorkTime.elapsed() / 1000, fSession.callWaitingMs() / 1000);
}

void TfmMain::stopWork()
{
    if (fWork == TWork::Run && !fProgress->askStop()) {
        refreshRunPanel();
        return;
    }
    fSession.stopCall();
    // A server that cannot be reached does not hear the request either: its line is cut,
    // which the run takes as a lost line (rolled back, the trigger switched on anew).
    QTimer::singleShot(kCutLineAfterStopMs, this, [this] {
        if (fWorking && fSession.callWaitingMs() >= kCutLineAfterStopMs)
            fSession.cutLine();
    });
    refreshRunPanel();
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Closing under work would free what it works on; the close comes when it is over.
    if (!fWorking) {
        TfmMainFrame::closeEvent(event);
        return;
    }
    event->ignore();
    if (fCloseAsked)
        return;
    if (fWork == TWork::ShowSequence) {
        fCloseAsked = true;
        stopWork();
        return;
    }
    // A step that cannot stop says so in the run panel; the close comes after the run.
    if (!fProgress->state().stoppable) {
        fCloseAsked = true;
        return;
    }
    if (QuestionDlg(QStringLiteral("The changeover is still running.\r\n\r\nStop it and close the program? "
                                   "Stopped before its changes are saved, it changes nothing."))
        != mrYes)
        return;
    fCloseAsked = true;
    stopWork();
}

void TfmMain::setUpTree()
{
    fStateImages = new TImageDelegate(
        il, [this](const QModelIndex &index) { return markOf(fSelection->nodeOf(nodeLevel(index), nodeId(index))); },
        TImageDelegate::BeforeText, tv);
    tv->setItemDelegate(fStateImages);
    tv->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { tvChange(tv, current); });
    tv->viewport()->installEventFilter(this);
}

QString TfmMain::productsTitle() const
{
    return pn02->text();
}

QRect TfmMain::stateImageRect(QTreeWidgetItem *node) const
{
    return fStateImages->imageRect(tv->visualItemRect(node));
}

int TfmMain::selectionNode(const QTreeWidgetItem *node) const
{
    return node ? fSelection->nodeOf(nodeLevel(node), nodeId(node)) : -1;
}

int TfmMain::nodeMark(const QTreeWidgetItem *node) const
{
    return markOf(selectionNode(node));
}

int TfmMain::markOf(int selectionNode) const
{
    return selectionNode >= 0 && fSelection->isMarked(selectionNode) ? nmTicked : nmUnticked;
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tv->viewport()) {
        // A double click is one click, as the tree control reports it: the release
        // that ends it must not flip the mark back.
        if (event->type() == QEvent::MouseButtonDblClick) {
            fAfterDoubleClick = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const bool secondOfDouble = fAfterDoubleClick;
            fAfterDoubleClick = false;
            if (mouse->button() == Qt::LeftButton && !secondOfDouble)
                tvClick(mouse->position().toPoint());
        }
    }
    return TfmMainFrame::eventFilter(watched, event);
}
