#!/usr/bin/env bash
# Builds the Debian package as `make package` does, in a tree of its own,
# then checks it from outside: Debian's own checker (lintian), its metadata,
# its files, and the unpacked game run through a pipe. Nothing is installed
# into the system.
#
#   deb_test.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

quietly() {
    "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
}

(cd "$source_dir" && quietly cmake --preset package -B "$work/build")
quietly cmake --build "$work/build" -j "$(nproc)"
quietly cpack -G DEB --config "$work/build/CPackConfig.cmake" -B "$work/out"

deb="$work/out/tumbarelokvinat_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package named $(basename "$deb")"; exit 1; }

# Errors and warnings fail the test. Informational tags may stay; the two it
# gives are Debian's advice, not faults of the package: .comment is the
# compiler's version string, which cpack's plain strip leaves where dh_strip
# would remove it, and hardening-no-bindnow asks for the -z now that
# dpkg-buildflags adds only to packages that ask for every hardening option.
command -v lintian >/dev/null || { fail "lintian is not installed"; exit 1; }
tags=$(lintian --no-tag-display-limit "$deb" 2>/dev/null || true)
grep -E '^[EW]: ' <<<"$tags" && fail "lintian finds errors or warnings in the package"

info=$(dpkg-deb -I "$deb")
for field in "Package: tumbarelokvinat" "Version: $version" "Section: games" \
    "Architecture: $(dpkg --print-architecture)" "Maintainer: " \
    "Description: number-guessing game for the text console"; do
    grep -q "^ $field" <<<"$info" || fail "no '$field' in the control file"
done
grep -Eq '^ Depends: .*libc6.*libstdc\+\+6|^ Depends: .*libstdc\+\+6.*libc6' <<<"$info" ||
    fail "Depends does not name libc6 and libstdc++6: $(grep Depends <<<"$info")"

dpkg-deb -x "$deb" "$work/root"
for file in usr/games/tumbarelokvinat usr/share/man/man6/tumbarelokvinat.6.gz \
    usr/share/man/bg/man6/tumbarelokvinat.6.gz \
    usr/share/doc/tumbarelokvinat/README.md usr/share/doc/tumbarelokvinat/copyright \
    usr/share/doc/tumbarelokvinat/changelog.gz; do
    [ -f "$work/root/$file" ] || fail "the package has no $file"
done
[ ! -e "$work/root/usr/bin" ] || fail "the package puts something in /usr/bin: $(ls "$work/root/usr/bin")"
zcat "$work/root/usr/share/doc/tumbarelokvinat/changelog.gz" | head -1 | grep -qF "($version)" ||
    fail "the changelog's last entry is not for $version"
zcat "$work/root/usr/share/man/man6/tumbarelokvinat.6.gz" | head -1 | grep -qF "\"Tumbarelokvinat $version\"" ||
    fail "the manual page does not name version $version"
grep -q '^License: Expat$' "$work/root/usr/share/doc/tumbarelokvinat/copyright" ||
    fail "the copyright file names no Expat (MIT) licence"

for page in man6 bg/man6; do
    warnings=$(man --warnings -E UTF-8 -l "$work/root/usr/share/man/$page/tumbarelokvinat.6.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page in $page renders with warnings: $warnings"
done
zcat "$work/root/usr/share/man/bg/man6/tumbarelokvinat.6.gz" | head -1 | grep -qF "\"Тумбарелоквинат $version\"" ||
    fail "the Bulgarian manual page does not name version $version"
# Where a player asks for it in Bulgarian, man finds it.
found=$(MANPATH="$work/root/usr/share/man" man -w -L bg 6 tumbarelokvinat 2>&1)
[ "$found" = "$work/root/usr/share/man/bg/man6/tumbarelokvinat.6.gz" ] ||
    fail "man -L bg finds $found, not the Bulgarian page"

status=0
output=$(printf '3' | "$work/root/usr/games/tumbarelokvinat") || status=$?
[ "$status" -eq 0 ] || fail "the unpacked game ended with status $status"
menus=$(grep -c 'Vashiq izbor: ' <<<"$output" || true)
[ "$menus" -eq 1 ] || fail "expected exactly one menu, saw $menus"
grep -q 'Tumbarelokvinat (v1.0)' <<<"$output" || fail "no banner in: $output"
case $output in *$'\e'*) fail "escape sequences written into a pipe" ;; esac
output=$(printf '3' | LANG=bg_BG.UTF-8 "$work/root/usr/games/tumbarelokvinat")
grep -q 'Вашият избор: ' <<<"$output" || fail "no Cyrillic menu for LANG=bg_BG.UTF-8 in: $output"

if [ "$failures" -eq 0 ]; then
    echo "package $(basename "$deb"): lintian, metadata, files, manual page and game as expected"
fi
exit "$failures"
