#!/usr/bin/env bash
# Builds the Windows zip twice, as make package does, from the upstream
# tarball unpacked in two folders, under umask 022 and 002, in two locales
# and time zones, and checks that both give the same bytes, the .exe within
# them too; then that the zip holds the .exe, the README and the licence in
# one folder, with the modes a player expects.
#
#   zip_test.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
. "$(dirname "$0")/common.sh"
needs_a_commit "$source_dir" "the zip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=tumbarelokvinat-$version-windows-x86_64
SOURCE_DATE_EPOCH=$("$source_dir/packaging/source-date-epoch")
export SOURCE_DATE_EPOCH
tarball=$("$source_dir/packaging/tarball" "$work")

build() {
    local dir=$work/$1 mask=$2
    shift 2
    mkdir -p "$dir"
    tar -xzf "$tarball" -C "$dir"
    (
        umask "$mask"
        cd "$dir"/tumbarelokvinat-"$version"
        env "$@" cmake --preset windows -DBUILD_TESTING=OFF &&
            env "$@" cmake --build --preset windows --target zip
    ) >"$dir.log" 2>&1 || { cat "$dir.log" >&2; echo "FAILED: the zip's build under umask $mask" >&2; exit 1; }
    echo "$dir/tumbarelokvinat-$version/build-windows"
}
first=$(build first 022 LC_ALL=C TZ=UTC)
second=$(build second/elsewhere 002 LC_ALL=C.UTF-8 TZ=Asia/Tokyo)

for file in tumbarelokvinat.exe "$name.zip"; do
    cmp -s "$first/$file" "$second/$file" || fail "two builds of one source give two different $file"
done

listing=$(python3 -c '
import sys, zipfile
for entry in zipfile.ZipFile(sys.argv[1]).infolist():
    print(oct(entry.external_attr >> 16), entry.filename)' "$first/$name.zip")
expected="0o100644 $name/LICENSE.txt
0o100644 $name/README.txt
0o100755 $name/tumbarelokvinat.exe"
[ "$listing" = "$expected" ] || fail "the zip holds, with its modes:
$listing"

# The text files as Notepad shows them: every line ended by CR LF; the
# readme names no file that the zip lacks, and the version it unpacks as.
unpacked=$work/unpacked
mkdir "$unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$first/$name.zip" "$unpacked"
for text in README.txt LICENSE.txt; do
    file=$unpacked/$name/$text
    lines=$(grep -c '' "$file")
    crlf=$(grep -c $'\r$' "$file" || true)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$text has $crlf of its $lines lines ended by CR LF"
done
grep -qF "$name" "$unpacked/$name/README.txt" || fail "README.txt does not name the folder $name"
for named in $(grep -oE '[A-Za-z0-9_.-]+\.(txt|exe|md|html|zip)\b' "$unpacked/$name/README.txt" | sort -u); do
    [ -e "$unpacked/$name/$named" ] || fail "README.txt names $named, which the zip lacks"
done
! grep -qE 'make |\]\(|https?://' "$unpacked/$name/README.txt" || fail "README.txt speaks of make, links or addresses"

[ "$failures" -ne 0 ] || echo "zip $name.zip: the same bytes from two builds; the .exe, README.txt and LICENSE.txt, in CR LF"
exit "$failures"
