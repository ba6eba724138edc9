// The show sequence: connection, the department trigger's check, VAT codes, the entry
// lines, the tree and the selection's seed, all behind the splash window; then what the
// operator must know when nothing can be changed.
#include "catalogue/window/TfmMain.h"

#include "catalogue/core/Selection.h"
#include "catalogue/data/NeededColumns.h"
#include "catalogue/data/ShowData.h"
#include "catalogue/runs/TriggerRecovery.h"
#include "catalogue/window/DepartmentNodes.h"
#include "dialogs/AdvDialogs.h"
#include "dialogs/TfmSplash.h"
#include "util/Errors.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Ends the reading transaction, so that none stays open while the operator works and
// the changeover can start its own. A failed sequence rolls back quietly: its own
// error is the one to report.
void endReading(TDbConnection &conx, bool succeeded)
{
    if (!conx.isOpen() || !conx.inTransaction())
        return;
    if (succeeded) {
        conx.commit();
        return;
    }
    try {
        conx.rollback();
    } catch (const std::exception &) {
    }
}

// On the session's thread: everything the window shows.
TShowData readDatabase(TDbSession &session)
{
    TDbConnection &conx = session.connection();
    TDbStatement &q1 = session.statement();
    try {
        session.openLastUsedDatabase();
        // Every table is checked before anything is written: the trigger, or the new code.
        const bool thirdLevel = checkNeededColumns(q1);
        offerToSwitchDepartmentTriggerOn(conx, q1);
        TShowData data = readShowData(q1, resolveVatCodes(conx, q1, thirdLevel));
        endReading(conx, true);
        return data;
    } catch (...) {
        endReading(conx, false);
        throw;
    }
}

} // namespace

void TfmMain::FormShow()
{
    useButtonFaceForActiveRow();
    fSplash = std::make_unique<TfmSplash>();
    fSplash->show();
    beginWork(TWork::ShowSequence);
    fSession.run(
        this, [session = &fSession] { return readDatabase(*session); },
        [this](const TWorkOutcome<TShowData> &outcome) { showLoaded(outcome); });
}

void TfmMain::showLoaded(const TWorkOutcome<TShowData> &outcome)
{
    fSplash.reset();
    raise();
    activateWindow();
    bool failed = true;
    QString error;
    try {
        const TShowData data = outcome.get();
        fSiteID = data.codes.siteID;
        newVID = data.codes.newVID;
        v62Plus = data.codes.v62Plus;
        if (!data.codes.hasOldCode())
            fRefusal = kNoOldCodeText;
        tv->clear();
        buildTree(data.nodes);
        fSelection->clear();
        seedSelection(*fSelection, data.nodes);
        selectFirstNode();
        failed = false;
    } catch (const EAbort &) {
        fRefusal = QStringLiteral("Nothing can be changed: the program was stopped while it read the database.");
    } catch (const std::exception &e) {
        error = errorText(e);
        fRefusal = QStringLiteral("Nothing can be changed: the database could not be read when the program "
                                  "started.\r\n\r\n")
            + error;
    }
    if (!failed && !fRefusal.isEmpty())
        InformationDlg(fRefusal);
    endWork();
    // A close asked meanwhile was the operator's answer already.
    if (failed && !fCloseAsked)
        showFailed(error);
}

void TfmMain::showFailed(const QString &error)
{
    // To the application's handler, as any error of an event handler: it shows it, and the
    // window stays with nothing to change (Proceed tells why).
    if (!error.isEmpty())
        throw EPosError(error);
}

void TfmMain::buildTree(const std::vector<TShowNode> &shown)
{
    std::vector<QTreeWidgetItem *> nodes;
    nodes.reserve(shown.size());
    for (const TShowNode &planned : shown) {
        const int parent = planned.node.parent;
        auto *node = parent < 0 ? new QTreeWidgetItem(tv) : new QTreeWidgetItem(nodes[parent]);
        initDepartmentNode(node, planned.node);
        nodes.push_back(node);
    }
}

void TfmMain::selectFirstNode()
{
    QTreeWidgetItem *first = tv->topLevelItem(0);
    if (!first)
        return;
    tv->setCurrentItem(first);
    for (QTreeWidgetItemIterator it(first); *it && (*it == first || nodeDepth(*it) > 0); ++it)
        (*it)->setExpanded(false);
}
