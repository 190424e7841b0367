#!/usr/bin/env bash
# Drives sbini as a script would: sbini_test.sh WORKDIR COMMAND... where
# COMMAND runs sbini (the native program, or Wine and sbini.exe).
set -u
work=$1
shift
sbini=("$@")
rm -rf "$work" && mkdir -p "$work"
ini="$work/t.ini"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect_out WANT ARGS...: sbini ARGS prints exactly WANT and exits 0.
expect_out() {
    local want=$1
    shift
    local got status
    got=$("${sbini[@]}" "$@" 2>"$work/err"; echo "|$?")
    status=${got##*|}
    got=${got%|*}
    [ "$status" = 0 ] || fail "sbini $* exited $status: $(cat "$work/err")"
    [ "$got" = "$want" ] || fail "sbini $* printed '$got', want '$want'"
}

# expect_usage ARGS...: exit status 2 and one line on standard error.
expect_usage() {
    "${sbini[@]}" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = 2 ] || fail "sbini $* exited $status, want 2"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "sbini $* wrote $(wc -l <"$work/err") error lines"
    [ -s "$work/out" ] && fail "sbini $* wrote to standard output"
}

# A missing file reads as the default; no default is the empty text.
expect_out "dflt" read "$ini" S k dflt
expect_out "" read "$ini" S k

# Raw writes: the value is stored as given, so quotes are the caller's.
expect_out "" write "$ini" Filer RootFolder '"C:\a\ "'
expect_out 'C:\a\ ' read "$ini" filer ROOTFOLDER
expect_out "" write "$ini" S plain "  v  "
expect_out "v" read "$ini" S plain
expect_out "abc" read "$ini" S plain2 abcdef --size 4
expect_out "ab" read "$ini" S plain2 --size 3 abcdef
expect_out "" delete "$ini" S plain
expect_out "gone" read "$ini" S plain gone
grep -q '^\[Filer\]' "$ini" || fail "the write left no [Filer] header"

# Hexadecimal: code page 932 bytes pass unchanged both ways
# (表示 is 95 5c 8e a6; 0x5c is a backslash as a second byte).
expect_out "" --hex write "$ini" 95a4 955c 22955c8ea622
expect_out "955c8ea6" --hex read "$ini" 95A4 955C
expect_out "6e6f6e65" --hex read "$ini" 95a4 00ff 6e6f6e65
expect_out "" --hex read "$ini" 95a4 00ff ""

# --help: the usage on standard output, exit status 0.
help=$("${sbini[@]}" --help 2>"$work/err"; echo "|$?")
[ "${help##*|}" = 0 ] || fail "sbini --help exited ${help##*|}"
[[ ${help%|*} == "usage: sbini "* ]] || fail "sbini --help printed '${help%|*}'"
[ -s "$work/err" ] && fail "sbini --help wrote to standard error"

# Usage errors.
expect_usage
expect_usage frobnicate "$ini" S k
expect_usage read "$ini" S
expect_usage read "$ini" S k d extra
expect_usage read "$ini" S k --size
expect_usage read "$ini" S k --size -1
expect_usage read "$ini" S k --size 12x
expect_usage write "$ini" S k
expect_usage delete "$ini" S k v
expect_usage --hex read "$ini" 5 6b
expect_usage --hex write "$ini" 53 6b zz
expect_usage --help read "$ini" S k

[ "$failures" = 0 ] && echo "sbini: all passed"
[ "$failures" = 0 ]
