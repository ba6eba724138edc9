# Times the steps of a long script (source it). Each step's wall and CPU seconds are
# kept, and the table of them is printed when the script ends, however it ends, so a
# slow or failed run shows where its time went.
#
#   phase "<name>" <command...>    runs the command as one step
#
# CPU is what the command's processes used and were waited for (user and system); a
# server left running in the background is not counted. "busy" is how much of the
# machine's CPUs was in use during the step, whoever used it: a step far below 100 %
# mostly waits.

PHASE_LINES=()
PHASE_STARTED=$SECONDS

phase_cpu_seconds() {
  # utime, stime, cutime, cstime of this shell, in clock ticks; the name in field 2 has
  # no spaces here ("(bash)").
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($14 + $15 + $16 + $17) / hz }' "/proc/$$/stat"
}

# The machine's busy and total CPU ticks since boot.
phase_machine_ticks() {
  awk '/^cpu / { total = 0; for (i = 2; i <= NF; i++) total += $i; print total - $5 - $6, total }' /proc/stat
}

phase() {
  local name=$1
  shift
  local wall0=$SECONDS cpu0 busy0 total0 busy1 total1
  cpu0=$(phase_cpu_seconds)
  read -r busy0 total0 < <(phase_machine_ticks)
  local status=0
  "$@" || status=$?
  read -r busy1 total1 < <(phase_machine_ticks)
  PHASE_LINES+=("$(printf '%-36s %6d s wall %7d s CPU %4d %% busy%s' "$name" $((SECONDS - wall0)) \
    $(($(phase_cpu_seconds) - cpu0)) $((100 * (busy1 - busy0) / (total1 - total0 > 0 ? total1 - total0 : 1))) \
    "$([ $status -eq 0 ] || echo "   FAILED ($status)")")")
  return $status
}

phase_table() {
  echo
  echo "Time by step:"
  printf '  %s\n' "${PHASE_LINES[@]}"
  printf '  %-36s %6d s wall\n' "all" $((SECONDS - PHASE_STARTED))
}
trap phase_table EXIT
