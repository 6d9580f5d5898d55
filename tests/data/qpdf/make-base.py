#!/usr/bin/env python3
"""Writes base.pdf: a small two-page document with Info strings, a Flate
content stream, shared resources and an outline, with a classic table."""
import zlib

objects = {
    1: b"<< /Type /Catalog /Pages 2 0 R /Outlines 9 0 R /PageMode /UseOutlines >>",
    2: b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
    3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 7 0 R /Contents 5 0 R >>",
    4: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources 7 0 R /Contents 6 0 R /Rotate 90 >>",
    7: b"<< /Font << /F1 8 0 R >> /ProcSet [/PDF /Text] >>",
    8: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    9: b"<< /Type /Outlines /First 10 0 R /Last 10 0 R /Count 1 >>",
    10: b"<< /Title (Chapter \\(one\\)) /Parent 9 0 R /Dest [3 0 R /XYZ 0 792 0] >>",
    11: b"<< /Title <FEFF0051007500610072007400650072006C00790020D83DDCC4> /Author (A. Writer)"
        b" /Subject (Numbers) /Keywords (report, quarter) /Creator (handmade) /Producer (make-base.py)"
        b" /CreationDate (D:20261215113000+01'00') /ModDate (D:20261215120000Z) >>",
}
page1 = b"BT /F1 24 Tf 72 700 Td (Page one) Tj ET\n"
page2 = zlib.compress(b"BT /F1 12 Tf 72 760 Td (Page two, compressed) Tj ET\n")
streams = {
    5: (b"", page1),
    6: (b" /Filter /FlateDecode", page2),
}

out = bytearray(b"%PDF-1.6\n%\xe2\xe3\xcf\xd3\n")
offsets = {}
for n in range(1, 12):
    offsets[n] = len(out)
    out += b"%d 0 obj\n" % n
    if n in streams:
        extra, data = streams[n]
        out += b"<< /Length %d%s >>\nstream\n" % (len(data), extra) + data + b"\nendstream"
    else:
        out += objects[n]
    out += b"\nendobj\n"
xref = len(out)
out += b"xref\n0 12\n0000000000 65535 f\r\n"
for n in range(1, 12):
    out += b"%010d 00000 n\r\n" % offsets[n]
out += b"trailer\n<< /Size 12 /Root 1 0 R /Info 11 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>] >>\n"
out += b"startxref\n%d\n%%%%EOF\n" % xref
open("base.pdf", "wb").write(out)
