#!/usr/bin/env bash
# Five desks on one PostgreSQL dataset at the same moment: five kvo-cli
# processes, each importing, numbering and arranging its own batch of
# registrations, then a check that every exam number and every ID was handed
# out once. Prints each desk's times, its errors and the checks.
#
#   scripts/bench-five-desks.sh [ROWS_PER_DESK] [DESKS]     (default 20000 5)
#
# Runs beside a throw-away server (scripts/with-postgres.sh) and the kvo-cli of
# build/dev. Exits 1 when a desk failed or a check did not hold.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rows=${1:-20000}
desks=${2:-5}
if [ -z "${KVO_TEST_PG:-}" ]; then
  exec "$here/with-postgres.sh" "$0" "$rows" "$desks"
fi
kvo=${KVO_CLI:-$here/../build/dev/bin/kvo-cli}
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d "${TMPDIR:-/tmp}/kvo-desks.XXXXXX")
trap 'rm -rf "$work"' EXIT
db=(--db "$KVO_TEST_PG")
port=$(printf '%s' "$KVO_TEST_PG" | sed 's/.*:\([0-9]*\)\/.*/\1/')
sql() { PGHOST=127.0.0.1 PGPORT=$port PGUSER=kvo PGDATABASE=kvo psql -qAtX -v ON_ERROR_STOP=1 -c "$1"; }

# The settings every desk shares: 200 rooms of 50 seats, 5 slots (50,000 places a batch).
cat >"$work/cent.csv" <<'CSV'
考点编号,考点名称,地址,试室数量
0101,第一中学考点,澄霁市中山路1号,100
0102,财经学校考点,澄霁市解放路88号,100
CSV
cat >"$work/date.csv" <<'CSV'
考试日期,时段
2026-12-19,3
2026-12-20,2
CSV
cat >"$work/sect.csv" <<'CSV'
时段,开始时间,单科结束时间,双科结束时间
1,08:30:00,09:30:00,10:30:00
2,11:00:00,12:00:00,13:00:00
3,14:30:00,15:30:00,16:30:00
CSV
"$kvo" "${db[@]}" init >/dev/null
for t in Cent Date Sect; do "$kvo" "${db[@]}" import "$t" "$work/${t,,}.csv" >/dev/null; done
"$kvo" "${db[@]}" rooms init --seats 50 >/dev/null
"$kvo" "${db[@]}" times init >/dev/null
sql "update num set 开始考号 = case 类型 when '单科' then '00000001' else '50000001' end,
                    结束考号 = case 类型 when '单科' then '49999999' else '99999999' end"

# Each desk's registrations: valid identity numbers, 40 % double subject.
python3 - "$work" "$rows" "$desks" <<'PY'
import csv, random, sys
work, rows, desks = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
surnames = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
given = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰"
weights = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]
for d in range(1, desks + 1):
    rng = random.Random(d)
    with open(f"{work}/reg{d}.csv", "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(["身份证号", "姓名", "性别", "会计基础", "财经法规与会计职业道德", "报名点名称", "行政区划编号", "团体编号"])
        for i in range(rows):
            body = "44%04d%04d%02d%02d%03d" % (rng.randint(100, 9999), rng.randint(1960, 2004),
                                              rng.randint(1, 12), rng.randint(1, 28), i % 1000)
            ident = body + "10X98765432"[sum(int(c) * k for c, k in zip(body, weights)) % 11]
            name = rng.choice(surnames) + "".join(rng.choice(given) for _ in range(rng.randint(1, 2)))
            w.writerow([ident, name, rng.choice(["男", "女"]), "1" if rng.random() < 0.4 else rng.choice(["0", ""]),
                        "1", rng.choice(["城区报名点", "开发区报名点"]), "440101", "T%03d" % (i % 7)])
PY

now() { date +%s.%N; }
desk() {
  local d=$1 batch="B$1" log="$work/desk$1.log" t0 t1 t2 t3
  t0=$(now)
  "$kvo" "${db[@]}" import Reg --batch "$batch" "$work/reg$d.csv" >"$log" 2>&1 || echo "import failed" >>"$log.err"
  t1=$(now)
  "$kvo" "${db[@]}" numbers --batch "$batch" >>"$log" 2>&1 || echo "numbers failed" >>"$log.err"
  t2=$(now)
  "$kvo" "${db[@]}" arrange --batch "$batch" --non-mixed >>"$log" 2>&1 || echo "arrange failed" >>"$log.err"
  t3=$(now)
  printf '%s %s %s %s\n' "$t0" "$t1" "$t2" "$t3" >"$work/desk$d.times"
}

echo "desks: $desks, registrations a desk: $rows"
start=$(now)
for d in $(seq 1 "$desks"); do desk "$d" & done
wait
end=$(now)

failed=0
printf '%-6s %10s %10s %10s %10s\n' desk import_s numbers_s arrange_s done_at_s
for d in $(seq 1 "$desks"); do
  read -r t0 t1 t2 t3 <"$work/desk$d.times"
  awk -v d="$d" -v s="$start" -v a="$t0" -v b="$t1" -v c="$t2" -v e="$t3" \
    'BEGIN { printf "%-6s %10.2f %10.2f %10.2f %10.2f\n", "B" d, b - a, c - b, e - c, e - s }'
  if [ -s "$work/desk$d.log.err" ]; then
    failed=1
    echo "  desk $d: $(tr '\n' ' ' <"$work/desk$d.log.err")"
    grep -v '^\[询问\]' "$work/desk$d.log" | sed 's/^/    /' | head -5
  fi
done
awk -v s="$start" -v e="$end" 'BEGIN { printf "all desks: %.2f s wall\n", e - s }'

total=$((rows * desks))
check() {
  local what=$1 want=$2 got
  got=$(sql "$3")
  if [ "$got" = "$want" ]; then echo "ok    $what: $got"; else echo "FAIL  $what: $got (want $want)"; failed=1; fi
}
check "registrations" "$total" "select count(*) from reg"
check "exam numbers handed out" "$total" "select count(准考证号) from reg"
check "distinct exam numbers" "$total" "select count(distinct 准考证号) from reg"
check "distinct IDs" "$total" "select count(distinct id) from reg"
check "arranged (room and time)" "$total" "select count(*) from reg where 考点教室 is not null and 考试时间 is not null"
check "batches of $rows" "$desks" "select count(*) from (select 报名批次名称 from reg group by 1 having count(*) = $rows) b"
exit $failed
