#!/usr/bin/env bash
# Makes base.pdf and the encrypted fixtures from it with qpdf (Debian's qpdf
# 11.3). The files are committed: AES initialization vectors and the AES-256
# salts and file keys are random, so a new run gives other bytes that must
# decrypt to the same text.
set -euo pipefail
cd "$(dirname "$0")"
python3 make-base.py base.pdf
enc() { # output, user, owner, bits, options...
  local out=$1 user=$2 owner=$3 bits=$4
  shift 4
  qpdf --allow-weak-crypto base.pdf --encrypt "$user" "$owner" "$bits" "$@" -- "$out"
}
enc r2-40-empty.pdf "" owner40 40
enc r2-40-user.pdf user40 owner40 40
enc r3-128-empty.pdf "" owner128 128 --use-aes=n
enc r3-128-user.pdf user128 owner128 128 --use-aes=n
enc r3-128-emptyowner.pdf user128 "" 128 --use-aes=n
enc r3-128-latin.pdf "Grüße" "Öwner" 128 --use-aes=n
# "Ł" is in PDFDocEncoding (0x95) but not in Windows-1252.
enc r3-128-pdfdoc.pdf "Łukasz" "owner128" 128 --use-aes=n
enc r4-rc4-empty.pdf "" owner4 128 --use-aes=n --force-V4
enc r4-aes-empty.pdf "" owneraes 128 --use-aes=y
enc r4-aes-user.pdf useraes owneraes 128 --use-aes=y
enc r4-aes-cleartext.pdf "" owneraes 128 --use-aes=y --cleartext-metadata
enc r5-empty.pdf "" owner5 256 --force-R5
enc r5-user.pdf user5 owner5 256 --force-R5
enc r6-empty.pdf "" owner6 256
enc r6-user.pdf user6 owner6 256
enc r6-emptyowner.pdf user6 "" 256 --allow-insecure
enc r6-unicode.pdf "pässwörd€" "ównęr" 256
enc r6-cleartext.pdf "" owner6 256 --cleartext-metadata
qpdf --allow-weak-crypto base.pdf --object-streams=generate --encrypt "" owneraes 128 --use-aes=y -- r4-aes-objstm.pdf
qpdf base.pdf --object-streams=generate --encrypt "" owner6 256 -- r6-objstm.pdf
# Without /ID: encrypted by make-base.py itself, since qpdf always writes one.
python3 make-base.py noid-rc4.pdf --no-id rc4
python3 make-base.py noid-aes.pdf --no-id aes
