#!/usr/bin/env bash
# Spreadsheet import speed: writes a registration .xlsx (shared strings, as
# Excel and WPS write it, and inline strings, as some tools do) and an .xls
# (Chinese names, 18-digit identity numbers as text), then times our import of
# each against merely reading the same file with Debian's python3-openpyxl
# (read-only mode) and python3-xlrd. Times are CPU seconds (user + system) of
# the whole process, since the machine may be shared; wall seconds follow.
#
#   scripts/bench-spreadsheets.sh [BUILD_DIR]     (default build/dev)
#   ROWS=100000 XLS_ROWS=60000 scripts/bench-spreadsheets.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/dev}
ROWS=${ROWS:-100000}
XLS_ROWS=${XLS_ROWS:-60000}
PY=/usr/bin/python3   # Debian's, where the python3-* packages live

missing=()
for p in python3-openpyxl python3-xlrd python3-xlwt time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target bench_spreadsheet -- -j2 >/dev/null
BENCH="$BUILD/bin/bench_spreadsheet"
# The command line's import, when it builds: the whole road into Data.KVO.
# (grep reads all the help: "grep -q" would stop early, and under pipefail the
# help's broken pipe would leave the command line out.)
CLI=""
if cmake --build "$BUILD" --target kvo-cli -- -j2 >/dev/null 2>&1 \
   && "$BUILD/bin/kvo-cli" --help 2>/dev/null | grep " import TABLE" >/dev/null; then
  CLI="$BUILD/bin/kvo-cli"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BENCH" --make "$work" "$ROWS" >/dev/null
"$PY" - "$work/reg.xls" "$XLS_ROWS" <<'PYEOF'
import sys, xlwt
path, rows = sys.argv[1], int(sys.argv[2])
surnames, given = "张王李赵陈刘杨黄周吴", "伟芳娜敏静丽强磊洋艳勇军"
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Sheet1")
for c, h in enumerate(["身份证号", "姓名", "性别", "会计基础", "财经法规与会计职业道德", "报名点名称"]):
    ws.write(0, c, h)
for r in range(1, rows + 1):
    ws.write(r, 0, "4401%02d19%02d%02d%02d%04d" % (r % 20, 60 + r % 40, 1 + r % 12, 1 + r % 28, r % 10000))
    ws.write(r, 1, surnames[r % 10] + given[r % 12] + given[(r // 12) % 12])
    ws.write(r, 2, "男" if r % 2 else "女")
    ws.write(r, 3, 1 if r % 3 else 0)
    ws.write(r, 4, 1)
    ws.write(r, 5, "东城报名点")
wb.save(path)
PYEOF

# Runs a command, prints "cpu wall peakMB" of it.
measure() {
  /usr/bin/time -f "%U %S %e %M" -o "$work/t" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f %.1f\n", $1 + $2, $3, $4 / 1024 }' "$work/t"
}

OPENPYXL_READ='import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))'
XLRD_READ='import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
n = sum(1 for i in range(s.nrows) if s.row_values(i))'

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0 ? a / b : 0) }'; }
report() {  # label ours theirs
  read -r oc ow om <<<"$2"; read -r tc tw tm <<<"$3"
  printf "%-34s ours %6.3f s CPU (%6.3f s wall, %6.1f MB)   %-8s %6.3f s CPU (%6.3f s wall)   %5.1fx CPU  %5.1fx wall\n" \
    "$1" "$oc" "$ow" "$om" "$4" "$tc" "$tw" "$(ratio "$tc" "$oc")" "$(ratio "$tw" "$ow")"
}

# A fresh database for each kvo-cli import, so every file lands in an empty Reg.
cli_import() {
  rm -f "$work/db.KVO"
  "$CLI" new-db "$work/db.KVO" >/dev/null 2>&1
  measure "$CLI" --db "$work/db.KVO" import reg --batch bench "$1"
}

echo "rows: xlsx $ROWS, xls $XLS_ROWS"
echo "'read+insert' reads the sheet and inserts it into an SQLite table in one transaction;"
echo "'kvo-cli import' is the whole command into Data.KVO (defaults, renumbering of 序号)."
for f in reg_shared.xlsx reg_inline.xlsx reg.xls; do
  if [ "$f" = reg.xls ]; then
    theirs=$(measure "$PY" -c "$XLRD_READ" "$work/$f"); who=xlrd
  else
    theirs=$(measure "$PY" -c "$OPENPYXL_READ" "$work/$f"); who=openpyxl
  fi
  report "read+insert $f" "$(measure "$BENCH" "$work/$f")" "$theirs" "$who"
  [ -n "$CLI" ] && report "kvo-cli import $f" "$(cli_import "$work/$f")" "$theirs" "$who"
done
echo "targets: 5x openpyxl for .xlsx, 3x xlrd for .xls, peak memory under 300 MB"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (wall ratios mislead on a busy machine)"
