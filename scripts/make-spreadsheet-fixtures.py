#!/usr/bin/python3
"""Writes the small spreadsheet files the spreadsheet tests read.

Needs Debian's python3-openpyxl and python3-xlwt. The output is committed
under tests/db/data, so the tests themselves need neither; run this again
only to change a fixture:  scripts/make-spreadsheet-fixtures.py
(Debian's /usr/bin/python3, where those modules live)
"""
import datetime
import os
import zipfile

import openpyxl
import xlwt

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "db", "data")

HEADER = ["身份证号", "姓名", "性别", "会计基础", "财经法规与会计职业道德", "报名点名称", "报名日期"]
# An 18-digit number kept as text, an old 15-digit number stored as a number,
# and one ending in X.
ROWS = [
    ("110101199003071234", "张三", "男", 1, 1, "东城报名点", datetime.date(2026, 3, 15)),
    (110101800101001, "李四", "女", 0, 1, "西城报名点", datetime.date(2026, 3, 16)),
    ("11010119851231002X", "王五", "男", 1, 1, "海淀报名点", datetime.date(2026, 12, 31)),
]


def xlsx_openpyxl():
    """Shared strings, as Excel and WPS write them; trailing formatted empty rows."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Sheet1"
    ws.append(HEADER)
    for r in ROWS:
        ws.append(list(r))
        ws.cell(row=ws.max_row, column=7).number_format = "yyyy-mm-dd"
    for n in range(ws.max_row + 1, ws.max_row + 30):
        ws.cell(row=n, column=1).number_format = "@"
    other = wb.create_sheet("Data")
    other.append(["nothing"])
    wb.save(os.path.join(OUT, "reg.xlsx"))


def raw_xlsx(name, sheet_xml, sheet_name="sheet1", date1904=False, whole=True):
    """A package written by hand: inline strings and cached formula values."""
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rns = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    pr = '<workbookPr date1904="1"/>' if date1904 else ""
    with zipfile.ZipFile(os.path.join(OUT, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="xml" ContentType="application/xml"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>')
        z.writestr("xl/workbook.xml",
                   f'<?xml version="1.0"?><workbook {ns} {rns}>{pr}<sheets>'
                   f'<sheet name="{sheet_name}" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '</Relationships>')
        z.writestr("xl/styles.xml",
                   f'<?xml version="1.0"?><styleSheet {ns}><numFmts count="1">'
                   '<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>'
                   '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="49"/></cellXfs></styleSheet>')
        z.writestr("xl/worksheets/sheet1.xml",
                   f'<?xml version="1.0"?><worksheet {ns}>{sheet_xml}' + ("</worksheet>" if whole else ""))


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


def xlsx_inline():
    cols = "ABCDEFG"
    header = "".join(inline(f"{cols[i]}1", h) for i, h in enumerate(HEADER))
    serial = {d: (d - datetime.date(1904, 1, 1)).days for d in (r[6] for r in ROWS)}
    rows = []
    for n, r in enumerate(ROWS, start=2):
        ident = (f'<c r="A{n}"><v>{r[0]}</v></c>' if isinstance(r[0], int) else inline(f"A{n}", r[0]))
        # 会计基础 as a formula with its cached value; the name as rich text runs
        # with a phonetic guide that is not part of the text.
        cells = [ident,
                 f'<c r="B{n}" t="inlineStr"><is><r><t>{r[1][0]}</t></r><r><t>{r[1][1:]}</t></r>'
                 f'<rPh sb="0" eb="1"><t>PINYIN</t></rPh></is></c>',
                 inline(f"C{n}", r[2]),
                 f'<c r="D{n}"><f>{r[3]}*1</f><v>{r[3]}</v></c>',
                 f'<c r="E{n}"><v>{r[4]}</v></c>',
                 f'<c r="F{n}" t="str"><f>"{r[5]}"</f><v>{r[5]}</v></c>',
                 f'<c r="G{n}" s="1"><v>{serial[r[6]]}</v></c>']
        rows.append(f'<row r="{n}">{"".join(cells)}</row>')
    # Empty rows that only carry a format, then a gap, as spreadsheet programs leave them.
    rows += [f'<row r="{n}"><c r="A{n}" s="2"/></row>' for n in range(5, 40)]
    raw_xlsx("reg_inline.xlsx", f'<sheetData><row r="1">{header}</row>{"".join(rows)}</sheetData>',
             sheet_name="SHEET1", date1904=True)


def xlsx_faults():
    raw_xlsx("formula_nocache.xlsx",
             '<sheetData><row r="1">' + inline("A1", "姓名") + '</row>'
             '<row r="2"><c r="A2"><f>1+1</f></c></row></sheetData>')
    raw_xlsx("merged.xlsx",
             '<sheetData><row r="1">' + inline("A1", "姓名") + inline("B1", "性别") + '</row>'
             '<row r="2">' + inline("A2", "张三") + '</row></sheetData>'
             '<mergeCells count="1"><mergeCell ref="A2:B2"/></mergeCells>')
    raw_xlsx("nosheet1.xlsx", '<sheetData/>', sheet_name="报名")
    # A sheet whose text stops after a whole row, as a tool that died would leave it.
    raw_xlsx("cutsheet.xlsx", '<sheetData><row r="1">' + inline("A1", "姓名") + '</row>'
             '<row r="2">' + inline("A2", "张三") + '</row>', whole=False)
    raw_xlsx("empty.xlsx", '<sheetData/>')
    with zipfile.ZipFile(os.path.join(OUT, "notworkbook.xlsx"), "w") as z:
        z.writestr("readme.txt", "not a workbook")
    # A compound file as Office writes a password-protected workbook: only its
    # directory entry "EncryptedPackage" matters to the reader.
    head = bytes.fromhex("D0CF11E0A1B11AE1") + bytes(504)
    entry = "EncryptedPackage".encode("utf-16-le") + bytes(128 - 32)
    with open(os.path.join(OUT, "encrypted.xlsx"), "wb") as f:
        f.write(head + entry + bytes(512 - 128))


def xls():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    datefmt = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for c, h in enumerate(HEADER):
        ws.write(0, c, h)
    for n, r in enumerate(ROWS, start=1):
        for c, v in enumerate(r):
            ws.write(n, c, v, datefmt if c == 6 else xlwt.Style.default_style)
    wb.add_sheet("Data").write(0, 0, "nothing")
    wb.save(os.path.join(OUT, "reg.xls"))
    other = xlwt.Workbook(encoding="utf-8")
    other.add_sheet("报名").write(0, 0, "姓名")
    other.save(os.path.join(OUT, "nosheet1.xls"))

    merged = xlwt.Workbook(encoding="utf-8")
    ms = merged.add_sheet("Sheet1")
    ms.write(0, 0, "姓名")
    ms.write(0, 1, "性别")
    ms.write_merge(2, 3, 0, 1, "张三")
    merged.save(os.path.join(OUT, "merged.xls"))

    # A password-protected workbook announces itself by a FILEPASS record right
    # after BOF; turn the INTERFACEHDR record there into one.
    path = os.path.join(OUT, "encrypted.xls")
    wb.save(path)
    data = open(path, "rb").read()
    hdr = bytes.fromhex("e1000200b004")
    assert data.count(hdr) == 1
    open(path, "wb").write(data.replace(hdr, bytes.fromhex("2f0002000000")))


def csv():
    lines = [",".join(HEADER)]
    for r in ROWS:
        lines.append(",".join(str(v) for v in r[:6]) + "," + r[6].strftime("%Y/%m/%d").replace("/0", "/"))
    # A quoted field with a comma and a doubled quote, and a trailing empty line.
    lines.append('110101199507070011,"赵,""六""",女,0,1,朝阳报名点,2026-01-05')
    text = "\r\n".join(lines) + "\r\n,,,,,,\r\n"
    with open(os.path.join(OUT, "reg_utf8_bom.csv"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + text.encode("utf-8"))
    with open(os.path.join(OUT, "reg_gbk.csv"), "wb") as f:
        f.write(text.encode("gbk"))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    xlsx_openpyxl()
    xlsx_inline()
    xlsx_faults()
    xls()
    csv()
