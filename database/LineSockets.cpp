/*
 * Finds the sockets an attach opened by set difference of two ascending snapshots of this
 * process's sockets.
 */
#include "database/LineSockets.h"

#include <algorithm>
#include <iterator>

std::vector<qintptr> socketsOpenedSince(const std::vector<qintptr> &before, const std::vector<qintptr> &after)
{
    std::vector<qintptr> opened;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(opened));
    return opened;
}
