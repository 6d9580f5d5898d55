#!/usr/bin/env bash
# Checks what a built library shows to the outside.
#   check-exports.sh elf FILE           the dynamic symbols are the nine exports, nothing else
#   check-exports.sh pe OBJDUMP FILE    the export table holds the nine names with ordinals 12 down
#                                       to 4, nothing else, and the DLL imports only system DLLs
#   check-exports.sh pe-stdcall OBJDUMP FILE IMPLIB
#                                       as pe, and every export returns with "ret $0x4" (stdcall,
#                                       the callee removes its one argument); the import library
#                                       carries the decorated names stdcall callers link against
set -euo pipefail

names=(GetPDFTitle GetPDFSubject GetPDFAuthor GetPDFCreator GetPDFCreatedWith GetPDFKeywords
       GetPDFVersion GetPDFCreDateTime GetPDFModDateTime)
fail() { echo "check-exports: $*" >&2; exit 1; }

expected_list() { printf '%s\n' "${names[@]}" | sort; }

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
  local dll
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll|msvcrt.dll|ole32.dll|oleaut32.dll|user32.dll|advapi32.dll|gdi32.dll|shell32.dll|ucrtbase.dll|api-ms-win-*) ;;
      *) fail "$file needs $dll, which is not a system DLL" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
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
  *)
    echo "usage: check-exports.sh elf FILE | pe OBJDUMP FILE | pe-stdcall OBJDUMP FILE IMPLIB" >&2
    exit 2
    ;;
esac
case "$1" in elf) file=$2 ;; *) file=$3 ;; esac
echo "check-exports: $file: the nine exports and nothing else ($1)"
