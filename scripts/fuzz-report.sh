#!/usr/bin/env bash
# Fuzzes the report file reader and the record replay with libFuzzer, each
# target for a bounded time (default 60 s), and prints each one's executions
# and coverage. Not part of CI. Crashes land in build/fuzz/crashes/.
#   scripts/fuzz-report.sh [SECONDS] [extra libFuzzer options...]
#   FUZZ_TARGETS="fuzz_content" scripts/fuzz-report.sh 30    # some targets only
# Targets (printctl/fuzz): fuzz_report (whole files), fuzz_content (the
# decompressed content), fuzz_replay (content opened and its pages drawn).
# Seeds are real report files printed by kvo-cli from the operator road's data
# when build/dev holds a kvo-cli, and a few made here.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
seconds="${1:-60}"
shift || true
out=build/fuzz
if ! command -v clang++ >/dev/null; then
    if [[ $(id -u) -eq 0 ]]; then apt-get install -y clang; else sudo apt-get install -y clang; fi
fi
CC=clang CXX=clang++ cmake -S printctl/fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(${FUZZ_TARGETS:-fuzz_report fuzz_content fuzz_replay})
cmake --build "$out" --target "${targets[@]}" -- -j2

mkdir -p "$out/seeds" "$out/crashes"
# Real reports: the operator road's documents, printed once.
if [[ -x build/dev/bin/kvo-cli && ! -e "$out/seeds/tickets.rpf" ]]; then
    road="$here/$out/road"
    scripts/operator-road.sh build/dev "$road" 60 >"$out/road.log" 2>&1 || echo "operator road failed (see $out/road.log)"
    if [[ -f "$road/road.KVO" ]]; then
        export QT_QPA_PLATFORM=offscreen
        for doc in tickets signin1 signin2; do
            build/dev/bin/kvo-cli --db "$road/road.KVO" print "$doc" --batch 2026下半年 --rpf "$out/seeds/$doc.rpf" >/dev/null 2>&1 || true
        done
        build/dev/bin/kvo-cli --db "$road/road.KVO" print cert1 --reg-batch 2026下半年 --rpf "$out/seeds/cert1.rpf" >/dev/null 2>&1 || true
        build/dev/bin/kvo-cli --db "$road/road.KVO" print certtest --type 单科 --rpf "$out/seeds/certtest.rpf" >/dev/null 2>&1 || true
    fi
fi

# Made here: an empty document, pages with every kind of record and a picture,
# a long page; then every seed also as its decompressed content.
mkdir -p "$out/corpus-files" "$out/corpus-content"
python3 - "$out/seeds" "$out/corpus-files" "$out/corpus-content" <<'PY'
import glob, os, struct, sys, zlib
seeds, files, content = sys.argv[1:4]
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
bmp = b"BM" + struct.pack("<IHHIIiiHHIIiiII", 62, 0, 0, 54, 40, 2, 1, 1, 24, 0, 8, 2835, 2835, 0, 0) + b"\0" * 8
every = ("\t\tf\t宋体\t\ts\t10.5\t\tb\t1\t\ta\t1\t\tu\t1\t\tc\t255\t\td\t2\t\tw\t3\t\tm\t7\t\tx\t100\t\ty\t200"
         "\t\tt\t准考证\t\tl\t0\t0\t100\t100\t\te\t0\t0\t500\t500\t0\t\tfilledboxout\t10\t10\t90\t90\t255"
         "\t\tcircleout\t300\t300\t100\t0\t-1\t-2\t0.5\t\tdotout\t5\t5\t0\t\tp\t1\t0\t0\t100\t100")
made = {
    "empty.rpf": report({0: param}, 0),
    "every.rpf": report({0: param, 1: every, 2: "\t\tp\t1\t0\t0\t100\t100"}, 2, [bmp + b"\0"]),
    "long.rpf": report({0: param, 1: "\t\tt\t" + "考" * 10}, 1, (),
                       b"PWLP" + struct.pack("<iii", 1, 1, 70000) + ("\t\tt\t" + "考" * 34998).encode("gb18030")),
}
for name, data in made.items():
    open(os.path.join(seeds, name), "wb").write(data)
for path in glob.glob(os.path.join(seeds, "*.rpf")):
    data = open(path, "rb").read()
    name = os.path.basename(path)
    open(os.path.join(files, name), "wb").write(data)
    open(os.path.join(content, name), "wb").write(zlib.decompress(data[4:]))
PY

# Each target on its corpus; the last status line gives executions and coverage.
summary=()
for t in "${targets[@]}"; do
    corpus="$out/corpus-content"
    [[ $t == fuzz_report ]] && corpus="$out/corpus-files"
    log="$out/$t.log"
    # Fontconfig keeps its caches to the end of the process: not our leaks.
    leaks=()
    asan=${ASAN_OPTIONS:-}
    [[ $t == fuzz_replay ]] && leaks=(-detect_leaks=0) && asan=detect_leaks=0
    ASAN_OPTIONS=$asan "$out/$t" "$corpus" -max_total_time="$seconds" -max_len=300000 -rss_limit_mb=1536 -timeout=30 \
        -artifact_prefix="$out/crashes/$t-" -print_final_stats=1 "${leaks[@]}" "$@" >"$log" 2>&1 \
        || echo "$t stopped early: see $log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || echo '?')
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || echo 'cov: ?')
    summary+=("$t: $runs executions in ${seconds} s, $last")
done
printf '%s\n' "${summary[@]}"
