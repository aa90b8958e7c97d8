#!/bin/sh
# scripts/demo.sh: with --report its standard output is the report alone
# (its own lines go to standard error), and after a run it names the files
# the run wrote and deleted. Usage: demo_script_test.sh source_dir vexlan
set -eu
src=$1
bin=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vexlan-demo-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

TMPDIR=$work sh "$src/scripts/demo.sh" "$bin" --report >"$work/out" 2>"$work/err" </dev/null ||
    fail "the report run failed: $(cat "$work/err")"
head -1 "$work/out" | grep -q '^forum	category	mark	messages	section	title	rule$' ||
    fail "no header line: $(head -1 "$work/out")"
# Every line of the report has its seven fields.
awk -F '\t' 'NF != 7 { print "line " NR ": " $0; bad = 1 } END { exit bad }' "$work/out" >&2 ||
    fail "standard output holds lines that are not the report's"
grep -q '^Vexlan ended with exit code 4 ' "$work/err" || fail "no exit line: $(cat "$work/err")"
grep -q '^  Vexlan wrote no file\.$' "$work/err" || fail "the report wrote: $(cat "$work/err")"

# A stand-in for Vexlan that rewrites a mark file, adds a history and
# deletes a thread list, as a run that kills a forum may.
fake="$work/fake-vexlan"
printf '#!/bin/sh\necho R >> FORUMS/PCHARD.MRK\necho x > FORUMS/NEW.VXH\nrm FORUMS/ASTRO.QSN\nexit 4\n' >"$fake"
chmod +x "$fake"
TMPDIR=$work sh "$src/scripts/demo.sh" "$fake" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the run failed: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "lines on standard output: $(cat "$work/out")"
for line in "  written: FORUMS/NEW.VXH (new)" "  written: FORUMS/PCHARD.MRK" \
    "  deleted: FORUMS/ASTRO.QSN"; do
    grep -qxF "$line" "$work/err" || fail "missing \"$line\" in: $(cat "$work/err")"
done
[ "$(grep -c '^  written:\|^  deleted:' "$work/err")" -eq 3 ] || fail "more files named: $(cat "$work/err")"
echo "demo script checked"
