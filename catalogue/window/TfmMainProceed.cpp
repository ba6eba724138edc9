// The Proceed button: the changeover run over what the window holds.
#include "catalogue/runs/ChangeoverRun.h"
#include "catalogue/window/TfmMain.h"

void TfmMain::ProceedClick()
{
    // The window takes no input while it works; a click delivered into a run regardless
    // must not start a second one.
    if (fWorking)
        return;
    TChangeoverEnd end = TChangeoverEnd::WindowStays;
    {
        TWorking working(*this);
        TChangeoverRun run({conx, q1, *fSelection, newVID, fSiteID, fRefusal});
        end = run.run();
    }
    if (end == TChangeoverEnd::WindowStays)
        return;
    fExitStatus = exitStatusAfter(end);
    close();
}
