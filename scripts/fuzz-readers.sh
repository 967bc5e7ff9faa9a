#!/usr/bin/env bash
# Fuzzes the readers of operator files with libFuzzer, each for a bounded time
# (default 60 s a target): the .xlsx, .xls and CSV readers and the filter parser.
#   scripts/fuzz-readers.sh [SECONDS] [TARGET...]     TARGET: xlsx xls csv rowfilter
# Not part of CI. Needs clang. Seeds are the spreadsheet fixtures of the tests
# and the filters of the filter test; crashes land in build/fuzz-readers/crashes/,
# and each target's last status line (executions, coverage) in .../summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls csv rowfilter)
out=build/fuzz-readers
command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -- -j2 $(printf 'fuzz_%s ' "${targets[@]}")

data=tests/db/data
mkdir -p "$out/crashes"
for t in xlsx xls csv rowfilter; do mkdir -p "$out/corpus/$t"; done
cp "$data"/*.xls "$out/corpus/xls/"
cp "$data"/*.csv "$out/corpus/csv/"
# The sheets and shared strings of the .xlsx fixtures, as fuzz_xlsx takes them.
python3 - "$data" "$out/corpus/xlsx" <<'PY'
import os, sys, zipfile
src, dst = sys.argv[1:]
for name in sorted(os.listdir(src)):
    if not name.endswith(".xlsx"):
        continue
    try:
        z = zipfile.ZipFile(os.path.join(src, name))
    except zipfile.BadZipFile:
        continue
    names = z.namelist()
    sheets = [n for n in names if n.startswith("xl/worksheets/") and n.endswith(".xml")]
    if not sheets:
        continue
    seed = z.read(sheets[0])
    if "xl/sharedStrings.xml" in names:
        seed += b"\n--sst--\n" + z.read("xl/sharedStrings.xml")
    open(os.path.join(dst, name + ".seed"), "wb").write(seed)
PY
# Every filter text of the filter test.
python3 - tests/db/tst_rowfilter.cpp "$out/corpus/rowfilter" <<'PY'
import re, sys
src, dst = sys.argv[1:]
texts = re.findall(r'QStringLiteral\("((?:[^"\\]|\\.)*)"\)', open(src, encoding="utf-8").read())
for i, t in enumerate(sorted(set(texts))):
    open(f"{dst}/{i:03d}", "wb").write(t.encode("utf-8").decode("unicode_escape").encode("latin-1", "ignore")
                                     if "\\" in t else t.encode("utf-8"))
PY

summary="$out/summary.txt"
: > "$summary"
for t in "${targets[@]}"; do
    log="$out/fuzz_$t.log"
    # Each input must be refused or read within 30 s and 1.5 GB.
    LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "$out/fuzz_$t" "$out/corpus/$t" -max_total_time="$seconds" -max_len=1048576 -timeout=30 -rss_limit_mb=1536 \
        -artifact_prefix="$out/crashes/$t-" -print_final_stats=1 >"$log" 2>&1 || true
    status=$(grep -E '^#[0-9]+' "$log" | tail -1)
    execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    found=$(ls "$out/crashes" | grep -c "^$t-" || true)
    echo "$t: $execs executions in ${seconds}s; last: $status; artifacts: $found" | tee -a "$summary"
done
