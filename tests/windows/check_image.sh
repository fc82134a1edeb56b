#!/usr/bin/env bash
# Checks the Windows program file: it imports only DLLs that every Windows has (it is linked
# statically, so nothing must be shipped beside it), and it reserves a 16 MiB stack.
set -u
objdump=$1
program=$2
headers=$("$objdump" -p "$program") || exit 1
failed=0
while read -r dll; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *)
      echo "imports $dll, which is not part of Windows"
      failed=1
      ;;
  esac
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
stack=$(awk '$1 == "SizeOfStackReserve" {print $2}' <<<"$headers")
if [ $((16#${stack:-0})) -ne 16777216 ]; then
  echo "stack reserve is 0x${stack:-?}, not 16 MiB"
  failed=1
fi
exit $failed
