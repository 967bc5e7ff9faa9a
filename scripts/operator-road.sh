#!/usr/bin/env bash
# The operator's command-line road on generated data: a fresh database,
# settings and a registration batch from spreadsheets, rooms, slots, exam
# numbers, both arrangements, the printed documents, marks, certificates,
# backup, restore and export. Each step is checked in the database; the PDFs
# and their first pages as PNG are left in the work folder to be looked at.
#
# usage: scripts/operator-road.sh [BUILD_DIR] [WORK_DIR] [EXAMINEES]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/dev}" && pwd)
work=${2:-$(mktemp -d /tmp/operator-road.XXXXXX)}
count=${3:-300}
kvo=$build/bin/kvo-cli
gen=$here/scripts/operator-road-data.py
batch=2026下半年
export QT_QPA_PLATFORM=offscreen
mkdir -p "$work"
cd "$work"
db=$work/road.KVO
failures=0

q() { sqlite3 "$db" "$1"; }
check() { # check TITLE EXPECTED ACTUAL
    if [[ "$2" == "$3" ]]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
run() { echo "+ kvo-cli $*"; "$kvo" "$@"; }

rm -f "$db"
/usr/bin/python3 "$gen" settings "$work" "$count"
run new-db "$db"
run --db "$db" import Cent cent.xlsx
run --db "$db" import Date date.xlsx
run --db "$db" import Sect sect.xlsx
run --db "$db" import Reg --batch "$batch" reg.xlsx
check "examinees imported" "$count" "$(q "select count(*) from Reg where 报名批次名称='$batch'")"
check "identity numbers kept as 18-character text" "$count" "$(q "select count(*) from Reg where typeof(身份证号)='text' and length(身份证号)=18")"
check "序号 renumbered 1..N" "1.0|$count.0" "$(q "select min(序号)||'|'||max(序号) from Reg")"

run --db "$db" rooms init --seats 30
run --db "$db" times init
run --db "$db" capacity
check "rooms numbered per centre" "01,02,03,01,02" "$(q "select group_concat(试室号) from Room")"
check "slot end times" "2026-12-19 11:00:00 12:00:00 13:00:00" "$(q "select 考试日期||' '||开始时间||' '||单科结束时间||' '||双科结束时间 from [Time] where 考试日期='2026-12-19' and 时段=2")"

q "update Num set 开始考号='1226010001', 结束考号='1226019999' where 类型='单科';
   update Num set 开始考号='1226020001', 结束考号='1226029999' where 类型='双科';
   update CertNum set 开始编号='2026000001', 结束编号='2026009999'"
run --db "$db" numbers --batch "$batch"
check "exam numbers unique" "$count" "$(q "select count(distinct 准考证号) from Reg")"
check "double-subject numbers from the 双科 range" "0" "$(q "select count(*) from Reg where 会计基础='1' and 准考证号 not between '1226020001' and '1226029999'")"
check "single-subject numbers from the 单科 range" "0" "$(q "select count(*) from Reg where coalesce(会计基础,'0')<>'1' and 准考证号 not between '1226010001' and '1226019999'")"
cp "$db" numbered.KVO

run --db "$db" arrange --batch "$batch" --mixed
check "mixed: everyone seated" "0" "$(q "select count(*) from Reg where 座位号 is null or 考试时间 is null")"
run --db "$db" arrange --batch "$batch" --non-mixed
check "non-mixed: everyone seated" "0" "$(q "select count(*) from Reg where 座位号 is null or 考试时间 is null")"
check "seats unique within room and slot" "" "$(q "select 考点编号||考点教室||考试日期||考试时间 from Reg group by 考点编号,考点教室,考试日期,考试时间 having count(*)<>count(distinct 座位号)")"
check "no room over its seats" "" "$(q "select r.考点编号||r.考点教室 from Reg r join Room m on m.考点编号=r.考点编号 and m.试室号=r.考点教室 group by r.考点编号,r.考点教室,r.考试日期,r.考试时间 having count(*)>max(m.试室人数)")"
check "end time by kind" "0" "$(q "select count(*) from Reg where (会计基础='1' and substr(考试时间,7,2)<>'13' and substr(考试时间,7,2)<>'10' and substr(考试时间,7,2)<>'16') or (coalesce(会计基础,'0')<>'1' and substr(考试时间,1,5)='08:30' and 考试时间<>'08:30-09:30')")"
# Selective arrangement on a copy: rows 1-10 from the first room again, then 11-20 continuing.
sel=$work/selective.KVO
cp "$db" "$sel"
run --db "$sel" arrange --batch " $batch " --rows 1-10 --rooms --restart
check "selective restart: only the rows given keep rooms" "10" "$(sqlite3 "$sel" "select count(座位号) from Reg")"
run --db "$sel" arrange --batch "$batch" --rows 11-20 --rooms --continue
check "selective continue: the next room" "2" "$(sqlite3 "$sel" "select count(distinct 考点编号||考点教室) from Reg where 序号<=20")"

for doc in tickets signin1 signin2; do run --db "$db" print "$doc" --batch "$batch" --pdf "$doc.pdf"; done
check "tickets four to a page" "$(( (count + 3) / 4 ))" "$(pdfinfo tickets.pdf | awk '/^Pages:/{print $2}')"

/usr/bin/python3 "$gen" marks "$db" "$batch" marks.xlsx
run --db "$db" import Mark --batch 成绩2026 marks.xlsx
run --db "$db" certnums --reg-batch "$batch"
run --db "$db" certdate --reg-batch "$batch" --date 2027-01-15
check "certificates only for passes" "0" "$(q "select count(*) from MarkReg where 合格证书编号 is not null and (财经法规及会计职业道德<60 or (报考类型='双科' and 会计基础<60))")"
check "every pass has a certificate" "0" "$(q "select count(*) from MarkReg where 合格证书编号 is null and 财经法规及会计职业道德>=60 and (报考类型='单科' or 会计基础>=60)")"
q "update CertPrt set 姓名左边距=4,姓名上边距=5,性别左边距=10,性别上边距=5,身份证号左边距=4,身份证号上边距=6.5,
   证书编号左边距=4,证书编号上边距=8,考试年份左边距=4,考试年份上边距=9.5,发证机关左边距=4,发证机关上边距=11,
   发证年份左边距=9,发证年份上边距=12.5,发证月份左边距=11,发证月份上边距=12.5,发证日左边距=13,发证日上边距=12.5,
   字体大小=12,页面大小=9"
run --db "$db" print cert1 --reg-batch "$batch" --pdf cert1.pdf
run --db "$db" print cert2 --reg-batch "$batch" --pdf cert2.pdf

run --db "$db" backup backup.KVO
q "delete from Reg"
run --db "$db" restore backup.KVO
check "restore brings the batch back" "$count" "$(q "select count(*) from Reg")"
echo junk > junk.KVO
if "$kvo" --db "$db" restore junk.KVO; then check "a junk backup is refused" "refused" "accepted"; fi
check "a refused restore keeps the data" "$count" "$(q "select count(*) from Reg")"
run --db "$db" export examsys --batch "$batch" examsys.xlsx

for f in tickets signin1 signin2 cert1 cert2; do pdftoppm -r 60 -png -f 1 -l 1 "$f.pdf" "$f" 2>/dev/null || true; done
echo "work folder: $work"
echo "road: $failures failed checks"
exit $(( failures > 0 ))
