#pragma once
// For tests run in a network namespace of their own (tests/database/in-private-network.sh):
// whether this is one, and its loopback taken down and up again, so that every packet
// on it is dropped both ways, as on a line gone dead, while every socket stays open.
#include <QString>

// Empty when this process runs in a network namespace of its own; otherwise why not,
// for the test to skip with.
QString whyNoPrivateNetwork();

// Takes the namespace's loopback down (up: false) or up; throws EPosError when it cannot.
// Only in a private namespace: it refuses in the machine's own.
void setLoopback(bool up);
