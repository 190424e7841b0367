#!/usr/bin/env bash
# Every script of scripts/ as a newcomer first meets it: --help prints the
# usage and exits 0; a wrong argument or a missing value gets one line on
# standard error and exit code 2, before anything is built or started.
#
#   scripts_test.sh SOURCE_DIR WORK_DIR
#
# The scripts that build are pointed at folders under WORK_DIR, which must
# not appear.
set -u
top=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export SIDEBIN_BUILD=$work/build SIDEBIN_DEMO_DIR=$work/demo SIDEBIN_FUZZ_BUILD=$work/fuzz
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# script | a wrong use of it
cases=(
    "bench|--writ"
    "bench|0"
    "demo|nosuchtool"
    "fuzz|--help-me"
    "fuzz|ten"
    "kit|--out"
    "kit|--zip x"
    "package|--dist"
    "package|--zip x"
    "screenshots|nosuchname"
    "setup-machine|nosuchgroup"
    "test|--quick"
    "with-xvfb|"
    "with-xvfb|--display 5"
)

helped=()
for entry in "${cases[@]}"; do
    IFS='|' read -r script arguments <<<"$entry"
    # shellcheck disable=SC2206
    args=($arguments)
    if ! printf '%s\n' "${helped[@]}" | grep -qx -- "$script"; then
        helped+=("$script")
        out=$("$top/scripts/$script" --help 2>"$work/err")
        status=$?
        [ $status = 0 ] || fail "$script --help exited $status"
        grep -q "scripts/$script" <<<"$out" || fail "$script --help printed no usage: $out"
        [ ! -s "$work/err" ] || fail "$script --help wrote to standard error: $(cat "$work/err")"
    fi
    "$top/scripts/$script" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    what="$script${arguments:+ $arguments}"
    [ $status = 2 ] || fail "$what exited $status, not 2"
    [ ! -s "$work/out" ] || fail "$what wrote to standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$what did not say one line: $(cat "$work/err")"
    for made in build demo fuzz; do
        [ ! -e "$work/$made" ] || fail "$what made $work/$made"
    done
done

[ "$failures" = 0 ] && echo "scripts: all passed"
[ "$failures" = 0 ]
