#!/usr/bin/env bash
# Hostile and damaged spreadsheets at full size, each imported by kvo-cli into
# a database holding one batch: prints the seconds, the peak memory, the exit
# status and the message of each, and whether the database kept its rows and
# its default batch. Every one must be refused (or, for bytes of no encoding,
# imported with a warning) within 30 s and 1.5 GB.
#
#   scripts/bench-hostile-spreadsheets.sh [BUILD_DIR]     (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/dev}
cmake --build "$BUILD" --target kvo-cli -- -j2 >/dev/null
CLI="$BUILD/bin/kvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" tests/db/data <<'PY'
import os, struct, sys, zipfile
out, data = sys.argv[1:]

def xlsx(name, sheet_rows=b"", strings=None):
    """A package whose parts may be huge: written in chunks, deflated."""
    with zipfile.ZipFile(os.path.join(out, name), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("_rels/.rels", '<Relationships><Relationship Id="rId1" Type="x/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", '<workbook><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Type="x/worksheet" '
                   'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="x/sharedStrings" '
                   'Target="sharedStrings.xml"/></Relationships>')
        names = ["身份证号", "姓名", "性别", "会计基础", "财经法规与会计职业道德", "报名点名称"]
        header = ('<row r="1">' + "".join(f'<c r="{chr(65 + i)}1" t="inlineStr"><is><t>{n}</t></is></c>'
                                          for i, n in enumerate(names)) + "</row>").encode()
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(b"<worksheet><sheetData>" + header)
            for chunk in (sheet_rows() if callable(sheet_rows) else [sheet_rows]):
                f.write(chunk)
            f.write(b"</sheetData></worksheet>")
        if strings:
            with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
                f.write(b"<sst>")
                for chunk in strings():
                    f.write(chunk)
                f.write(b"</sst>")

def many(piece, times, per=1 << 20):
    def gen():
        block = piece * per
        for _ in range(times // per):
            yield block
        yield piece * (times % per)
    return gen

# 150 million shared strings (1.1 MB once took 6.3 GB).
xlsx("sst-150m.xlsx", strings=many(b"<si/>", 150_000_000))
# A gigabyte of blanks between the rows (once 82 s).
xlsx("blanks-1g.xlsx", sheet_rows=many(b" ", 1 << 30))
# A million '&' without ';' in one cell (once 22 s).
xlsx("amp-1m.xlsx", sheet_rows=b'<row r="2"><c r="B2" t="inlineStr"><is><t>' + b"&" * 1_000_000 + b"</t></is></c></row>")
xlsx("row-2147483647.xlsx", sheet_rows=b'<row r="2147483647"><c r="A2"><v>1</v></c></row><row><c><v>2</v></c></row>')
xlsx("long-column.xlsx", sheet_rows=b'<row r="2"><c r="' + b"Z" * 64 + b'2"><v>1</v></c></row>')
# Twenty million rows numbered 2 again and again.
xlsx("same-row.xlsx", sheet_rows=many(b'<row r="2"><c r="A2"><v>1</v></c></row>', 20_000_000))

# The test fixture with its workbook stream's first sector pointing at itself.
b = bytearray(open(os.path.join(data, "reg.xls"), "rb").read())
ss = 1 << struct.unpack_from("<H", b, 0x1E)[0]
fat0 = struct.unpack_from("<I", b, 0x4C)[0]
dir0 = struct.unpack_from("<I", b, 0x30)[0]
for e in range(0, ss, 128):
    at = (dir0 + 1) * ss + e
    n = struct.unpack_from("<H", b, at + 64)[0]
    if b[at:at + n - 2].decode("utf-16le") == "Workbook":
        start = struct.unpack_from("<I", b, at + 116)[0]
struct.pack_into("<I", b, (fat0 + 1) * ss + 4 * start, start)
open(os.path.join(out, "loop.xls"), "wb").write(b)
# The same with a directory name of 65,298 bytes.
b = bytearray(open(os.path.join(data, "reg.xls"), "rb").read())
b[(dir0 + 1) * ss + 128 + 65] = 0xFF
open(os.path.join(out, "long-name.xls"), "wb").write(b)

header = "身份证号,姓名,性别,会计基础,财经法规与会计职业道德,报名点名称\n"
open(os.path.join(out, "mixed.csv"), "wb").write(header.encode() + "1,张三,男,1,1,东城\n".encode("gb18030"))
open(os.path.join(out, "bad-gbk.csv"), "wb").write((header + "1,张三,男,1,1,东城\n").encode("gb18030") + b"2,\xff,\x80,1,1,x\n")
open(os.path.join(out, "blanks-1g.csv"), "wb").write(header.encode() + b"1," + b" " * (1 << 30) + b"\n")
PY

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
"$CLI" new-db "$work/db.KVO" >/dev/null
"$CLI" --db "$work/db.KVO" import reg --batch 旧批 tests/db/data/reg.xlsx >/dev/null
state() {
  python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute("select count(*) from Reg").fetchone()[0], c.execute("select value from KvoDefault where col=?", ("报名批次名称",)).fetchone()[0])' "$work/db.KVO"
}
before=$(state)
printf '%-22s %9s %8s %8s  %-5s %s\n' file size seconds peakMB exit message
for f in sst-150m.xlsx blanks-1g.xlsx amp-1m.xlsx row-2147483647.xlsx long-column.xlsx same-row.xlsx \
         loop.xls long-name.xls mixed.csv blanks-1g.csv bad-gbk.csv; do
  set +e
  /usr/bin/time -f "%e %M" -o "$work/time" "$CLI" --db "$work/db.KVO" import reg --batch 新批 "$work/$f" \
    >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  read -r secs kb < <(tail -1 "$work/time")
  printf '%-22s %9s %8s %8s  %-5s %s\n' "$f" "$(stat -c %s "$work/$f")" "$secs" "$((kb / 1024))" "$rc" \
    "$(head -c 300 "$work/err" | head -1)"
  [ "$f" = bad-gbk.csv ] || [ "$(state)" = "$before" ] || echo "  !! the database changed: $(state) (was $before)"
done
