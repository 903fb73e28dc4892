#!/usr/bin/env bash
# Fails when the executable imports a DLL outside the system's own short list. version.dll in
# particular must never be imported: a copy planted beside the program would be loaded instead.
# Nor may it import the CryptoAPI: seeding the stack canary through it loads a cryptographic
# provider at every start, which the program's own canary seeding avoids. And the Windows version in
# the PE header must be the oldest that has every import: an older one would let the program start
# on a Windows where it then fails for want of an entry point.
# Arguments: the executable and the objdump of its architecture.
set -euo pipefail
exe=$1
objdump=$2
allowed="advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll shlwapi.dll user32.dll"
imports=$("$objdump" -p "$exe")
if ! grep -q 'DLL Name:' <<<"$imports"; then
    echo "$objdump read no imports from $exe: the wrong objdump for its architecture, or not a program" >&2
    exit 1
fi
status=0
while read -r dll; do
    lower=$(echo "$dll" | tr '[:upper:]' '[:lower:]')
    case " $allowed " in
        *" $lower "*) echo "import ok: $dll" ;;
        *) echo "import not allowed: $dll" >&2; status=1 ;;
    esac
done < <(awk '/DLL Name:/ {print $3}' <<<"$imports")
if grep -E '\sCryptAcquireContext[AW]$' <<<"$imports" >&2; then
    echo "imports the CryptoAPI: the compiler's stack-protector runtime was linked" >&2
    status=1
fi
# The imports that Windows XP (5.1) lacks, each with the version that first has it.
newer="ChangeWindowMessageFilterEx:6.1 CreateWaitableTimerExW:6.0 GetFinalPathNameByHandleW:6.0 GetTickCount64:6.0
InitializeConditionVariable:6.0 SleepConditionVariableCS:6.0 WakeAllConditionVariable:6.0 WakeConditionVariable:6.0
InitOnceExecuteOnce:6.0 GetErrorMode:6.0 SetThreadErrorMode:6.1 SetFileInformationByHandle:6.0
GetFileInformationByHandleEx:6.0 CreateSymbolicLinkW:6.0 RegGetValueW:6.0 TaskDialog:6.0 TaskDialogIndirect:6.0
ChangeWindowMessageFilter:6.0 GetSystemTimePreciseAsFileTime:6.2 SetWaitableTimerEx:6.1"
required=5.1
needs="Windows XP"
for entry in $newer; do
    name=${entry%%:*}
    version=${entry#*:}
    if grep -qE "\s$name\$" <<<"$imports"; then
        if awk -v a="$version" -v b="$required" 'BEGIN { exit !(a > b) }'; then
            required=$version
            needs=$name
        fi
    fi
done
header=$(awk '/MajorSubsystemVersion/ {major=$2} /MinorSubsystemVersion/ {minor=$2} END {print major "." minor}' <<<"$imports")
if [ "$header" != "$required" ]; then
    echo "the PE header says Windows $header, but the imports need $required ($needs)" >&2
    status=1
else
    echo "Windows version ok: $header, needed by $needs"
fi
exit $status
