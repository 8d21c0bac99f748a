#!/usr/bin/python3
"""Writes the seed workbooks of the damaged-file run into bench/hostile/seeds/: .xlsx
packages written here by hand and .xls workbooks written with xlwt (Debian's
python3-xlwt; needed only to make the seeds anew, they are kept in the repository)."""
import datetime
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds")

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="xml" ContentType="application/xml"/></Types>')
RELS_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def xlsx(name, sheets, strings=None, styles=None, compress=zipfile.ZIP_DEFLATED):
    book = ('<workbook xmlns:r="%s"><sheets>' % RELS_NS +
            "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                    for i, (n, _) in enumerate(sheets)) + "</sheets></workbook>")
    rels = ['<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
            % (i + 1, RELS_NS, i + 1) for i in range(len(sheets))]
    if strings is not None:
        rels.append('<Relationship Id="rS" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % RELS_NS)
    if styles is not None:
        rels.append('<Relationship Id="rT" Type="%s/styles" Target="styles.xml"/>' % RELS_NS)
    with zipfile.ZipFile(os.path.join(SEEDS, name), "w", compress) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("xl/workbook.xml", book)
        z.writestr("xl/_rels/workbook.xml.rels", "<Relationships>" + "".join(rels) + "</Relationships>")
        for i, (_, xml) in enumerate(sheets):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), xml)
        if strings is not None:
            z.writestr("xl/sharedStrings.xml",
                       '<sst count="%d">' % len(strings) +
                       "".join("<si><t>%s</t></si>" % s for s in strings) + "</sst>")
        if styles is not None:
            z.writestr("xl/styles.xml", styles)


def sheet(rows, cols=""):
    return "<worksheet>%s<sheetData>%s</sheetData></worksheet>" % (cols, "".join(rows))


def goods_sheet():
    strings = ["商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量", "进货单价", "仓库",
               "饮料", "可乐", "500ml", "00123", "总仓库"]
    header = '<row r="1">' + "".join('<c r="%s1" t="s"><v>%d</v></c>' % (chr(65 + i), i)
                                     for i in range(8)) + "</row>"
    rows = [header]
    for r in range(2, 12):
        rows.append('<row r="%d"><c r="A%d" t="s"><v>8</v></c><c r="B%d" t="s"><v>9</v></c>'
                    '<c r="C%d" t="s"><v>10</v></c><c r="D%d" t="s"><v>11</v></c>'
                    '<c r="E%d" s="1"><v>%d</v></c><c r="F%d"><v>%d</v></c>'
                    '<c r="G%d"><v>%s</v></c><c r="H%d" t="s"><v>12</v></c></row>'
                    % (r, r, r, r, r, r, 45000 + r, r, r, r, 2.5 * r, r))
    styles = ('<styleSheet><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/m/d"/></numFmts>'
              '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/></cellXfs>'
              "</styleSheet>")
    cols = '<cols><col min="1" max="4" width="12" style="0"/><col min="5" max="5" width="11" style="1"/></cols>'
    return strings, sheet(rows, cols), styles


def write_xlsx_seeds():
    strings, goods, styles = goods_sheet()
    xlsx("goods.xlsx", [("Sheet1", goods)], strings, styles)
    xlsx("goods_stored.xlsx", [("Sheet1", goods)], strings, styles, zipfile.ZIP_STORED)
    inline = sheet(['<row r="%d"><c r="A%d" t="inlineStr"><is><t>客户%d</t><rPh><t>x</t></rPh></is></c>'
                    '<c r="B%d" t="b"><v>1</v></c><c r="C%d" t="e"><v>#N/A</v></c>'
                    '<c r="D%d" t="str"><v>00%d</v></c></row>' % (r, r, r, r, r, r, r) for r in range(1, 8)])
    xlsx("inline.xlsx", [("客户", inline)])
    xlsx("second_sheet.xlsx", [("Sheet1", sheet([])), ("Sheet2", goods)], strings, styles)
    xlsx("no_refs.xlsx", [("S", sheet(["<row><c><v>1</v></c><c><v>2.5</v></c></row>"] * 5))])


def write_xls_seeds():
    import xlwt  # python3-xlwt
    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("Sheet1")
    for c, title in enumerate(["商品大类", "商品名称", "商品规格", "商品编码", "出货日期", "出货数量", "出货单价", "客户"]):
        s.write(0, c, title)
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for r in range(1, 12):
        s.write(r, 0, "饮料")
        s.write(r, 1, "可乐%d" % r)
        s.write(r, 2, "500ml")
        s.write(r, 3, "%05d" % r)
        s.write(r, 4, datetime.date(2024, 1, r), date)
        s.write(r, 5, r)
        s.write(r, 6, 2.5 * r)
        s.write(r, 7, xlwt.Formula('"客户"&"%d"' % r))
    book.add_sheet("Sheet2").write(0, 0, "x")
    book.save(os.path.join(SEEDS, "goods.xls"))

    book = xlwt.Workbook(encoding="utf-8")
    s = book.add_sheet("数据")
    for r in range(0, 40):
        s.write(r, 0, r * 1000003)
        s.write(r, 1, r / 7.0)
        s.write(r, 2, r % 2 == 0)
        s.write(r, 3, "长文字" * (r + 1))
        s.write(r, 4, xlwt.Formula("A%d*2" % (r + 1)))
    book.save(os.path.join(SEEDS, "numbers.xls"))

    book = xlwt.Workbook(encoding="utf-8")
    book.add_sheet("空")
    s = book.add_sheet("Sheet2")
    s.write(0, 0, "商品编码")
    s.write(1, 0, "001")
    book.save(os.path.join(SEEDS, "second_sheet.xls"))


if __name__ == "__main__":
    os.makedirs(SEEDS, exist_ok=True)
    write_xlsx_seeds()
    write_xls_seeds()
