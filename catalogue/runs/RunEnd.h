#pragma once
// How a run ends for the window, and the program's exit status after it.

enum class TChangeoverEnd {
    WindowStays, // not confirmed: nothing happened
    Refused,     // refused before the backup: nothing happened, the window stays
    Done,        // the changes were made: the program ends
    Cancelled,   // the operator cancelled the backup: nothing changed, the program ends
    Failed       // the backup or the changes failed, or their outcome is unknown: the program ends
};

// The program's exit status after a run: 0 when it did what was asked or the operator
// chose not to go on (answered No, cancelled the backup), 1 when it was refused or failed.
int exitStatusAfter(TChangeoverEnd end);
