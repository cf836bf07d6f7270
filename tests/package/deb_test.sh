#!/usr/bin/env bash
# The Debian package, built every way it is built, and checked from outside:
#
# - as make package builds it (packaging/deb: the upstream tarball, then
#   dpkg-buildpackage on it), twice, in two folders, under umask 022 and
#   002, in two locales and time zones: the first runs the suite in the
#   package build, the second skips it (nocheck);
# - as a packager builds it: dpkg-buildpackage in a clone, with a build tree
#   of every preset, dist/ and node_modules in it.
#
# Every way gives the same .deb, and both umasks the same source package,
# which holds every file of the commit and nothing else; the clone is left
# as git found it. Then Debian's own checker (lintian, pedantic, on the
# .changes: the source package and the .deb), the metadata, the files, the
# desktop entry and AppStream metadata (their validators), the manual pages
# and the unpacked game run through a pipe. Last, as root and where the game
# is not installed already, autopkgtest installs the package, runs
# debian/tests against it and purges it; otherwise nothing is installed.
#
#   deb_test.sh SOURCE_DIR VERSION GAME
#
# GAME is the game of the build tree, which the process tests hold to every
# text: the packaged game must write the very same bytes.
set -euo pipefail

source_dir=$1
version=$2
tested_game=$3
. "$(dirname "$0")/common.sh"
# What it needs, or it reports itself skipped (77, CTest's SKIP_RETURN_CODE)
# with the reason.
needs_a_commit "$source_dir" "the package"
command -v dpkg-buildpackage >/dev/null ||
    { echo "skipped: no dpkg-buildpackage here (Debian's dpkg-dev) to build the package with"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arch=$(dpkg --print-architecture)
deb_name=tumbarelokvinat_${version}_$arch.deb
app_id=org.example.tumbarelokvinat
# The date is debian/changelog's, whatever the caller's environment says.
unset SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS DEB_BUILD_PROFILES

# Runs a build, its output in $work/$1.log; shows the log and stops if it fails.
logged() {
    local log=$work/$1.log
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        fail "the build $(basename "$log" .log) failed"
        exit 1
    fi
}

# make package's way into $work/$1, with umask $2 and the environment after.
build() {
    local out=$work/$1 mask=$2
    shift 2
    logged "$(basename "$out")" sh -c 'umask "$1" && shift && exec env "$@"' - "$mask" "$@" \
        "$source_dir/packaging/deb" "$out"
}
build first 022 LC_ALL=C TZ=UTC
build second/elsewhere 002 LC_ALL=C.UTF-8 TZ=Asia/Tokyo DEB_BUILD_OPTIONS=nocheck

# A packager's clone, with the build trees a developer's work leaves in it.
clone=$work/clone/tumbarelokvinat
git clone -q "$source_dir" "$clone"
for tree in $(sed -n 's|.*"binaryDir": "${sourceDir}/\([^"]*\)".*|\1|p' "$clone/CMakePresets.json") \
    dist web/node_modules; do
    mkdir -p "$clone/$tree" && echo "not source" >"$clone/$tree/left-behind"
done
logged clone sh -c 'cd "$1" && umask 022 && exec env LC_ALL=C.UTF-8 TZ=Europe/Sofia DEB_BUILD_OPTIONS=nocheck \
    dpkg-buildpackage -us -uc' - "$clone"
left=$(git -C "$clone" status --porcelain)
[ -z "$left" ] || fail "dpkg-buildpackage leaves the clone changed: $left"

deb="$work/first/$deb_name"
[ -f "$deb" ] || { ls "$work/first" >&2; fail "no package named $deb_name"; exit 1; }
same() {
    cmp -s "$1" "$2" || fail "$3 give two different $(basename "$1"): $(sha256sum "$1" "$2")"
}
same "$deb" "$work/second/elsewhere/$deb_name" "two builds of the tarball, with and without the tests,"
same "$deb" "$work/clone/$deb_name" "make package and dpkg-buildpackage in a clone"
for file in "tumbarelokvinat-$version.tar.gz" "tumbarelokvinat_$version.tar.xz" "tumbarelokvinat_$version.dsc"; do
    same "$work/first/$file" "$work/second/elsewhere/$file" "two builds under umask 022 and 002"
done

# The source package holds what the commit holds, however it was built.
files_of() { tar -tJf "$1" | grep -v '/$' | cut -d/ -f2- | LC_ALL=C sort; }
committed=$(git -C "$source_dir" ls-tree -r --name-only HEAD | LC_ALL=C sort)
for source_package in "$work/first/tumbarelokvinat_$version.tar.xz" "$work/clone/tumbarelokvinat_$version.tar.xz"; do
    differs=$(diff <(echo "$committed") <(files_of "$source_package")) ||
        fail "the source package $source_package is not the commit's files ('<' missing, '>' extra): $differs"
done

# The suite ran in the first build, and not in the nocheck ones.
grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$work/first.log" ||
    fail "the package build ran no tests: $(grep -E 'tests passed|tests failed' "$work/first.log")"
! grep -q 'tests passed' "$work/elsewhere.log" || fail "the build with nocheck ran the tests"
longest=$(grep -Eo 'Test +#[0-9]+: [^ ]+ [.*]* +Passed +[0-9.]+ sec' "$work/first.log" |
    awk '{print $(NF-1), $3}' | sort -n | tail -1)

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
    usr/share/doc/tumbarelokvinat/changelog.gz usr/share/applications/$app_id.desktop \
    usr/share/metainfo/$app_id.metainfo.xml usr/share/icons/hicolor/512x512/apps/$app_id.png \
    usr/share/icons/hicolor/192x192/apps/$app_id.png usr/share/icons/hicolor/scalable/apps/$app_id.svg; do
    [ -f "$work/root/$file" ] || fail "the package has no $file"
done

# On the desktop: the Games menu's entry opens the game in a terminal, and
# the software centre's metadata names this release. Both as their
# validators want them, warnings included.
entry=$work/root/usr/share/applications/$app_id.desktop
metainfo=$work/root/usr/share/metainfo/$app_id.metainfo.xml
complaints=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $complaints"
[ -z "$complaints" ] || fail "desktop-file-validate: $complaints"
complaints=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $complaints"
grep -q '^[EWIP]:' <<<"$complaints" && fail "appstreamcli validate --pedantic: $complaints"
# A software centre's catalogue, composed from the package's files as a
# distribution composes it: the game listed with its icon and its keywords,
# which are the menu's keywords in both languages.
catalogue=$work/catalogue
composed=$(cd "$work" && appstreamcli compose --no-color --origin=tumbarelokvinat --prefix=/usr \
    --result-root="$catalogue" "$work/root" 2>&1) || fail "appstreamcli compose: $composed"
listed=$(zcat "$catalogue"/usr/share/swcatalog/xml/tumbarelokvinat.xml.gz 2>/dev/null || true)
icon_sizes=""
for size in 64 128; do
    if [ -f "$catalogue/usr/share/swcatalog/icons/tumbarelokvinat/${size}x$size/$app_id.png" ] &&
        grep -qF "<icon type=\"cached\" width=\"$size\" height=\"$size\">$app_id.png</icon>" <<<"$listed"; then
        icon_sizes+=" ${size}x$size"
    else
        fail "the composed catalogue has no ${size}x$size icon: $composed"
    fi
done
# The keywords of one <keywords> list (its attributes $1), joined by ;.
keywords_of() {
    sed -n "/<keywords$1>/,/<\/keywords>/p" <<<"$listed" | grep -o '<keyword>[^<]*</keyword>' |
        sed 's/<[^>]*>//g' | paste -sd ';'
}
for language in "" bg; do
    in_menu=$(sed -n "s/^Keywords${language:+\\[$language\\]}=\\(.*\\);\$/\\1/p" "$entry")
    attribute=${language:+ xml:lang=\"$language\"}
    listed_keywords=$(keywords_of "$attribute")
    [ -n "$in_menu" ] && [ "$listed_keywords" = "$in_menu" ] ||
        fail "the catalogue's keywords${language:+ in $language} ($listed_keywords) are not the menu's ($in_menu)"
done
for line in "Terminal=true" "Categories=Game;LogicGame;" "Exec=tumbarelokvinat" "Name[bg]=Тумбарелоквинат"; do
    grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line"
done
grep -qF "<release version=\"$version\" date=\"$(date -u -d "@$(SOURCE_DATE_EPOCH= "$source_dir/packaging/source-date-epoch")" +%F)\"/>" "$metainfo" ||
    fail "the AppStream metadata does not name release $version of debian/changelog's date: $(grep '<release ' "$metainfo")"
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

# autopkgtest installs the package, runs debian/tests against the installed
# game and leaves it installed: only as root (a container, CI), only where
# the game was not installed before, and purged after.
autopkgtest_said="autopkgtest skipped: it installs the package, which needs root"
if [ "$(id -u)" -eq 0 ]; then
    if dpkg-query -W -f='${Status}' tumbarelokvinat 2>/dev/null | grep -q ' installed$'; then
        autopkgtest_said="autopkgtest skipped: tumbarelokvinat is installed here already, and would be replaced"
    else
        trap 'dpkg --purge tumbarelokvinat >/dev/null 2>&1; rm -rf "$work"' EXIT
        if autopkgtest "$deb" "$work/first/tumbarelokvinat_$version.dsc" -- null >"$work/autopkgtest.log" 2>&1; then
            autopkgtest_said="autopkgtest: $(grep -E '^[a-z-]+ +(PASS|FAIL|SKIP)' "$work/autopkgtest.log" | tr -s ' ' | sort -u | paste -sd ';')"
        else
            cat "$work/autopkgtest.log" >&2
            fail "autopkgtest fails on the installed package"
        fi
        dpkg --purge tumbarelokvinat >/dev/null
        [ ! -e /usr/games/tumbarelokvinat ] || fail "the package, purged, leaves /usr/games/tumbarelokvinat"
    fi
fi

if [ "$failures" -eq 0 ]; then
    echo "package $(basename "$deb"): the same from make package and a clone, with and without the tests;" \
        "lintian, metadata, files, desktop entry, manual page and game as expected"
    echo "the package build's tests passed; the longest: ${longest:-none found}"
    echo "lintian -I --pedantic: ${tags:-no tags}"
    echo "appstreamcli compose: icons$icon_sizes; keywords $(keywords_of ""); $(keywords_of ' xml:lang="bg"')"
    echo "$autopkgtest_said"
    (cd "$work" && sha256sum first/"$deb_name" second/elsewhere/"$deb_name" clone/"$deb_name" \
        first/tumbarelokvinat_"$version".dsc second/elsewhere/tumbarelokvinat_"$version".dsc)
fi
exit "$failures"
