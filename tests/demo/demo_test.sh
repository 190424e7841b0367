#!/usr/bin/env bash
# The main command as a user runs it without a display: scripts/demo for one
# GUI tool and for restart, headless, on this build. Each must end in time and
# leave its pictures (the tool's window alone, not the whole desktop) and its
# Sidebin.ini report: the GUI tool once making its edit (a picture before and
# one after, the changed key reported) and once, with SIDEBIN_DEMO_EDIT=0,
# only looking. A demo whose output closes early must leave nothing running.
#
#   demo_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
#
# The demo gets a Wine prefix of its own under WORK_DIR (kept between runs):
# it stops its wineserver at the end, which must never hit the tests' prefix.
set -u
top=$1
export SIDEBIN_BUILD=$2 SIDEBIN_DEMO_DIR=$3 SIDEBIN_DEMO_HEADLESS=1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run LIMIT NAME TOOL ARGS...: the demo ends with status 0 within LIMIT
# seconds after its build step (the prefix is made once, before the clock
# starts) and leaves the report NAME.txt.
run() {
    local limit=$1 name=$2 tool=$3
    shift 3
    local log=$SIDEBIN_DEMO_DIR/$name.log
    "$top/scripts/demo" "$tool" "$@" >"$log" 2>&1
    local status=$?
    cat "$log"
    [ "$status" = 0 ] || fail "scripts/demo $tool exited $status"
    local took
    took=$(sed -n 's/.*report: .* (\([0-9]*\) s after the build)$/\1/p' "$log")
    [ -n "$took" ] || { fail "scripts/demo $tool printed no report line"; return; }
    [ "$took" -le "$limit" ] || fail "scripts/demo $tool took $took s after the build (at most $limit)"
    [ -s "$SIDEBIN_DEMO_DIR/$name.txt" ] || fail "no report $SIDEBIN_DEMO_DIR/$name.txt"
}

# window_picture NAME PICTURE: PICTURE exists and is the window's size as the
# demo's log NAME.log gave it, not the whole desktop.
window_picture() {
    local shot=$SIDEBIN_DEMO_DIR/$2 size
    [ -s "$shot" ] || { fail "no picture $shot"; return; }
    size=$(identify -format '%wx%h' "$shot")
    [ "$size" != 800x600 ] || fail "$2 is the whole desktop"
    grep -q "($size): $shot\$" "$SIDEBIN_DEMO_DIR/$1.log" || fail "$2 ($size) is not the window's size"
}

mkdir -p "$SIDEBIN_DEMO_DIR"
# A fresh build tree has no demo prefix yet: it is made here, so that the
# first timed run does not count its making.
"$top/cmake/wine-run" --prefix "$SIDEBIN_DEMO_DIR/wineprefix" cmd /c exit >/dev/null 2>&1

# itemprop on item 4 renames it: the pictures before and after the edit,
# and the new name in the report.
run 15 itemprop-4 itemprop 4
window_picture itemprop-4 itemprop-4-before.png
window_picture itemprop-4 itemprop-4-after.png
grep -qx '   \[ItemName\] 4: (absent) -> "デモで付けた名前"' "$SIDEBIN_DEMO_DIR/itemprop-4.txt" ||
    fail "the report does not show the new name of item 4"

# Only looking: one picture, and a report that says nothing changed. The
# pictures of the run above stay.
SIDEBIN_DEMO_EDIT=0 run 15 itemprop-1 itemprop 1
window_picture itemprop-1 itemprop-1.png
[ ! -e "$SIDEBIN_DEMO_DIR/itemprop-1-after.png" ] || fail "SIDEBIN_DEMO_EDIT=0 made an edit"
grep -qx "   (none)" "$SIDEBIN_DEMO_DIR/itemprop-1.txt" ||
    fail "the report does not say that closing unchanged changed nothing"
[ -s "$SIDEBIN_DEMO_DIR/itemprop-4-after.png" ] || fail "a later run removed itemprop-4's pictures"

# restart: its two lines and the stand-in launcher's record of the restart.
run 15 restart--demo-test restart -demo-test
report=$SIDEBIN_DEMO_DIR/restart--demo-test.txt
grep -q 'C:\\Program Files\\Sidebin\\Sidebin.exe$' "$report" || fail "restart's output is missing"
grep -qx '   Parameters=-demo-test' "$report" || fail "the stand-in launcher was not started again with the arguments"
grep -qx '   ShowWindow=0' "$report" || fail "the stand-in launcher was not started hidden"

# An output that closes early (scripts/demo itemprop 4 | head -3): the demo
# ends at its next line, quietly, and leaves nothing running: no process of
# its own (each carries the mark below in its environment, whatever it
# became), no Wine program and no wineserver of its prefix. Wine's own
# tasklist cannot tell, so /proc does.
prefix=$SIDEBIN_DEMO_DIR/wineprefix
mark=SIDEBIN_DEMO_TEST_RUN=$$.$RANDOM
left_running() {
    local p environment
    for p in /proc/[0-9]*; do
        environment=$(tr '\0' '\n' 2>/dev/null <"$p/environ") || continue
        grep -qxF -e "$mark" -e "WINEPREFIX=$prefix" <<<"$environment" &&
            echo "${p#/proc/} $(tr '\0' ' ' 2>/dev/null <"$p/cmdline")"
    done
}
env "$mark" "$top/scripts/demo" itemprop 4 2>"$SIDEBIN_DEMO_DIR/closed-output.log" |
    head -3 >"$SIDEBIN_DEMO_DIR/closed-output.txt"
status=${PIPESTATUS[0]}
cat "$SIDEBIN_DEMO_DIR/closed-output.txt" "$SIDEBIN_DEMO_DIR/closed-output.log"
[ "$(wc -l <"$SIDEBIN_DEMO_DIR/closed-output.txt")" = 3 ] || fail "the demo did not print its first lines"
[ "$status" != 0 ] || fail "the demo ran to its end with its output closed"
! grep -q "write error" "$SIDEBIN_DEMO_DIR/closed-output.log" ||
    fail "the demo reported its closed output as a write error"
for _ in $(seq 50); do
    [ -z "$(left_running)" ] && break
    sleep 0.2
done
remaining=$(left_running)
[ -z "$remaining" ] || fail "the demo with its output closed left these running: $remaining"

# A name the demo does not know: one line naming the tools, nothing run.
out=$("$top/scripts/demo" nosuchtool 2>&1)
[ $? = 2 ] || fail "scripts/demo nosuchtool did not exit 2"
[ "$(wc -l <<<"$out")" = 1 ] || fail "scripts/demo nosuchtool said more than one line: $out"
grep -q "itemprop additem fileropt setupinfo restart" <<<"$out" || fail "the error does not list the tools"

[ "$failures" = 0 ] && echo "demo: all passed"
[ "$failures" = 0 ]
