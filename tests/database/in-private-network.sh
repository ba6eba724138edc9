#!/bin/sh
# Runs a test program (with its arguments) in a network namespace of its own with only
# its loopback up, so that the test can take the loopback down, as a line that drops
# every packet, without touching the machine's. Where no namespace can be made (no
# root, a container that forbids it), runs the program as it is: its tests that need
# the namespace then find themselves in the machine's and skip.
if unshare -n sh -c 'ip link set lo up' 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
exec "$@"
