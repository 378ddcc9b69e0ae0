#!/usr/bin/env python3
"""Writes the archive fixtures that no tool on this machine can make.

No rar writer is packaged, and the zip and lha writers here store names as
UTF-8; archives made on Japanese Windows carry CP932 names without any flag.
These are written byte by byte with stored (uncompressed) members, which is
all the readers need to show their names and data.

    scripts/make-archive-fixtures.py tests/archive/fixtures
"""
import struct
import sys
import zlib
from pathlib import Path

# 2021-03-04 05:06:08 local time as a DOS time stamp.
DOS_TIME = (5 << 11) | (6 << 5) | (8 // 2)
DOS_DATE = ((2021 - 1980) << 9) | (3 << 5) | 4

# Names as Japanese Windows archivers write them. "表" ends in 0x5C, the
# byte of a backslash: a reader that splits the raw bytes at '\' breaks it.
CP932_MEMBERS = [
    ("日本語フォルダ/表示.txt", b"hyouji\n"),
    ("ｶﾀｶﾅ.txt", b"hankaku\n"),
    ("ascii.txt", b"plain\n"),
]


def zip_cp932() -> bytes:
    """A zip whose names are CP932 without the UTF-8 flag (bit 11 clear)."""
    local = bytearray()
    central = bytearray()
    for text, data in CP932_MEMBERS:
        name = text.encode("cp932")
        crc = zlib.crc32(data)
        offset = len(local)
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, DOS_TIME, DOS_DATE, crc, len(data),
                             len(data), len(name), 0) + name + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, DOS_TIME, DOS_DATE, crc,
                               len(data), len(data), len(name), 0, 0, 0, 0, 0x20, offset) + name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(CP932_MEMBERS), len(CP932_MEMBERS), len(central),
                      len(local), 0)
    return bytes(local + central + end)


def crc16_lha(data: bytes) -> int:
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lzh_cp932() -> bytes:
    """Level-2 headers as LHA for Windows writes them (OS 'M'), method
    -lh0- (stored), folder and file names in CP932."""
    out = bytearray()
    for text, data in CP932_MEMBERS:
        folder, _, file_name = text.rpartition("/")
        extensions = [(0x01, file_name.encode("cp932"))]
        if folder:
            extensions.append((0x02, folder.encode("cp932") + b"\xff"))
        ext = bytearray()
        items = [(0x00, b"\x00\x00")] + extensions
        for kind, value in items:
            ext += struct.pack("<H", 1 + len(value) + 2) + bytes([kind]) + value
        ext += struct.pack("<H", 0)
        # Each item: its size (counting the next item's size field), type, value.
        fixed_size = 24
        total = fixed_size + len(ext)
        header = bytearray(struct.pack("<H", total) + b"-lh0-" + struct.pack("<IIIBBH", len(data), len(data),
                           1614834368, 0x20, 2, crc16_lha(data)) + b"M")
        header += ext
        crc_at = fixed_size + 3  # after the first size and the type byte
        header[crc_at:crc_at + 2] = struct.pack("<H", crc16_lha(bytes(header)))
        out += header + data
    out += b"\x00"
    return bytes(out)


def rar4(members) -> bytes:
    """RAR 4 with stored members; names without the Unicode flag are
    stored as given (CP932 here)."""
    def block(head_type: int, flags: int, payload: bytes) -> bytes:
        head = struct.pack("<BHH", head_type, flags, 7 + len(payload)) + payload
        return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head

    out = bytearray(b"Rar!\x1a\x07\x00")
    out += block(0x73, 0, b"\x00" * 6)
    for name, data in members:
        is_dir = data is None
        data = data or b""
        flags = 0x8000 | (0xE0 if is_dir else 0)
        attributes = 0x10 if is_dir else 0x20
        payload = struct.pack("<IIBIHHBBHI", len(data), len(data), 2, zlib.crc32(data), DOS_TIME, DOS_DATE, 20,
                              0x30, len(name), attributes) + name
        out += block(0x74, flags, payload) + data
    out += block(0x7B, 0x4000, b"")
    return bytes(out)


def vint(value: int) -> bytes:
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def rar5(members) -> bytes:
    """RAR 5 with stored members; names are UTF-8 by the format."""
    def header(fields: bytes) -> bytes:
        sized = vint(len(fields)) + fields
        return struct.pack("<I", zlib.crc32(sized)) + sized

    out = bytearray(b"Rar!\x1a\x07\x01\x00")
    out += header(vint(1) + vint(0) + vint(0))
    for name, data in members:
        is_dir = data is None
        data = data or b""
        file_flags = 0x1 if is_dir else 0x4  # directory, or CRC32 present
        fields = vint(2) + vint(0x2) + vint(len(data)) + vint(file_flags) + vint(len(data)) + vint(0x10 if is_dir else 0x20)
        if not is_dir:
            fields += struct.pack("<I", zlib.crc32(data))
        fields += vint(0) + vint(0) + vint(len(name)) + name
        out += header(fields) + data
    out += header(vint(5) + vint(0) + vint(0))
    return bytes(out)


def main() -> None:
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "tests/archive/fixtures")
    target.mkdir(parents=True, exist_ok=True)
    (target / "cp932.zip").write_bytes(zip_cp932())
    (target / "cp932.lzh").write_bytes(lzh_cp932())
    rar_members = [(b"docs", None), (b"docs\\readme.txt", b"rar four\n"), ("表.txt".encode("cp932"), b"kanji\n")]
    (target / "stored4.rar").write_bytes(rar4(rar_members))
    rar5_members = [(b"docs", None), (b"docs/readme.txt", b"rar five\n"), ("表.txt".encode(), b"kanji\n")]
    (target / "stored5.rar").write_bytes(rar5(rar5_members))


if __name__ == "__main__":
    main()
