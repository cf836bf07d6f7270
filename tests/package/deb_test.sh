#!/usr/bin/env bash
# Builds the Debian package from a build tree, then checks it from outside:
# its metadata, its files, and the unpacked game run through a pipe. Nothing
# is installed into the system.
#
#   deb_test.sh BUILD_DIR
set -euo pipefail

build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }

deb="$work/out/tumbarelokvinat_1.0.0_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package named $(basename "$deb")"; exit 1; }

info=$(dpkg-deb -I "$deb")
for field in "Package: tumbarelokvinat" "Version: 1.0.0" "Section: games" \
    "Architecture: $(dpkg --print-architecture)" "Maintainer: " \
    "Description: number-guessing game for the text console"; do
    grep -q "^ $field" <<<"$info" || fail "no '$field' in the control file"
done
grep -Eq '^ Depends: .*libc6.*libstdc\+\+6|^ Depends: .*libstdc\+\+6.*libc6' <<<"$info" ||
    fail "Depends does not name libc6 and libstdc++6: $(grep Depends <<<"$info")"

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/tumbarelokvinat usr/share/man/man6/tumbarelokvinat.6.gz \
    usr/share/doc/tumbarelokvinat/README.md; do
    [ -f "$work/root/$file" ] || fail "the package has no $file"
done

warnings=$(man --warnings -E UTF-8 -l "$work/root/usr/share/man/man6/tumbarelokvinat.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"

status=0
output=$(printf '3' | "$work/root/usr/bin/tumbarelokvinat") || status=$?
[ "$status" -eq 0 ] || fail "the unpacked game ended with status $status"
menus=$(grep -c 'Vashiq izbor: ' <<<"$output" || true)
[ "$menus" -eq 1 ] || fail "expected exactly one menu, saw $menus"
grep -q 'Tumbarelokvinat (v1.0)' <<<"$output" || fail "no banner in: $output"
case $output in *$'\e'*) fail "escape sequences written into a pipe" ;; esac

if [ "$failures" -eq 0 ]; then
    echo "package $(basename "$deb"): metadata, files, manual page and game as expected"
fi
exit "$failures"
