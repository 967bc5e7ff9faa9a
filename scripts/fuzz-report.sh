#!/usr/bin/env bash
# Fuzzes the report file reader with libFuzzer for a bounded time (default 60 s).
#   scripts/fuzz-report.sh [SECONDS] [extra libFuzzer options...]
# Not part of CI. Crashes land in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
out=build/fuzz
CC=clang CXX=clang++ cmake -S printctl/fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -- -j2

# Seeds: an empty document, a document with pages and a picture, a long page.
mkdir -p "$out/corpus" "$out/crashes"
python3 - "$out/corpus" <<'PY'
import struct, sys, zlib
def page(text):
    b = text.encode("gb18030")
    return struct.pack("<H", len(b)) + b
def report(pages, count, pictures=(), tail=b""):
    inner = struct.pack("<ii", len(pictures), count)
    for i in range(2001):
        inner += page(pages.get(i, ""))
    if pictures:
        inner += struct.pack("<H", 0)
        for p in pictures:
            inner += struct.pack("<Hii", 1, len(p), 0) + p
    inner += tail
    return struct.pack("<i", len(inner)) + zlib.compress(inner)
param = "\t\tpapersize\t9\t\torientation\t1\t\tleftmargin\t850\t\ttopmargin\t850\t\tbottommargin\t850\t\trightmargin\t850"
seeds = {
    "empty.rpf": report({0: param}, 0),
    "pages.rpf": report({0: param, 1: "\t\tf\t宋体\t\ts\t10.5\t\tt\t准考证\t\tl\t0\t0\t100\t ",
                         2: "\t\tp\t1\t0\t0\t100\t100"}, 2, [b"BM\x01\x02\x00"]),
    "long.rpf": report({0: param, 1: "\t\tt\t" + "考" * 10}, 1, (),
                       b"PWLP" + struct.pack("<iii", 1, 1, 70000) + ("\t\tt\t" + "考" * 34998).encode("gb18030")),
}
for name, data in seeds.items():
    open(f"{sys.argv[1]}/{name}", "wb").write(data)
PY

"$out/fuzz_report" "$out/corpus" -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=1024 \
    -artifact_prefix="$out/crashes/" "$@"
