#pragma once
// The main window: the frame's controls filled with the point-of-sale database's
// departments at the old 9 % code and their products, with the operator's ticks.
// Its work is split by concern: the show sequence and tree build, the product list,
// the check marks.
#include "app/StartSequence.h"
#include "catalogue/window/TfmMainFrame.h"

#include "catalogue/runs/DbSession.h"
#include "catalogue/runs/RunEnd.h"

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <memory>
#include <vector>

class QModelIndex;
class QTimer;
class QTreeWidgetItem;
struct TShowData;
struct TShowNode;
class TfmSplash;
class TRunPanel;
class TRunProgress;
class TImageDelegate;
class TProductTable;
class TSelection;

class TfmMain : public TfmMainFrame, public TExitStatusWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // What the window shows and holds, for the program's own checks and its tests.
    QTreeWidget *departmentTree() const { return tv; }
    QTableView *productGrid() const { return lb; }
    QString productsTitle() const;
    TProductTable *productTable() const { return cds; }
    const TSelection &selection() const { return *fSelection; }
    TSelection &selection() { return *fSelection; }
    // The selection's node for a tree node; -1 for none.
    int selectionNode(const QTreeWidgetItem *node) const;
    // The node's mark as its state image shows it: nmTicked or nmUnticked.
    int nodeMark(const QTreeWidgetItem *node) const;
    qint32 siteID() const { return fSiteID; }
    qint32 newVatID() const { return newVID; }
    bool hasThirdLevel() const { return v62Plus; }
    // Where a node's state image is drawn, in the tree's viewport.
    QRect stateImageRect(QTreeWidgetItem *node) const;

    // How the last Proceed ended (exitStatusAfter); 0 when none was made.
    int exitStatus() const override { return fExitStatus; }

    // While the database works for the window (its show sequence, a run): the window then
    // takes no input but Stop and Close.
    bool isWorking() const { return fWorking; }
    TRunPanel *runPanel() const { return fRunPanel; }

protected:
    // The show sequence: connect, resolve the VAT codes, build the tree behind the splash.
    void FormShow() override;
    // The show sequence failed (error empty: the operator aborted it): by default the error
    // goes to the application's handler, which shows it; the window stays, and Proceed
    // refuses with the reason.
    virtual void showFailed(const QString &error);
    // The changeover run (TfmMainProceed.cpp).
    void ProceedClick() override;

    // Handlers, named after their control and event.
    void tvChange(QTreeWidget *sender, QTreeWidgetItem *node);
    void tvClick(const QPoint &viewportPos);
    void lbCellClick(const QModelIndex &cell);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    TDbSession fSession;
    TProductTable *cds = nullptr;
    QList<QPixmap> il;

    qint32 fSiteID = 0;
    qint32 newVID = 0;
    bool v62Plus = false;

private:
    enum class TWork { ShowSequence, Run };

    // The window's time of work: it takes no input but Stop and Close, and the run panel
    // shows how the work goes. A close asked meanwhile waits until the work is over.
    void beginWork(TWork work);
    void endWork();
    void refreshRunPanel();
    // Stop, or Close during the show sequence: the session is asked to break off its call,
    // and its line is cut where the server does not answer that either.
    void stopWork();

    void showLoaded(const TWorkOutcome<TShowData> &outcome);
    void runEnded(const TWorkOutcome<TChangeoverEnd> &outcome);

    void FormCreate();
    void setUpTree();
    void setUpGrid();
    void layOutGridColumns();
    void useButtonFaceForActiveRow();

    // The image of a selection node's mark; nmUnticked for no node (-1).
    int markOf(int selectionNode) const;

    void buildTree(const std::vector<TShowNode> &shown);
    void selectFirstNode();

    // Why Proceed must refuse: the show sequence failed, or there is no 9 % code.
    QString fRefusal;
    std::unique_ptr<TSelection> fSelection;
    TImageDelegate *fStateImages = nullptr;
    bool fAfterDoubleClick = false;
    int fExitStatus = 0;
    bool fWorking = false;
    TWork fWork = TWork::ShowSequence;
    // The operator asked to close the window while it worked.
    bool fCloseAsked = false;
    std::unique_ptr<TfmSplash> fSplash;
    TRunPanel *fRunPanel = nullptr;
    QTimer *fRunPanelTimer = nullptr;
    QElapsedTimer fWorkTime;
    // The run's progress, shared with the session's thread while it runs.
    std::shared_ptr<TRunProgress> fProgress;
};
