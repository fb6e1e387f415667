#!/bin/sh
# Compiler launcher (CMAKE_<LANG>_COMPILER_LAUNCHER) that times each compile:
# appends "<wall s> <cpu s (user + sys)> <object file>" to the file named by
# VISION_COMPILE_TIMES, and runs the compile unchanged when that is unset.
# make compile-times uses it for a fresh Release build.
[ -n "${VISION_COMPILE_TIMES:-}" ] || exec "$@"
out=unknown
prev=
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
t=$(mktemp)
/usr/bin/time -f "%e %U %S" -o "$t" "$@"
rc=$?
read -r wall user sys < "$t" || true
rm -f "$t"
echo "$wall $(echo "$user $sys" | awk '{printf "%.2f", $1 + $2}') $out" >> "$VISION_COMPILE_TIMES"
exit $rc
