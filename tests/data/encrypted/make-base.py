#!/usr/bin/env python3
"""Writes base.pdf, the plain file every encrypted fixture is made from.

With --no-id rc4|aes it writes instead that file encrypted here, from ISO
32000-1 algorithms 1 to 5 (revision 3 RC4 128-bit, or revision 4 AES-128),
with an empty user password, the owner password "noid-owner", /P -4 and no
/ID in the trailer, so the key is made with an empty identifier (qpdf always
writes one). AES needs Debian's python3-cryptography.

usage: make-base.py OUT [--no-id rc4|aes]
"""
import hashlib
import os
import sys

PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")


def md5(b):
    return hashlib.md5(b).digest()


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for c in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(c ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def rc4_20(key, data):
    for i in range(20):
        data = rc4(bytes(b ^ i for b in key), data)
    return data


def padded(pw):
    return (pw + PAD)[:32]


class Standard:
    """Revision 3/4 keys with an empty identifier."""

    def __init__(self, aes, owner=b"noid-owner", user=b"", p=-4):
        self.aes = aes
        self.p = p & 0xFFFFFFFF
        k = md5(padded(owner))
        for _ in range(50):
            k = md5(k)
        self.O = rc4_20(k[:16], padded(user))
        key = md5(padded(user) + self.O + self.p.to_bytes(4, "little"))
        for _ in range(50):
            key = md5(key[:16])
        self.key = key[:16]
        self.U = rc4_20(self.key, md5(PAD)) + bytes(16)

    def object_key(self, num, gen):
        salt = b"sAlT" if self.aes else b""
        return md5(self.key + num.to_bytes(3, "little") + gen.to_bytes(2, "little") + salt)[:16]

    def crypt(self, num, data):
        key = self.object_key(num, 0)
        if not self.aes:
            return rc4(key, data)
        from cryptography.hazmat.primitives import padding
        from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
        iv = os.urandom(16)
        p = padding.PKCS7(128).padder()
        body = p.update(data) + p.finalize()
        enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
        return iv + enc.update(body) + enc.finalize()

    def dictionary(self):
        d = b"<< /Filter /Standard /Length 128 /P %d /O <%s> /U <%s>" % (
            self.p - (1 << 32) if self.p >= 1 << 31 else self.p, self.O.hex().encode(), self.U.hex().encode())
        if self.aes:
            d += b" /V 4 /R 4 /CF << /StdCF << /CFM /AESV2 /Length 16 /AuthEvent /DocOpen >> >> /StmF /StdCF /StrF /StdCF"
        else:
            d += b" /V 2 /R 3"
        return d + b" >>"


def build(handler):
    def s(num, text):  # a string of object num: literal when plain, hex when encrypted
        if handler is None and not all(32 <= c < 127 for c in text):
            return b"<" + text.hex().upper().encode() + b">"
        if handler is None:
            return b"(" + text.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"
        return b"<" + handler.crypt(num, text).hex().upper().encode() + b">"

    def stream(num, entries, data):
        if handler is not None:
            data = handler.crypt(num, data)
        return b"<< " + entries + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"

    author = ("\ufeff" + "Zo\u00eb \u00c5ngstr\u00f6m").encode("utf-16-be")
    content = b"BT /F1 12 Tf 72 720 Td (Hello, encrypted world) Tj ET\n"
    xmp = (b'<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>\n'
           b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><dc:title>Quarterly report</dc:title></x:xmpmeta>\n'
           b'<?xpacket end="w"?>')
    objects = {
        1: b"<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>",
        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
           b" /Resources << /Font << /F1 7 0 R >> >> /PieceInfo << /Notes [" + s(3, b"first note") + b" " +
           s(3, b"note") + b"] >> >>",
        4: stream(4, b"", content),
        5: b"<< /Title " + s(5, b"Quarterly report (draft)") + b" /Author " + s(5, author) +
           b" /Subject " + s(5, b"Budget") + b" /Keywords " + s(5, b"alpha, beta") +
           b" /Creator " + s(5, b"make-base.py") + b" /Producer " + s(5, b"hand-written") +
           b" /CreationDate " + s(5, b"D:20240102030405+01'00'") + b" >>",
        6: stream(6, b"/Type /Metadata /Subtype /XML", xmp),
        7: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    }
    if handler is not None:
        objects[8] = handler.dictionary()

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + objects[n] + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for n in sorted(objects):
        out += b"%010d 00000 n \n" % offsets[n]
    if handler is None:
        trailer = b" /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]"
    else:
        trailer = b" /Encrypt 8 0 R"
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 5 0 R" % (len(objects) + 1) + trailer + b" >>\n"
    out += b"startxref\n%d\n%%%%EOF\n" % xref
    return bytes(out)


if __name__ == "__main__":
    handler = None
    if len(sys.argv) > 3 and sys.argv[2] == "--no-id":
        handler = Standard(aes=sys.argv[3] == "aes")
    open(sys.argv[1], "wb").write(build(handler))
