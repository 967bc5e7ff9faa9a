#!/usr/bin/python3
# Writes cells.xls, the .xls fixture of every kind of cell the reader meets:
# shared strings (Chinese, Latin-1, long ones that break across CONTINUE
# records), whole and fractional numbers (RK, MULRK, NUMBER), dates, times and
# both in built-in and own formats, truth values, formulas, blank cells, and a
# row left empty. Needs Debian's python3-xlwt:  python3 make_cells_xls.py
import datetime, sys, xlwt

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Sheet1")
header = ["文字", "数字", "日期", "其他"]
for c, h in enumerate(header):
    ws.write(0, c, h)
styles = [xlwt.easyxf(num_format_str=f) for f in
          ("yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm", "m/d/yy", "yyyy\"年\"m\"月\"d\"日\"", "0.00", "@", "[h]:mm")]
texts = ["张三", "café crème", "Ünïcödé ÿ", "", "  空格  ", "110101199003071234", "甲" * 300, "x" * 9000,
         "𠀀 surrogate pair"]
numbers = [0, 1, -1, 3.5, 123456789, 1e15, 110101800101001, 0.1 + 0.2, -2.75, 536870911, 536870912, 1234.56]
dates = [datetime.date(2026, 3, 15), datetime.time(12, 30, 15), datetime.datetime(2026, 12, 31, 23, 59, 59),
         datetime.date(1900, 2, 28), datetime.date(1900, 3, 1), datetime.datetime(2026, 3, 15, 12, 0)]
row = 1
for i in range(40):
    if i == 7:
        row += 1  # an empty row between
    ws.write(row, 0, texts[i % len(texts)])
    ws.write(row, 1, numbers[i % len(numbers)], styles[5] if i % 5 == 0 else xlwt.Style.default_style)
    ws.write(row, 2, dates[i % len(dates)], styles[i % 5] if i % 6 != 1 else styles[1])
    other = i % 6
    if other == 0:
        ws.write(row, 3, True)
    elif other == 1:
        ws.write(row, 3, False)
    elif other == 2:
        ws.write(row, 3, xlwt.Formula("B%d*2" % (row + 1)))
    elif other == 3:
        ws.write(row, 3, 7.25, styles[7])
    elif other == 4:
        ws.write(row, 3, "", styles[6])  # a blank cell with a format
    row += 1
# A row of whole numbers side by side (MULRK).
for c in range(4):
    ws.write(row, c, c + 10)
wb.save(sys.argv[1] if len(sys.argv) > 1 else "cells.xls")
