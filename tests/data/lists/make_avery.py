#!/usr/bin/env python3
# Writes SAMPLE.AVD (a dBASE IV table) and SAMPLE.AXD (the Avery field-name file) here.
import struct

names = ["성명", "우편번호", "주소1", "주소2", "회사", "부서", "직위", "전화", "팩스", "휴대폰",
         "전자우편", "메모1", "메모2", "메모3", "메모4"]
fields = [("PRCNT", 'L', 1)] + [("FLD%d" % i, 'C', 40) for i in range(1, 16)]
records = [
    ("T", ["홍길동", "04524", "서울특별시 중구 세종대로 110", "3층, 301호", "솔빛상사"]),
    ("F", ["임꺽정", "47545", "부산광역시 연제구 중앙대로 1001", "", ""]),
    ("*T", ["지운레코드", "00000", "", "", ""]),  # marked deleted
    ("T", ["전우치", "41911", "대구광역시 중구 공평로 88", "똠얌꿍 식당 옆", ""]),
]
reclen = 1 + sum(f[2] for f in fields)
hdrlen = 32 + 32 * len(fields) + 1
out = bytearray(struct.pack('<BBBBIHH', 0x03, 124, 12, 16, len(records), hdrlen, reclen))
out += b'\0' * 20
for name, kind, width in fields:
    out += name.encode('ascii').ljust(11, b'\0') + kind.encode() + b'\0' * 4 + bytes([width, 0]) + b'\0' * 14
out += b'\r'
for flag, values in records:
    rec = bytearray(b'*' if flag.startswith('*') else b' ')
    rec += flag[-1].encode()
    for i in range(15):
        rec += (values[i] if i < len(values) else "").encode('cp949').ljust(40, b' ')
    out += rec
out += b'\x1a'
open('SAMPLE.AVD', 'wb').write(out)
open('SAMPLE.AXD', 'wb').write(b"Avery LabelPro For Windows  " + b"\0".join(n.encode('cp949') for n in names))
