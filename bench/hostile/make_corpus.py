#!/usr/bin/python3
"""Writes damaged copies of the seed workbooks (bench/hostile/seeds) and of the report
templates (reports/*.chm) into a folder, for hostile_files to read:

  make_corpus.py OUT_FOLDER [COPIES_PER_SEED] [RANDOM_SEED]

Damage of every kind a file meets: cut short, bits flipped, bytes set to edge values,
BIFF records with lengths and fields past their bounds, .xlsx parts whose XML is changed
(cell references, row numbers, string indexes, numbers, nesting) and packed again, and
templates whose numbers, texts and expressions are pushed to extremes."""
import io
import json
import os
import random
import re
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EDGE_BYTES = [b"\x00", b"\xff", b"\x7f", b"\x80", b"\xff\xff", b"\x00\x00", b"\xff\xff\xff\xff",
              b"\xfe\xff\xff\xff", b"\x00\x00\x00\x80", b"\xff\xff\xff\x7f"]
EDGE_NUMBERS = [0, -1, 1, 0.5, 1e308, -1e308, 1e-308, 5e-324, 1e9, -1e9, 1000, 100, 2 ** 31, 2 ** 63,
                -2 ** 63, 2 ** 64, 1e15, 123456789012345678]


def truncate(data, rnd):
    return data[:rnd.randrange(0, max(1, len(data)))]


def flip_bits(data, rnd):
    b = bytearray(data)
    for _ in range(rnd.randint(1, 8)):
        i = rnd.randrange(len(b))
        b[i] ^= 1 << rnd.randrange(8)
    return bytes(b)


def edge_bytes(data, rnd):
    b = bytearray(data)
    for _ in range(rnd.randint(1, 4)):
        v = rnd.choice(EDGE_BYTES)
        i = rnd.randrange(max(1, len(b) - len(v)))
        b[i:i + len(v)] = v
    return bytes(b)


# ---- .xls: the records of the BIFF stream inside the compound file ------------------

def biff_records(data):
    """(offset, type, length) of the records from the first BOF after the header; the
    seeds keep their stream in consecutive sectors."""
    at = data.find(b"\x09\x08", 512)
    out = []
    while 0 <= at and at + 4 <= len(data):
        rtype, length = struct.unpack_from("<HH", data, at)
        if rtype == 0 and length == 0:
            break
        out.append((at, rtype, length))
        at += 4 + length
    return out


def xls_record(data, rnd):
    recs = biff_records(data)
    if not recs:
        return flip_bits(data, rnd)
    b = bytearray(data)
    for _ in range(rnd.randint(1, 3)):
        at, rtype, length = rnd.choice(recs)
        what = rnd.randrange(4)
        if what == 0:  # the length past the record, or zero
            struct.pack_into("<H", b, at + 2, rnd.choice([0, 1, 0xFFFF, 0x2020, length + 1, length * 2 & 0xFFFF]))
        elif what == 1 and length >= 2:  # a 16- or 32-bit field of the body at an edge value
            off = at + 4 + rnd.randrange(0, max(1, length - 3))
            fmt = rnd.choice(["<H", "<I"]) if off + 4 <= at + 4 + length else "<H"
            struct.pack_into(fmt, b, off, rnd.choice([0, 0xFFFF, 0xFFFFFFFF & (2 ** 32 - 1) if fmt == "<I" else 0xFFFF,
                                                        0x8000, 0x7FFF, 65536 if fmt == "<I" else 0x100]))
        elif what == 2:  # the record type changed to another that the stream holds
            struct.pack_into("<H", b, at, rnd.choice(recs)[1])
        else:  # the record body filled with one byte
            b[at + 4:at + 4 + length] = bytes([rnd.choice([0, 0xFF, 0x41])]) * length
    return bytes(b)


def xls_header(data, rnd):
    """A field of the compound file's header or directory at an edge value."""
    b = bytearray(data)
    fields = [0x1E, 0x20, 0x2C, 0x30, 0x38, 0x3C, 0x40, 0x44, 0x48, 0x4C]
    for _ in range(rnd.randint(1, 2)):
        if rnd.random() < 0.6:
            off = rnd.choice(fields)
        else:  # a directory entry's start sector or size (directory in the sector the header names)
            dir_sector = struct.unpack_from("<I", data, 0x30)[0]
            base = 512 + dir_sector * 512 + 128 * rnd.randrange(4)
            off = base + rnd.choice([0x40, 0x74, 0x78, 0x4C, 0x44, 0x48])
        if off + 4 <= len(b):
            struct.pack_into("<I", b, off, rnd.choice([0, 1, 0xFFFFFFFE, 0xFFFFFFFF, 0x7FFFFFFF, 0xFFFFFFFA,
                                                       1 << 20, 0x1000, 2]))
    return bytes(b)


# ---- .xlsx: the XML parts, changed and packed again ----------------------------------

XML_CHANGES = [
    (r'r="([A-Z]+)(\d+)"', lambda m, rnd: 'r="%s"' % rnd.choice(
        ["XFD1048576", "XFE1", "A1048577", "A0", "AAAAAAAAAAAAAAA1", "A99999999999999999999", "1A", "",
         "A-1", m.group(1) + "1", "ZZ" + m.group(2)])),
    (r'<row r="(\d+)"', lambda m, rnd: '<row r="%s"' % rnd.choice(
        ["0", "-5", "1048577", "1048576", "99999999999999999999", "1", "x", m.group(1) + "0"])),
    (r"<v>([^<]*)</v>", lambda m, rnd: "<v>%s</v>" % rnd.choice(
        ["1e308", "-1e308", "1e309", "nan", "inf", "5e-324", "2958466", "-700000", "1e20",
         "99999999999999999999", "", "-1", "4294967296", "0x10", " 3 ", m.group(1) * 3])),
    (r't="(\w+)"', lambda m, rnd: 't="%s"' % rnd.choice(["s", "n", "b", "e", "str", "inlineStr", "d", "zz"])),
    (r's="(\d+)"', lambda m, rnd: 's="%s"' % rnd.choice(["-1", "999999", "2", "1", "x"])),
    (r'(min|max)="(\d+)"', lambda m, rnd: '%s="%s"' % (m.group(1), rnd.choice(
        ["0", "-1", "16384", "16385", "2147483647", "99999999999"]))),
    (r'numFmtId="(\d+)"', lambda m, rnd: 'numFmtId="%s"' % rnd.choice(["14", "164", "-1", "99999", "22"])),
    (r"</row>", lambda m, rnd: rnd.choice(["", "</row></row>", "<row>", "</c></row>"])),
    (r"<t>", lambda m, rnd: "<t>" + "长" * rnd.choice([40000, 3, 32767, 32768])),
    (r"<sheetData>", lambda m, rnd: "<sheetData>" + "<row>" * rnd.choice([1, 200, 5000])),
    (r"<c ", lambda m, rnd: "<c><c><c><v>1</v></c></c></c><c "),
    (r"</sheetData>", lambda m, rnd: "".join('<row r="%d"><c r="XFD%d"><v>1</v></c></row>' % (i, i)
                                            for i in range(1048570, 1048577)) + "</sheetData>"),
    (r"<cols>", lambda m, rnd: "<cols>" + '<col min="1" max="16384" width="1e308"/>' * rnd.choice([1, 50, 2000])),
    (r"<si>", lambda m, rnd: "<si>" * rnd.choice([1, 100, 10000])),
    (r'Target="([^"]*)"', lambda m, rnd: 'Target="%s"' % rnd.choice(
        ["/xl/worksheets/sheet1.xml", "../../../etc/passwd", "", "sharedStrings.xml", "worksheets/sheet9.xml",
         "/" * 300, "styles.xml"])),
    (r"<sheet ", lambda m, rnd: "<sheet " * rnd.choice([1, 2, 500]) + " "),
]


def mutate_xml(text, rnd):
    for _ in range(rnd.randint(1, 3)):
        pattern, change = rnd.choice(XML_CHANGES)
        matches = list(re.finditer(pattern, text))
        if not matches:
            continue
        m = rnd.choice(matches)
        text = text[:m.start()] + change(m, rnd) + text[m.end():]
    if rnd.random() < 0.1:
        text = text[:rnd.randrange(len(text) + 1)]
    return text


def xlsx_parts(data, rnd):
    try:
        src = zipfile.ZipFile(io.BytesIO(data))
        parts = [(i, src.read(i)) for i in src.infolist()]
    except Exception:
        return flip_bits(data, rnd)
    xml_names = [i.filename for i, _ in parts if i.filename.endswith(".xml") or i.filename.endswith(".rels")]
    chosen = set(rnd.sample(xml_names, rnd.randint(1, min(2, len(xml_names)))))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info, body in parts:
            if info.filename in chosen:
                body = mutate_xml(body.decode("utf-8", "replace"), rnd).encode("utf-8")
            if rnd.random() < 0.03:
                continue  # a part left out
            z.writestr(info.filename, body)
    return out.getvalue()


def zip_headers(data, rnd):
    """Sizes, offsets and methods of the package's headers at edge values."""
    b = bytearray(data)
    spots = []
    for sig, fields in ((b"PK\x03\x04", [8, 18, 22, 26, 28]), (b"PK\x01\x02", [10, 20, 24, 28, 30, 42]),
                        (b"PK\x05\x06", [8, 10, 12, 16, 20])):
        for m in re.finditer(re.escape(sig), data):
            spots += [m.start() + f for f in fields]
    for _ in range(rnd.randint(1, 3)):
        if not spots:
            break
        off = rnd.choice(spots)
        width = 2 if rnd.random() < 0.5 else 4
        if off + width <= len(b):
            b[off:off + width] = rnd.choice([b"\xff" * width, b"\x00" * width, b"\x7f" + b"\xff" * (width - 1),
                                             struct.pack("<H", 12)[:width] + b"\x00" * (width - 2)])
    return bytes(b)


# ---- templates ------------------------------------------------------------------------

def deep_text(rnd):
    n = rnd.choice([10, 1000, 20000])
    return rnd.choice([
        "[" + "Sum(" * n + 'RMDBDataSet1."合计"' + ")" * n + "]",
        "[" + "*".join(['RMDBDataSet1."合计"'] * n) + "]",
        "[CurrToBigNum(" + "*".join(["99999999999"] * 4) + ")]",
        "[" + "*".join(["9" * 14] * 3) + "]",
        "[Sum(" + "*".join(['RMDBDataSet1."合计"'] * 6) + ",MasterData1)]",
        "[" * n,
        "]" * n + "[",
        "长文字 " * n,
        "9" * n,
        "[RMDBDataSet1.\"" + "x" * n + "\"]",
        "[-" + "9" * 30 + "]",
        "[Sum(RMDBDataSet1.\"合计\",)]",
    ])


def mutate_json(value, rnd, rate, grown):
    if isinstance(value, dict):
        return {k: mutate_json(v, rnd, rate, grown) for k, v in value.items()}
    if isinstance(value, list):
        items = [mutate_json(v, rnd, rate, grown) for v in value]
        if items and not grown and rnd.random() < rate:
            grown.append(True)  # one list a file, so that the file stays small
            items = items * rnd.choice([2, 50, 400])  # bands or objects many times over
        return items
    if rnd.random() >= rate:
        return value
    if isinstance(value, bool):
        return rnd.choice([not value, 1, "yes", None])
    if isinstance(value, (int, float)):
        return rnd.choice(EDGE_NUMBERS + ["10", None, [], {}])
    if isinstance(value, str):
        return rnd.choice([deep_text(rnd), "", value * 2, "pageFooter", "summary", "detailData", "masterData",
                           "RMDBDataSet2", "MasterData1", 5])
    return value


def template(data, rnd):
    try:
        doc = json.loads(data.decode("utf-8"))
    except Exception:
        return flip_bits(data, rnd)
    for _ in range(5):
        body = json.dumps(mutate_json(doc, rnd, rnd.choice([0.01, 0.03, 0.1]), []), ensure_ascii=False,
                          allow_nan=False).encode("utf-8")
        if len(body) < 8 << 20:
            break
    return body


def template_font(data, rnd):
    """Every font of a template at one size: the size that once froze the window."""
    doc = json.loads(data.decode("utf-8"))
    size = rnd.choice([100, 1000, 1e6, 1e308, -5, 0.01])
    for band in doc["bands"]:
        for o in band.get("objects", []):
            if "font" in o:
                o["font"]["size"] = size
    return json.dumps(doc, ensure_ascii=False).encode("utf-8")


def main():
    out = sys.argv[1]
    copies = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rnd = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 35)
    os.makedirs(out, exist_ok=True)
    seeds = [os.path.join(HERE, "seeds", n) for n in sorted(os.listdir(os.path.join(HERE, "seeds")))]
    seeds += [os.path.join(ROOT, "reports", n) for n in sorted(os.listdir(os.path.join(ROOT, "reports")))
              if n.lower().endswith(".chm")]
    written = 0
    for path in seeds:
        data = open(path, "rb").read()
        name = os.path.basename(path)
        if name.endswith(".xls"):
            ways = [truncate, flip_bits, edge_bytes, xls_record, xls_record, xls_record, xls_header, xls_header]
        elif name.endswith(".xlsx"):
            ways = [truncate, flip_bits, zip_headers, xlsx_parts, xlsx_parts, xlsx_parts, xlsx_parts]
        else:
            ways = [truncate, flip_bits, template, template, template, template, template_font]
        for n in range(copies):
            way = ways[n % len(ways)]
            body = way(data, rnd)
            stem, ext = os.path.splitext(name)
            with open(os.path.join(out, "%s-%04d-%s%s" % (stem, n, way.__name__, ext)), "wb") as f:
                f.write(body)
            written += 1
    print("%d files in %s" % (written, out))


if __name__ == "__main__":
    main()
