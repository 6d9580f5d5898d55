#!/usr/bin/env python3
"""The revision 6 password hash of ISO 32000-2 (algorithm 2.B), written from
the standard, with the number of rounds it took. Used once to make the
vectors of the security tests; needs Debian's python3-cryptography.

usage: r6hash.py PASSWORD-HEX SALT-HEX [UK-HEX]
"""
import hashlib
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def hash_2b(password, salt, uk=b""):
    k = hashlib.sha256(password + salt + uk).digest()
    r = 0
    while True:
        k1 = (password + k + uk) * 64
        enc = Cipher(algorithms.AES(k[:16]), modes.CBC(k[16:32])).encryptor()
        e = enc.update(k1) + enc.finalize()
        m = int.from_bytes(e[:16], "big") % 3
        k = (hashlib.sha256, hashlib.sha384, hashlib.sha512)[m](e).digest()
        if r >= 63 and e[-1] <= r - 31:
            return k[:32], r + 1
        r += 1


if __name__ == "__main__":
    pw, salt = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2])
    uk = bytes.fromhex(sys.argv[3]) if len(sys.argv) > 3 else b""
    h, rounds = hash_2b(pw, salt, uk)
    print(h.hex(), rounds)
