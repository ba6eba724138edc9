// The Proceed button: the changeover run over what the window holds, on the session's
// thread, while the window shows how it goes.
#include "catalogue/core/RunProgress.h"
#include "catalogue/runs/ChangeoverRun.h"
#include "catalogue/window/TfmMain.h"

void TfmMain::ProceedClick()
{
    // Proceed is disabled while the window works; a click delivered regardless must not
    // start a second run.
    if (fWorking)
        return;
    fProgress = std::make_shared<TRunProgress>();
    beginWork(TWork::Run);
    const TChangeoverContext context{
        fSession.connection(),     fSession.statement(), *fSelection, newVID, fSiteID, fRefusal,
        fSession.entry().localPath};
    fSession.run(
        this,
        [context, progress = fProgress] {
            const TRunScope scope(progress.get());
            return TChangeoverRun(context).run();
        },
        [this](const TWorkOutcome<TChangeoverEnd> &outcome) { runEnded(outcome); });
}

void TfmMain::runEnded(const TWorkOutcome<TChangeoverEnd> &outcome)
{
    endWork();
    // An error that escaped the run goes to the application's handler, as from any handler.
    const TChangeoverEnd end = outcome.get();
    // The last Proceed's end is the program's exit status, whenever the window closes.
    fExitStatus = exitStatusAfter(end);
    if (end != TChangeoverEnd::WindowStays && end != TChangeoverEnd::Refused)
        close();
}
