/*
 * Maps how a run ended to the program's exit status.
 */
#include "catalogue/runs/RunEnd.h"

int exitStatusAfter(TChangeoverEnd end)
{
    return end == TChangeoverEnd::Failed || end == TChangeoverEnd::Refused ? 1 : 0;
}
