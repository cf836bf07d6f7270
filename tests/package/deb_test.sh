#!/usr/bin/env bash
# Builds the Debian package as a distribution does (packaging/deb: the
# upstream tarball, then dpkg-buildpackage on its source package) twice, in
# two folders, under umask 022 and 002, in two locales and time zones, and
# checks that both give the same bytes. Then checks the package from outside:
# Debian's own checker (lintian, pedantic, on the .changes: the source
# package and the .deb), its metadata, its files, and the unpacked game run
# through a pipe. Nothing is installed into the system.
#
#   deb_test.sh SOURCE_DIR VERSION GAME
#
# GAME is the game of the build tree, which the process tests hold to every
# text: the packaged game must write the very same bytes.
set -euo pipefail

source_dir=$1
version=$2
tested_game=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Builds into $work/$1 with umask $2 and the locale and zone that follow it.
build() {
    local out=$work/$1 mask=$2
    shift 2
    if ! (umask "$mask" && env "$@" "$source_dir/packaging/deb" "$out") >"$work/$(basename "$out").log" 2>&1; then
        cat "$work/$(basename "$out").log" >&2
        fail "dpkg-buildpackage failed under umask $mask"
        exit 1
    fi
}
build first 022 LC_ALL=C TZ=UTC
build second/elsewhere 002 LC_ALL=C.UTF-8 TZ=Asia/Tokyo

arch=$(dpkg --print-architecture)
deb="$work/first/tumbarelokvinat_${version}_$arch.deb"
[ -f "$deb" ] || { ls "$work/first" >&2; fail "no package named $(basename "$deb")"; exit 1; }
for file in "tumbarelokvinat_${version}_$arch.deb" "tumbarelokvinat-$version.tar.gz"; do
    cmp -s "$work/first/$file" "$work/second/elsewhere/$file" ||
        fail "two builds of one source give two different $file: $(cd "$work" && sha256sum first/$file second/elsewhere/$file)"
done

# Errors, warnings and pedantic tags fail the test; so does an informational
# one but this: hardening-no-fortify-functions, which lintian gives where
# the game was built with _FORTIFY_SOURCE (dpkg-buildflags' CXXFLAGS, checked
# below) yet calls no function the compiler had to check at run time.
command -v lintian >/dev/null || { fail "lintian is not installed"; exit 1; }
tags=$(lintian -I --pedantic --tag-display-limit 0 "$work/first/tumbarelokvinat_${version}_$arch.changes" 2>/dev/null || true)
grep -v ': hardening-no-fortify-functions ' <<<"$tags" | grep -E '^[EWIPX]: ' &&
    fail "lintian -I --pedantic finds tags in the source package or the .deb"
grep -q -- '-D_FORTIFY_SOURCE=2' "$work/first.log" || fail "the game was not built with _FORTIFY_SOURCE"
grep -q -- '-z,now' "$work/first.log" || fail "the game was not linked with -z now"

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
    usr/share/doc/tumbarelokvinat/README.md.gz usr/share/doc/tumbarelokvinat/copyright \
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

# In UTF-8 and in a C locale, where no Cyrillic can be shown: no warnings,
# and each page says there what it says of the Cyrillic keys or where to read
# it, in Latin letters.
declare -A says_in_c=([man6]="d/n (Cyrillic de and en)" [bg/man6]="LANG=bg_BG.UTF-8 man -L bg 6 tumbarelokvinat")
for page in man6 bg/man6; do
    for locale in C.UTF-8 C; do
        warnings=$(LC_ALL=$locale man --warnings -l "$work/root/usr/share/man/$page/tumbarelokvinat.6.gz" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "the manual page in $page renders with warnings in $locale: $warnings"
    done
    shown=$(LC_ALL=C MANWIDTH=400 man -l "$work/root/usr/share/man/$page/tumbarelokvinat.6.gz" 2>/dev/null | col -bx | tr -s ' \n' '  ')
    grep -qF "${says_in_c[$page]}" <<<"$shown" || fail "in a C locale the page in $page does not say '${says_in_c[$page]}': $shown"
done
zcat "$work/root/usr/share/man/bg/man6/tumbarelokvinat.6.gz" | grep -m1 '^\.TH ' | grep -qF "\"Тумбарелоквинат $version\"" ||
    fail "the Bulgarian manual page does not name version $version"
# Where a player asks for it in Bulgarian, man finds it.
found=$(MANPATH="$work/root/usr/share/man" man -w -L bg 6 tumbarelokvinat 2>&1)
[ "$found" = "$work/root/usr/share/man/bg/man6/tumbarelokvinat.6.gz" ] ||
    fail "man -L bg finds $found, not the Bulgarian page"

# A session through a pipe, in each edition: the same bytes and status as the
# tested game's, and some at all.
session() {
    local status=0
    printf '2\nx\n1\n0\nn\n3\n' | env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE "$@" || status=$?
    echo "status $status"
}
for language in C.UTF-8 bg_BG.UTF-8; do
    packaged=$(session LANG=$language "$work/root/usr/games/tumbarelokvinat")
    tested=$(session LANG=$language "$tested_game")
    [ "$packaged" = "$tested" ] || fail "with LANG=$language the packaged game writes:
$packaged
where the tested game writes:
$tested"
    [ "$(wc -l <<<"$packaged")" -gt 20 ] || fail "with LANG=$language the packaged game writes only: $packaged"
done

if [ "$failures" -eq 0 ]; then
    echo "package $(basename "$deb"): lintian, metadata, files, manual page and game as expected"
fi
exit "$failures"
