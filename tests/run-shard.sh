#!/bin/sh
# Runs one shard of a test program for CTest: usage run-shard.sh SECONDS PROGRAM [ARGS...].
# The program writes into a file, not into CTest's pipe, so that a process it leaves running
# (a detached child keeps its parent's output) can never keep CTest waiting for the pipe to
# close; and it is stopped after SECONDS, its output so far printed, so the hung test shows.
limit=$1
shift
log=$(mktemp "${TMPDIR:-/tmp}/quendo-test.XXXXXX") || exit 1
timeout -k 10 "$limit" "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "run-shard: stopped after $limit s; the test running last above did not end"
fi
exit "$status"
