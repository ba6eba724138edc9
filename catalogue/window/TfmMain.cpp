#include "catalogue/window/TfmMain.h"

#include "catalogue/core/ProductTable.h"
#include "catalogue/core/Selection.h"
#include "catalogue/window/DepartmentNodes.h"
#include "catalogue/window/ImageDelegate.h"
#include "catalogue/window/StateImages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

TfmMain::TfmMain(QWidget *parent) : TfmMainFrame(parent)
{
    FormCreate();
}

// The selection goes with the window.
TfmMain::~TfmMain() = default;

void TfmMain::FormCreate()
{
    fSelection = std::make_unique<TSelection>();
    il = makeStateImages();
    setUpTree();
    setUpGrid();
    // Close is the one button of the disabled window that is still heard (as a request).
    btnClose->installEventFilter(this);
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

TfmMain::TWorking::TWorking(TfmMain &window) : fWindow(window), fFocus(window.focusWidget())
{
    fWindow.fWorking = true;
    fWindow.setEnabled(false);
}

TfmMain::TWorking::~TWorking()
{
    // Queued input reaches the window while it is still disabled, and is dropped there;
    // a close among it is noted.
    QCoreApplication::processEvents();
    fWindow.setEnabled(true);
    fWindow.fWorking = false;
    if (fFocus && fFocus->isVisible())
        fFocus->setFocus();
    // From the event loop: the show sequence runs before it starts, and a window closed
    // before then would leave it running with no window.
    if (fWindow.fCloseAsked)
        closeOnceNoDialogIsUp(&fWindow);
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Closing under a run would free what it works on, and a window closed while the run
    // still shows its dialogs leaves the program running with no window.
    if (fWorking) {
        fCloseAsked = true;
        event->ignore();
        return;
    }
    TfmMainFrame::closeEvent(event);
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
    if (watched == btnClose && fWorking && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && btnClose->rect().contains(mouse->position().toPoint()))
            fCloseAsked = true;
    }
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
