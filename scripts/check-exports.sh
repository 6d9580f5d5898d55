#!/usr/bin/env bash
# Checks what a built library shows to the outside, and what a program bound
# to it at start takes from it.
#   check-exports.sh elf FILE           the dynamic symbols are the nine exports, nothing else
#   check-exports.sh pe OBJDUMP FILE    the export table holds the nine names with ordinals 12 down
#                                       to 4, nothing else, and the DLL imports only system DLLs
#   check-exports.sh pe-stdcall OBJDUMP FILE IMPLIB
#                                       as pe, and every export returns with "ret $0x4" (stdcall,
#                                       the callee removes its one argument); the import library
#                                       carries the decorated names stdcall callers link against
#   check-exports.sh imports OBJDUMP EXE
#                                       the program's import table takes the nine names, by name,
#                                       from Quorvane.dll, and nothing else but system DLLs
#   check-exports.sh elf-imports FILE   the program needs libQuorvane.so, takes the nine names
#                                       from it and binds them all when it starts
set -euo pipefail

names=(GetPDFTitle GetPDFSubject GetPDFAuthor GetPDFCreator GetPDFCreatedWith GetPDFKeywords
       GetPDFVersion GetPDFCreDateTime GetPDFModDateTime)
fail() { echo "check-exports: $*" >&2; exit 1; }

expected_list() { printf '%s\n' "${names[@]}" | sort; }

system_dll() {
  case "${1,,}" in
    kernel32.dll|msvcrt.dll|ole32.dll|oleaut32.dll|user32.dll|advapi32.dll|gdi32.dll|shell32.dll|ucrtbase.dll|\
    bcrypt.dll|comctl32.dll|comdlg32.dll|api-ms-win-*) return 0 ;;
  esac
  return 1
}

check_pe() {
  local objdump=$1 file=$2 dump
  dump=$("$objdump" -p "$file")
  local base
  base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
  [ -n "$base" ] || fail "$file: no export table"
  # "[ i] Name" lines of the ordinal/name table: ordinal = base + i.
  local table
  table=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
          sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\] \(.*\)$/\1 \2/p')
  local got
  got=$(awk '{print $2}' <<<"$table" | sort)
  [ "$got" = "$(expected_list)" ] || fail "$file exports:"$'\n'"$got"
  local i=0
  for n in "${names[@]}"; do
    local idx
    idx=$(awk -v n="$n" '$2 == n {print $1}' <<<"$table")
    [ $((base + idx)) -eq $((12 - i)) ] || fail "$file: $n has ordinal $((base + idx)), not $((12 - i))"
    i=$((i + 1))
  done
  check_system_dlls "$file" "$dump"
}

check_system_dlls() {  # FILE DUMP [ALSO-ALLOWED]
  local dll
  while read -r dll; do
    [ "$dll" = "${3:-}" ] || system_dll "$dll" || fail "$1 needs $dll, which is not a system DLL"
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$2")
}

case "${1:-}" in
  elf)
    got=$(nm -D --defined-only "$2" | awk '{print $3}' | sort)
    [ "$got" = "$(expected_list)" ] || fail "$2 exports:"$'\n'"$got"
    ;;
  pe)
    check_pe "$2" "$3"
    ;;
  pe-stdcall)
    check_pe "$2" "$3"
    for n in "${names[@]}"; do
      code=$("$2" -d --disassemble="_${n}@4" "$3" | grep -E '^[[:space:]]*[0-9a-f]+:' || true)
      rets=$(grep -cE '\sret' <<<"$code" || true)
      good=$(grep -cE '\sret[[:space:]]+\$0x4$' <<<"$code" || true)
      [ "$rets" -gt 0 ] && [ "$rets" -eq "$good" ] || fail "$3: $n does not end with ret \$0x4"
    done
    implib=$("${2%objdump}nm" "$4" | awk '$2 == "T" {print $3}' | sort)
    want=$(printf '_%s@4\n' "${names[@]}" | sort)
    [ "$implib" = "$want" ] || fail "$4 holds:"$'\n'"$implib"
    ;;
  imports)
    dump=$("$2" -p "$3")
    # "<vma> <hint> <name>" rows under "DLL Name: Quorvane.dll", up to the blank line; a
    # by-ordinal import would show no name.
    got=$(sed -n '/DLL Name: Quorvane.dll/,/^$/p' <<<"$dump" |
          awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ {print $3}' | sort)
    [ "$got" = "$(expected_list)" ] || fail "$3 imports from Quorvane.dll:"$'\n'"$got"
    check_system_dlls "$3" "$dump" Quorvane.dll
    echo "check-exports: $3: imports the nine names from Quorvane.dll by name"
    exit 0
    ;;
  elf-imports)
    readelf -d "$2" | grep -q 'NEEDED.*\[libQuorvane\.so\]' || fail "$2 does not need libQuorvane.so"
    readelf -d "$2" | grep -qE 'FLAGS.*\bNOW\b|BIND_NOW' || fail "$2 does not bind its symbols at start"
    got=$(nm -D --undefined-only "$2" | awk '$2 ~ /^GetPDF/ {print $2}' | sort)
    [ "$got" = "$(expected_list)" ] || fail "$2 takes from the library:"$'\n'"$got"
    echo "check-exports: $2: needs libQuorvane.so and binds the nine names at start"
    exit 0
    ;;
  *)
    echo "usage: check-exports.sh elf FILE | pe OBJDUMP FILE | pe-stdcall OBJDUMP FILE IMPLIB |" \
         "imports OBJDUMP EXE | elf-imports FILE" >&2
    exit 2
    ;;
esac
case "$1" in elf) file=$2 ;; *) file=$3 ;; esac
echo "check-exports: $file: the nine exports and nothing else ($1)"
