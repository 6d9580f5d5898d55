#!/usr/bin/env python3
"""Writes hybrid.pdf: a classic cross-reference table whose trailer names a
cross-reference stream (/XRefStm) for the objects that lie in an object
stream, as writers do for readers that know only one of the two forms.

Objects 1 (catalog), 2 (pages) and 3 (page) are plain; 4 (the Info
dictionary) and 5 (the content stream's /Length) lie in object stream 6;
7 is the content stream, 8 the cross-reference stream."""
import struct
import sys
import zlib

out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
offsets = {}


def obj(num, body):
    offsets[num] = len(out)
    out.extend(b"%d 0 obj\n" % num + body + b"\nendobj\n")


obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
obj(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
obj(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 7 0 R >>")
content = b"BT /F1 12 Tf 20 100 Td (hybrid) Tj ET\n"
packed = [b"<< /Title (Hybrid file) /Author (Quorvane tests) /CreationDate (D:20240102030405Z) >>",
          b"%d" % len(content)]
index, body = b"", b""
for i, o in enumerate(packed):
    index += b"%d %d " % (4 + i, len(body))
    body += o + b"\n"
data = zlib.compress(index + body)
obj(6, b"<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\nstream\n" % (len(packed), len(index), len(data))
    + data + b"\nendstream")
obj(7, b"<< /Length 5 0 R >>\nstream\n" + content + b"\nendstream")

# The stream lists the packed objects (type 2) and itself; the table the rest.
rows = [(4, 2, 6, 0), (5, 2, 6, 1)]
xrefstm = len(out)
rows.append((8, 1, xrefstm, 0))
raw = b"".join(struct.pack(">BIH", t, f2, f3) for _, t, f2, f3 in rows)
idx = b" ".join(b"%d 1" % n for n, _, _, _ in rows)
offsets[8] = xrefstm
out.extend(b"8 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Index [" + idx + b"] /Length %d >>\nstream\n" % len(raw)
           + raw + b"\nendstream\nendobj\n")

xref = len(out)
out.extend(b"xref\n0 9\n0000000000 65535 f\r\n")
for n in range(1, 9):
    if n in (1, 2, 3, 6, 7):
        out.extend(b"%010d 00000 n\r\n" % offsets[n])
    else:
        out.extend(b"0000000000 00000 f\r\n")
out.extend(b"trailer\n<< /Size 9 /Root 1 0 R /Info 4 0 R /XRefStm %d >>\nstartxref\n%d\n%%%%EOF\n" % (xrefstm, xref))
open(sys.argv[1] if len(sys.argv) > 1 else "hybrid.pdf", "wb").write(out)
