#!/bin/sh
# Runs Vexlan on a scratch copy of the demo forum set in demo/, so that the
# repository copy never changes. Usage: scripts/demo.sh path/to/vexlan [words]
# Any further words are handed to Vexlan (for example "par" or "nowarn").
set -eu

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/vexlan [command-line words]" >&2
    exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
repo=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vexlan-demo.XXXXXX")
cp -R "$repo/demo/." "$scratch/"
chmod -R u+w "$scratch"

# Git keeps no file times; the forums are shown in the order their thread
# lists were fetched, and the history compares against that time.
forums="$scratch/FORUMS"
touch -d "1991-02-21 14:30:02" "$forums/PCHARD.QSN"
touch -d "1991-02-21 14:32:10" "$forums/PROGLANG.QSN"
touch -d "1991-02-21 14:35:40" "$forums/ASTRO.QSN"
touch -d "1991-02-21 14:38:00" "$forums/GARDEN.QSN"
touch -d "1991-02-21 14:38:30" "$forums/PCHARD.MSG" "$forums/PROGLANG.MSG" "$forums/PCHARD.MRK"

cd "$scratch"
unset VXHPATH VXLGLOB
status=0
TAPPATH="$scratch" "$bin" "$@" || status=$?

# The script's own lines go to standard error, so that a report run's
# standard output is the report alone.
case $status in
4) meaning="the number of forums it found" ;;
0) meaning="aborted with Alt-C, or a start-up problem" ;;
255) meaning="invalid command-line text or no parameter file" ;;
*) meaning="see the message above; a full run of the demo gives 4, its number of forums" ;;
esac
{
    echo "Vexlan ended with exit code $status ($meaning)."
    echo "The demo's files, as Vexlan left them, are in $scratch"
    # What the run changed: files new or rewritten, and files deleted (a
    # killed forum's thread list and mark file), against the repository copy.
    changed=0
    for file in $(cd "$scratch" && find . -type f | sort); do
        name=${file#./}
        if [ ! -f "$repo/demo/$name" ]; then
            echo "  written: $name (new)"
        elif ! cmp -s "$repo/demo/$name" "$scratch/$name"; then
            echo "  written: $name"
        else
            continue
        fi
        changed=1
    done
    for file in $(cd "$repo/demo" && find . -type f | sort); do
        name=${file#./}
        [ -f "$scratch/$name" ] && continue
        echo "  deleted: $name"
        changed=1
    done
    [ "$changed" -eq 1 ] || echo "  Vexlan wrote no file."
} >&2
[ "$status" -ne 255 ]
