"""Writes 8-bit RGB or RGBA PNG files from rows of bytes (no library needed)."""
import struct
import zlib


def encode(width, height, pixels, channels=4):
    """pixels: bytes, rows top to bottom, `channels` bytes a pixel."""
    color = {3: 2, 4: 6, 1: 0}[channels]
    stride = width * channels
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, color, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")
