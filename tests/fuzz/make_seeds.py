#!/usr/bin/env python3
"""Makes the committed seeds of the fuzz targets (tests/fuzz/corpus/<target>/).

Seeds are small valid inputs of every kind a reader meets: copies of small files of
../shared/fixtures, files of our own test data, and designs written here column by
column. Run from the repository: python3 tests/fuzz/make_seeds.py
"""
import os
import shutil
import sqlite3
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(os.path.dirname(ROOT), 'shared', 'fixtures', 'lists')
CORPUS = os.path.join(ROOT, 'tests', 'fuzz', 'corpus')


def folder(name):
    path = os.path.join(CORPUS, name)
    os.makedirs(path, exist_ok=True)
    return path


def write(target, name, data):
    with open(os.path.join(folder(target), name), 'wb') as f:
        f.write(data)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def pair(first, second):
    """Two files in one input, as Fuzz::split reads them."""
    return struct.pack('<I', len(first)) + first + second


# --- pictures ---------------------------------------------------------------

def png(width, height, rgb=(255, 0, 0)):
    raw = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def bmp(width, height):
    row = (b'\x00\x00\xff' * width).ljust((width * 3 + 3) // 4 * 4, b'\x00')
    pixels = row * height
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    return header + info + pixels


def wmf_red_square():
    def record(function, params):
        return struct.pack('<IH', 3 + len(params), function) + b''.join(struct.pack('<H', p) for p in params)
    records = (record(0x020B, [0, 0]) + record(0x020C, [100, 100]) + record(0x02FC, [0, 0x00FF, 0, 0])
               + record(0x012D, [0]) + record(0x02FA, [5, 0, 0, 0, 0]) + record(0x012D, [1])
               + record(0x041B, [75, 75, 25, 25]) + record(0x0000, []))
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, (18 + len(records)) // 2, 2, 8, 0)
    placeable = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 100, 100, 96, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack('<H', placeable[i:i + 2])[0]
    return placeable + struct.pack('<H', checksum) + header + records


def emf_red_square():
    records = (struct.pack('<6I', 39, 24, 1, 0, 0xFF, 0) + struct.pack('<3I', 37, 12, 1)
               + struct.pack('<3I', 37, 12, 0x80000008) + struct.pack('<6I', 43, 24, 25, 25, 75, 75)
               + struct.pack('<5I', 14, 20, 0, 16, 20))
    header = (struct.pack('<2I', 1, 88) + struct.pack('<4i', 0, 0, 99, 99) + struct.pack('<4i', 0, 0, 2645, 2645)
              + struct.pack('<4I', 0x464D4520, 0x00010000, 88 + len(records), 6) + struct.pack('<2H', 2, 0)
              + struct.pack('<3I', 0, 0, 0) + struct.pack('<4i', 1024, 768, 271, 203))
    return header + records


# --- designs ----------------------------------------------------------------

SETTING = '''CREATE TABLE "LabelSetting" ("이름" VARCHAR(50), "방향" BOOLEAN, "형식" SMALLINT,
 "PageWidth" FLOAT, "PageHeight" FLOAT, "LeftMargin" FLOAT, "TopMargin" FLOAT, "Cols" SMALLINT,
 "Rows" SMALLINT, "Width" FLOAT, "Height" FLOAT, "HPitch" FLOAT, "VPitch" FLOAT, "Shape" SMALLINT,
 "EWidth" FLOAT, "EHeight" FLOAT, "DataUsed" BOOLEAN, "DataDBPath" VARCHAR(255),
 "DataTblName" VARCHAR(255), "BGPic" BLOB, "DBConnectStr" VARCHAR(255), "DataFilter" VARCHAR(100),
 "DBType" SMALLINT)'''
DESIGN = '''CREATE TABLE "LabelDesign" ("Type" SMALLINT, "Top" FLOAT, "Left" FLOAT, "Width" FLOAT,
 "Height" FLOAT, "ColorB" INTEGER, "ColorF" INTEGER, "Cont" LONGTEXT, "Pic" BLOB, "Tag" SMALLINT,
 "Tag2" FLOAT, "Tag3" FLOAT, "Tag4" FLOAT, "Selected" BOOLEAN)'''


def design(name, sheet, objects, background=None):
    path = os.path.join(folder('design'), name)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute('PRAGMA page_size=1024')
    db.execute(SETTING)
    db.execute(DESIGN)
    db.execute('INSERT INTO "LabelSetting" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)',
               tuple(sheet) + (0, '', '', background, '', '', 0))
    for o in objects:
        db.execute('INSERT INTO "LabelDesign" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,NULL,NULL)', o)
    db.commit()
    db.execute('VACUUM')
    db.close()


A4_3X7 = ('7160', 0, 0, 210, 297, 7.48, 15.49, 3, 7, 63.99, 38.1, 2.05, 0, 1, 0, 0)
DISC = ('CD 라벨', 0, 0, 210, 297, 40, 20, 1, 2, 117, 117, 0, 20, 2, 0, 0)
ROLL = ('롤 라벨', 1, 1, 100, 50, 0, 0, 1, 1, 100, 50, 0, 0, 0, 0, 0)


def text(top, left, width, height, cont, angle=0, wrap=0, valign=0):
    return (1, top, left, width, height, 16777215, 0, cont, None, angle, wrap, valign)


def picture(top, left, width, height, pic, fit=0, source=0, cont=''):
    return (2, top, left, width, height, 16777215, 0, cont, pic, fit, source, 0)


def shape(kind, top, left, width, height, style, pen=1, dash=0, cont=''):
    return (kind, top, left, width, height, 65280, 255, cont, None, style, pen, dash)


def barcode(top, left, width, height, kind, data, bits=1):
    return (3, top, left, width, height, 16777215, 0, '굴림,9,' + data, None, kind, bits, 0)


def designs():
    design('text.ald', A4_3X7, [
        text(150, 300, 3000, 600, '0{&바탕체,12,Bius,0}홍길동 {#이름}\n1{&굴림,9,bIuS,255}{#주소}'),
        text(900, 300, 3000, 900, '2{&굴림,10,bius,0}일련 {$2,No.,1,-A,1,3} 끝', 0, 1, 3),
        text(1500, 300, 1200, 500, '0{&돋움,20,biuS,16711680}세로 글자', 90, 0, 1),
        text(100, 2000, 1000, 1800, '1{&굴림,8,bius,0}아주 긴 한 줄은 줄어들거나 {&굴림,14,Bius,0}줄바꿈됩니다', 45, 1, 2),
    ])
    design('shapes.ald', DISC, [
        shape(4, 100, 100, 2000, 1000, 0), shape(4, 200, 200, 1000, 2000, 3, 2, 1),
        shape(5, 300, 300, 1500, 900, 2, 1, 0, '20'), shape(5, 300, 300, 900, 900, 1, 3, 2, 'x'),
        shape(6, 400, 400, 1600, 800, 2), shape(6, 400, 400, 800, 1600, 3, 1, 3),
        shape(7, 500, 500, 2000, 1000, 0), shape(7, 500, 500, 2000, 1000, 1, 4, 4),
        shape(7, 600, 600, 2000, 0, 2), shape(7, 600, 600, 0, 1000, 3),
    ])
    design('pictures.ald', A4_3X7, [
        picture(100, 100, 1500, 1000, png(6, 4), 0), picture(100, 1700, 1500, 1000, bmp(5, 3), 1),
        picture(1200, 100, 1500, 1000, wmf_red_square(), 2), picture(1200, 1700, 1500, 1000, emf_red_square(), 102),
        picture(1200, 1700, 1500, 1000, None, 0, 2, '그림'),
    ], background=png(2, 2, (0, 0, 255)))
    design('barcodes.ald', ROLL, [
        barcode(100, 100, 2500, 900, 0, 'ABC-123', 3), barcode(1100, 100, 2500, 900, 2, '12345', 5),
        barcode(100, 3000, 2500, 900, 7, '{$2,,1,,1,5}', 1), barcode(1100, 3000, 2500, 900, 12, '{#우편번호}', 0),
        barcode(2100, 100, 2500, 600, 23, 'Code 128 {x}', 1),
    ])
    design('empty.ald', A4_3X7, [])
    sample = os.path.join(ROOT, 'build', 'Data', 'sample-labels.ald')
    if os.path.exists(sample):
        shutil.copy(sample, os.path.join(folder('design'), 'sample-labels.ald'))


# --- lists ------------------------------------------------------------------

def lists():
    text_formats = {'ours_korean_utf8_header.csv': 0, 'ours_korean_cp949_header.csv': 0,
                    'ours_korean_noheader.tsv': 1 | 4, 'ours_korean_semicolon.csv': 2,
                    'csvkit_mac_newlines.csv': 0, 'csvkit_test_utf16_little.csv': 0,
                    'csvkit_test_utf8_bom.csv': 0}
    for name, fmt in text_formats.items():
        write('text', name, bytes([fmt]) + read(os.path.join(FIXTURES, 'text', name)))
    write('text', 'quoted', bytes([3]) + '이름|주소\r\n"홍|길동"|"서울\r\n종로"\r\n|\r\n"a""b"|'.encode('utf-8'))

    dbf = os.path.join(FIXTURES, 'dbf')
    write('dbase', 'people', pair(read(os.path.join(dbf, 'people.dbf')), b''))
    write('dbase', 'client', pair(read(os.path.join(dbf, 'client.dbf')), read(os.path.join(dbf, 'client.dbt'))))
    write('dbase', 'dbase_8b', pair(read(os.path.join(dbf, 'dbase_8b.dbf')), read(os.path.join(dbf, 'dbase_8b.dbt'))))
    write('dbase', 'not_latin1', pair(read(os.path.join(dbf, 'dbase_not_latin1.dbf')), b''))

    ours = os.path.join(ROOT, 'tests', 'data', 'lists')
    write('avery', 'sample', pair(read(os.path.join(ours, 'SAMPLE.AVD')), read(os.path.join(ours, 'SAMPLE.AXD'))))

    for name in ('AREACODE_px40.DB', 'GENERAL_px50.DB', 'CUSTOMER_px30.DB'):
        write('paradox', name, read(os.path.join(FIXTURES, 'paradox', name)))
    for name in ('table-thead-tbody.html', 'ours_korean_addresses.html', 'ours_korean_addresses_euckr.html'):
        write('html', name, read(os.path.join(FIXTURES, 'html', name)))
    for name in ('chinese-provinces.xls', 'Test_git_issue_231_NoCodePage.xls', 'biff4_no_format_no_window2.xls',
                 'testEXCEL_5.xls', 'Formate.xls'):
        write('excel', name, read(os.path.join(FIXTURES, 'xls', name)))
    for name in ('charsetGBK.mdb', 'testV1997.mdb'):
        write('jet', name, read(os.path.join(FIXTURES, 'mdb', name)))
    # jet/jetwriter-every-type.mdb was written by our own Jet writer (the "every type"
    # table of tests/engine/tst_jetwriter.cpp) and is committed as it is.

    own = os.path.join(folder('ownlist'), 'list.adb')
    if os.path.exists(own):
        os.remove(own)
    db = sqlite3.connect(own)
    db.execute('PRAGMA page_size=1024')
    db.execute('CREATE TABLE "DATA1" ("일련번호" INTEGER PRIMARY KEY AUTOINCREMENT, "인쇄선택" BOOLEAN,'
               ' "이름" VARCHAR(20), "우편번호" VARCHAR(7), "주소" VARCHAR(255), "메모" LONGTEXT,'
               ' "그림" BLOB, "금액" DOUBLE, "날짜" DATETIME, "인쇄매수" SMALLINT)')
    db.execute('INSERT INTO "DATA1" VALUES (NULL, 1, ?, ?, ?, ?, ?, 1.5, ?, 2)',
               ('홍길동', '04524', '서울 중구 세종대로 110', '메모\r\n둘째 줄', png(2, 2), '2003-05-01 00:00:00'))
    db.execute('INSERT INTO "DATA1" VALUES (NULL, 0, ?, NULL, ?, NULL, NULL, -3, NULL, 0)', ('이영희', '부산'))
    db.execute('CREATE TABLE "InputSetting" ("FormName" VARCHAR(50), "Width" FLOAT, "Height" FLOAT)')
    db.commit()
    db.execute('VACUUM')
    db.close()


def jetsql():
    statements = [
        'Select * From LabelSetting', 'Delete * From LabelDesign', 'SELECT * FROM DATA1 ORDER BY [이름] DESC, 주소',
        "SELECT [이름], 주소 FROM [DATA1] WHERE [이름] LIKE '*길*' AND 인쇄선택 = TRUE",
        "UPDATE DATA1 SET 인쇄선택 = FALSE, [인쇄매수] = 인쇄매수 + 1 WHERE 일련번호 IN (1, 2, 3)",
        "INSERT INTO DATA1 ([이름], 주소) VALUES ('김''철수', NULL)",
        "SELECT SUM([인쇄매수]) AS PRINTCOUNT FROM DATA1 WHERE 인쇄선택 = TRUE",
        "SELECT DISTINCT 주소 FROM DATA1 WHERE 날짜 BETWEEN #03-05-01# AND #2003/12/31 10:00# OR 금액 <> -1.5e3",
        "SELECT COUNT(*) FROM DATA1 WHERE NOT (주소 IS NULL) AND (금액 >= 2 OR 이름 & '님' = '홍길동님')",
    ]
    criteria = [
        '인쇄선택 = TRUE', "[이름] LIKE '*길*'", "주소 Like '[!ㄱ-ㅎ]?#*'", '날짜 > #1999-12-31#',
        "[이름] = '홍길동' Or [이름] = \"이영희\"", '금액 Between 1 And 2', '[주소] Is Not Null',
    ]
    for i, s in enumerate(statements):
        write('jetsql', 'statement-%d' % i, b'\x00' + s.encode('utf-8'))
    for i, c in enumerate(criteria):
        write('jetsql', 'criteria-%d' % i, b'\x01' + c.encode('utf-8'))


if __name__ == '__main__':
    if not os.path.isdir(FIXTURES):
        sys.exit('make_seeds: ../shared/fixtures is missing')
    designs()
    lists()
    jetsql()
