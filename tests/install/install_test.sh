#!/bin/sh
# `make install` with PREFIX and DESTDIR places the binary and the man page
# below DESTDIR, the installed binary runs, and the man page renders with
# man -l without a warning. Usage: install_test.sh source_dir build_dir
set -eu
src=$1
build=$2
stage=$(mktemp -d "${TMPDIR:-/tmp}/vexlan-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# A make of its own: not a job of the make that may be running the tests.
env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS \
    make -s -C "$src" install BUILD="$build" DESTDIR="$stage" PREFIX=/opt/vexlan >/dev/null

bin="$stage/opt/vexlan/bin/vexlan"
page="$stage/opt/vexlan/share/man/man1/vexlan.1"
[ -x "$bin" ] || { echo "not installed: $bin" >&2; exit 1; }
[ -f "$page" ] || { echo "not installed: $page" >&2; exit 1; }
[ "$(find "$stage" -type f | wc -l)" -eq 2 ] || { find "$stage" -type f >&2; exit 1; }
"$bin" --version | grep -q '^Vexlan V' || { echo "installed binary does not run" >&2; exit 1; }

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warnings: $warnings" >&2; exit 1; }
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "KEYWORD EDITORS" KEYWORDS ENVIRONMENT \
    FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    printf '%s\n' "$text" | grep -q "^$section\$" || { echo "no section $section" >&2; exit 1; }
done
echo "installed and rendered"
