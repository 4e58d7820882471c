#!/usr/bin/env python3
"""Writes tests/common/data/import.xls: a small Excel 97-2003 workbook (BIFF8 in a
compound file) for the import reader's tests.

Sheet 材料库表: a title row and three material rows that hold a text number "007",
a float, an RK integer, a date, an empty cell in the middle and a boolean.
Sheet 说明: one text cell.

Run from the source root: python3 tools/make_xls_fixture.py
"""
import struct
import sys
from pathlib import Path


def record(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def xl_string(text, length_bytes=2):
    """XLUnicodeString: character count, flags (1 = UTF-16LE), characters."""
    count = struct.pack("<H", len(text)) if length_bytes == 2 else struct.pack("<B", len(text))
    return count + b"\x01" + text.encode("utf-16-le")


def bof(kind):
    # BIFF8, kind 0x0005 workbook globals or 0x0010 worksheet.
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def font():
    return record(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + xl_string("Arial", 1))


def xf(fmt, style):
    flags = 0xFFF5 if style else 0x0001
    return record(0x00E0, struct.pack("<HHH", 0, fmt, flags) + b"\x20\x00\x00" + b"\x00" * 11)


def boundsheet(offset, name):
    return record(0x0085, struct.pack("<IBB", offset, 0, 0) + xl_string(name, 1))


def cell_sst(row, col, index, xfi=15):
    return record(0x00FD, struct.pack("<HHHI", row, col, xfi, index))


def cell_number(row, col, value, xfi=15):
    return record(0x0203, struct.pack("<HHHd", row, col, xfi, value))


def cell_rk_int(row, col, value, xfi=15):
    return record(0x027E, struct.pack("<HHHi", row, col, xfi, (value << 2) | 2))


def cell_bool(row, col, value, xfi=15):
    return record(0x0205, struct.pack("<HHHBB", row, col, xfi, 1 if value else 0, 0))


DATE_XF = 16  # a cell format on the built-in date format 14

TITLES = ["编号", "类别", "类别2", "品名", "规格", "单位", "数量", "库房编号", "单位平均价格"]
# One entry per data row: (column, kind, value); kinds "s" text, "n" float, "rk" integer,
# "d" date serial, "b" boolean. Missing columns are empty cells.
ROWS = [
    [(0, "rk", 1), (1, "s", "钢材"), (2, "s", "螺纹钢"), (3, "s", "螺纹钢"), (4, "s", "Φ12"),
     (5, "s", "吨"), (6, "n", 10.5), (7, "rk", 1), (8, "n", 4200.125)],
    [(0, "rk", 2), (1, "s", "水泥"), (2, "s", "普通"), (3, "s", "硅酸盐水泥"), (4, "s", "007"),
     (5, "s", "袋"), (7, "rk", 2), (8, "n", 0.5)],
    [(0, "rk", 3), (1, "s", "木材"), (2, "s", " 方木 "), (3, "s", "松木"), (4, "d", 41821.0),
     (5, "s", "方"), (6, "b", True), (7, "rk", 1), (8, "n", 1234567890123.25)],
]
NOTE_SHEET = "说明"
NOTE_TEXT = "请在材料库表中填写"


def strings():
    out = list(TITLES)
    for row in ROWS:
        for _, kind, value in row:
            if kind == "s" and value not in out:
                out.append(value)
    if NOTE_TEXT not in out:
        out.append(NOTE_TEXT)
    return out


def sheet_stream(cells, last_row, last_col):
    body = bof(0x0010)
    body += record(0x0200, struct.pack("<IIHHH", 0, last_row + 1, 0, last_col + 1, 0))
    body += b"".join(cells)
    body += record(0x000A)
    return body


def workbook_stream():
    sst = strings()
    index = {s: i for i, s in enumerate(sst)}

    material = [cell_sst(0, c, index[t]) for c, t in enumerate(TITLES)]
    for r, row in enumerate(ROWS, start=1):
        for c, kind, value in row:
            if kind == "s":
                material.append(cell_sst(r, c, index[value]))
            elif kind == "n":
                material.append(cell_number(r, c, value))
            elif kind == "rk":
                material.append(cell_rk_int(r, c, value))
            elif kind == "d":
                material.append(cell_number(r, c, value, DATE_XF))
            elif kind == "b":
                material.append(cell_bool(r, c, value))
    sheet1 = sheet_stream(material, len(ROWS), len(TITLES) - 1)
    sheet2 = sheet_stream([cell_sst(0, 0, index[NOTE_TEXT])], 0, 0)

    sst_data = struct.pack("<II", len(sst), len(sst)) + b"".join(xl_string(s) for s in sst)

    def globals_part(offset1, offset2):
        g = bof(0x0005)
        g += record(0x0042, struct.pack("<H", 0x04B0))  # code page: UTF-16
        g += record(0x0022, struct.pack("<H", 0))        # 1900 date system
        g += font()
        g += b"".join(xf(0, True) for _ in range(15)) + xf(0, False) + xf(14, False)
        g += boundsheet(offset1, "材料库表") + boundsheet(offset2, NOTE_SHEET)
        g += record(0x00FC, sst_data)
        # Filler records no reader interprets: a stream under 4096 bytes would belong in the
        # compound file's mini stream, which this writer does not make.
        filler = record(0x005C, b" " * 112)
        size = len(g) + len(record(0x000A)) + len(sheet1) + len(sheet2)
        while size < 4096:
            g += filler
            size += len(filler)
        g += record(0x000A)
        return g

    g = globals_part(0, 0)
    g = globals_part(len(g), len(g) + len(sheet1))
    return g + sheet1 + sheet2


def compound_file(stream):
    sector = 512
    stream_sectors = (len(stream) + sector - 1) // sector
    padded = stream + b"\x00" * (stream_sectors * sector - len(stream))
    endchain, freesect, fatsect, nostream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF

    # Sector 0: FAT, sector 1: directory, sectors 2.. the Workbook stream.
    fat = [fatsect, endchain]
    for i in range(stream_sectors):
        fat.append(2 + i + 1 if i + 1 < stream_sectors else endchain)
    fat += [freesect] * (sector // 4 - len(fat))
    fat_bytes = struct.pack("<%dI" % len(fat), *fat)

    def entry(name, kind, child, start, size):
        raw = name.encode("utf-16-le") + b"\x00\x00"
        e = raw + b"\x00" * (64 - len(raw))
        e += struct.pack("<HBB", len(raw), kind, 1)
        e += struct.pack("<III", nostream, nostream, child)
        e += b"\x00" * 16 + struct.pack("<I", 0) + b"\x00" * 16
        e += struct.pack("<IQ", start, size)
        return e

    empty = b"\x00" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", nostream, nostream, nostream)
    empty += b"\x00" * (128 - len(empty))
    directory = entry("Root Entry", 5, 1, endchain, 0) + entry("Workbook", 2, nostream, 2, len(stream))
    directory += empty * 2

    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\x00" * 16
    header += struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\x00" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, endchain, 0, endchain, 0)
    header += struct.pack("<I", 0) + struct.pack("<108I", *([freesect] * 108))
    assert len(header) == 512
    return header + fat_bytes + directory + padded


def main():
    root = Path(__file__).resolve().parent.parent
    out = root / "tests" / "common" / "data" / "import.xls"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(compound_file(workbook_stream()))
    print(out, file=sys.stderr)


if __name__ == "__main__":
    main()
