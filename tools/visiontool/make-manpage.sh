#!/usr/bin/env bash
# Writes docs/visiontool.1 from the program's own help with help2man: the
# top-level help and version, then each subcommand's help as a section.
#   tools/visiontool/make-manpage.sh build/bin/visiontool docs/visiontool.1
set -euo pipefail
tool=${1:?path of the built visiontool}
out=${2:-docs/visiontool.1}
include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
  echo "[SUBCOMMANDS]"
  for cmd in band circle edges chain threshold morph filter demo; do
    echo ".SS $cmd"
    echo ".nf"
    "$tool" help "$cmd" | sed -e 's/\\/\\\\/g' -e 's/^\./\\\&./'
    echo ".fi"
  done
  echo "[EXIT STATUS]"
  echo "0 when every input was measured; 1 when an input could not be read or measured, or nothing"
  echo "was found in it (a batch prints the counts on standard error); 2 for a usage error."
  echo "[ENVIRONMENT]"
  echo "VIPS_CONCURRENCY: libvips' threads per process (worker processes of --jobs use 1 unless it is set)."
} >"$include"
help2man --no-info --no-discard-stderr --name "the machine-vision suite's libraries on image files" \
  --section 1 --include "$include" --output "$out" "$tool"
