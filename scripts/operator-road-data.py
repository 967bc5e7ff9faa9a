#!/usr/bin/python3
"""Writes the spreadsheets of one operator's road: settings (centres, days,
sections) and a registration batch, later the marks of that batch.

usage: operator-road-data.py settings OUTDIR [COUNT]
       operator-road-data.py marks DBFILE BATCH OUT.xlsx
"""
import random
import sqlite3
import sys
from pathlib import Path

import openpyxl

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗欧阳司马"
GIVEN = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰"


def sheet(path, header, rows):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "sheet1"
    ws.append(header)
    for r in rows:
        ws.append(r)
    # identity and exam numbers are text: keep them so in the file
    for col in ws.iter_cols(min_row=2):
        for c in col:
            if isinstance(c.value, str):
                c.number_format = "@"
    wb.save(path)


def id_number(rng, i):
    body = "44%04d%04d%02d%02d%03d" % (rng.randint(100, 9999), rng.randint(1960, 2004),
                                      rng.randint(1, 12), rng.randint(1, 28), i % 1000)
    weights = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]
    check = "10X98765432"[sum(int(d) * w for d, w in zip(body, weights)) % 11]
    return body + check


def settings(out, count):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20261213)
    sheet(out / "cent.xlsx", ["考点编号", "考点名称", "地址", "试室数量"],
          [["0101", "第一中学考点", "澄霁市中山路1号", 3],
           ["0102", "财经学校考点", "澄霁市解放路88号", 2]])
    sheet(out / "date.xlsx", ["考试日期", "时段"],
          [["2026-12-19", 3], ["2026-12-20", 2]])
    sheet(out / "sect.xlsx", ["时段", "开始时间", "单科结束时间", "双科结束时间"],
          [[1, "08:30:00", "09:30:00", "10:30:00"],
           [2, "11:00:00", "12:00:00", "13:00:00"],
           [3, "14:30:00", "15:30:00", "16:30:00"]])
    rows = []
    for i in range(count):
        name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.randint(1, 2)))
        double = rng.random() < 0.4
        rows.append([id_number(rng, i), name, rng.choice(["男", "女"]),
                     "1" if double else rng.choice(["0", None]), "1",
                     rng.choice(["城区报名点", "开发区报名点"]), "440101", "T%03d" % (i % 7)])
    sheet(out / "reg.xlsx", ["身份证号", "姓名", "性别", "会计基础", "财经法规与会计职业道德",
                              "报名点名称", "行政区划编号", "团体编号"], rows)


def marks(db, batch, out):
    con = sqlite3.connect(db)
    rng = random.Random(7)
    rows = []
    for ident, num, name, basic in con.execute(
            "select 身份证号, 准考证号, 姓名, 会计基础 from Reg where 报名批次名称=? order by 序号", (batch,)):
        rows.append([ident, num, name, "财经法规与会计职业道德", rng.choice([45, 59, 60, 72, 88, 100])])
        if basic == "1":
            rows.append([ident, num, name, "会计基础", rng.choice([30, 60, 61, 95])])
    sheet(out, ["证件", "准考证", "姓名", "科目", "成绩"], rows)


if __name__ == "__main__":
    if sys.argv[1] == "settings":
        settings(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 300)
    else:
        marks(sys.argv[2], sys.argv[3], sys.argv[4])
