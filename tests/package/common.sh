# What the package tests share; each sources it:
#
#   . "$(dirname "$0")/common.sh"

failures=0

# A failed check, said on standard error; the test goes on, and exits with
# the count.
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# What the test builds is made from a commit: where SOURCE_DIR is no git
# checkout with one (a tarball's build), the test reports itself skipped
# (77, CTest's SKIP_RETURN_CODE) with the reason, `WHAT is made from a commit`.
#
#   needs_a_commit SOURCE_DIR WHAT
needs_a_commit() {
    git -C "$1" rev-parse -q --verify HEAD >/dev/null 2>&1 ||
        { echo "skipped: $2 is made from a commit, and $1 is no git checkout"; exit 77; }
}
