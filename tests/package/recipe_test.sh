#!/usr/bin/env bash
# The upstream tarball as a distribution outside Debian builds it (Fedora's
# %cmake macros, Arch's PKGBUILD, Homebrew's formula all come down to it):
#
#   cmake -S . -B b && cmake --build b && ctest --test-dir b &&
#   DESTDIR=... cmake --install b
#
# in the unpacked tarball, which is no git checkout, with no git, npm or node
# on the PATH; nothing is skipped by hand. The
# suite must pass (a test that cannot apply there says why, and is skipped),
# and the install must hold the
# game, its manual pages, its documents with the licence, and its desktop
# files.
#
#   recipe_test.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
. "$(dirname "$0")/common.sh"
needs_a_commit "$source_dir" "the tarball"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tarball=$("$source_dir/packaging/tarball" "$work")
tar -xzf "$tarball" -C "$work"
tree=$work/tumbarelokvinat-$version

# A PATH without git, npm and node: every other program of the caller's.
mkdir "$work/path"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    for program in "$folder"/*; do
        name=${program##*/}
        case $name in git | npm | npx | node | nodejs) continue ;; esac
        [ -x "$program" ] && [ ! -e "$work/path/$name" ] && ln -s "$program" "$work/path/$name"
    done
done

recipe() {
    cd "$tree" &&
        cmake -S . -B b &&
        cmake --build b &&
        ctest --test-dir b --output-on-failure &&
        DESTDIR="$work/root" cmake --install b
}
if ! (export PATH=$work/path CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-4} CTEST_PARALLEL_LEVEL=${JOBS:-4} &&
    unset SOURCE_DATE_EPOCH && recipe) >"$work/recipe.log" 2>&1; then
    cat "$work/recipe.log" >&2
    fail "the plain CMake recipe fails in the unpacked tarball"
fi
summary=$(grep -E '^[0-9]+% tests passed' "$work/recipe.log" || true)
# The tests that did not apply, each with the reason it gave.
reasons=$(cd "$tree" && PATH=$work/path ctest --test-dir b -R '^package\.' --verbose 2>&1 | grep -E '^[0-9]+: skipped: ' | cut -d' ' -f2-)
skipped=$(grep -E '\(Skipped\)$' "$work/recipe.log" | sed -E 's/^[[:space:]]*[0-9]+ - //; s/ \(Skipped\)//' | paste -sd ' ' || true)
grep -q 'package.deb' <<<"$skipped" || fail "the package test was not reported skipped: ${skipped:-none skipped}"
grep -q 'the package is made from a commit' <<<"$reasons" || fail "the package test gives no reason for its skip: $reasons"

prefix=$work/root/usr/local
for file in bin/tumbarelokvinat share/man/man6/tumbarelokvinat.6 share/man/bg/man6/tumbarelokvinat.6 \
    share/doc/tumbarelokvinat/README.md share/doc/tumbarelokvinat/LICENSE \
    share/applications/org.example.tumbarelokvinat.desktop \
    share/metainfo/org.example.tumbarelokvinat.metainfo.xml \
    share/icons/hicolor/scalable/apps/org.example.tumbarelokvinat.svg; do
    [ -f "$prefix/$file" ] || fail "the install has no $file"
done
cmp -s "$prefix/share/doc/tumbarelokvinat/LICENSE" "$source_dir/LICENSE" || fail "the installed licence is not LICENSE"
[ ! -e "$prefix/share/doc/tumbarelokvinat/copyright" ] || fail "the install puts Debian's copyright file in the documents"

if [ "$failures" -eq 0 ]; then
    echo "recipe: cmake, cmake --build, ctest, cmake --install in the unpacked tarball, without git, npm or node"
    echo "$summary"
    echo "skipped: $skipped"
    sed 's/^/  /' <<<"$reasons"
fi
exit "$failures"
