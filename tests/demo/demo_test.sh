#!/usr/bin/env bash
# The main command as a user runs it without a display: scripts/demo for one
# GUI tool and for restart, headless, on this build. Each must end in time and
# leave its picture (the tool's window alone, not the whole desktop) and its
# Sidebin.ini report.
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

# run LIMIT TOOL ARGS...: the demo ends with status 0 within LIMIT seconds
# after its build step (the prefix is made once, before the clock starts).
run() {
    local limit=$1 tool=$2
    shift 2
    local log=$SIDEBIN_DEMO_DIR/$tool.log
    "$top/scripts/demo" "$tool" "$@" >"$log" 2>&1
    local status=$?
    cat "$log"
    [ "$status" = 0 ] || fail "scripts/demo $tool exited $status"
    local took
    took=$(sed -n 's/.*report: .* (\([0-9]*\) s after the build)$/\1/p' "$log")
    [ -n "$took" ] || { fail "scripts/demo $tool printed no report line"; return; }
    [ "$took" -le "$limit" ] || fail "scripts/demo $tool took $took s after the build (at most $limit)"
    [ -s "$SIDEBIN_DEMO_DIR/$tool.txt" ] || fail "no report $SIDEBIN_DEMO_DIR/$tool.txt"
}

mkdir -p "$SIDEBIN_DEMO_DIR"
# A fresh build tree has no demo prefix yet: it is made here, so that the
# first timed run does not count its 30 s.
"$top/cmake/wine-run" --prefix "$SIDEBIN_DEMO_DIR/wineprefix" cmd /c exit >/dev/null 2>&1

# setupinfo's about box: nothing is written, so the report says so.
run 15 setupinfo 1.00
shot=$SIDEBIN_DEMO_DIR/setupinfo.png
if [ -s "$shot" ]; then
    size=$(identify -format '%wx%h' "$shot")
    [ "$size" != 800x600 ] || fail "the picture is the whole desktop"
    grep -q "picture of the window ($size)" "$SIDEBIN_DEMO_DIR/setupinfo.log" ||
        fail "the picture ($size) is not the window's size"
else
    fail "no picture $shot"
fi
grep -qx "== changes to Sidebin.ini" "$SIDEBIN_DEMO_DIR/setupinfo.txt" &&
    grep -qx "   (none)" "$SIDEBIN_DEMO_DIR/setupinfo.txt" ||
    fail "the report does not say that the about box changed nothing"

# restart: its two lines and the stand-in launcher's record of the restart.
run 15 restart -demo-test
report=$SIDEBIN_DEMO_DIR/restart.txt
grep -q 'C:\\Program Files\\Sidebin\\Sidebin.exe$' "$report" || fail "restart's output is missing"
grep -qx '   Parameters=-demo-test' "$report" || fail "the stand-in launcher was not started again with the arguments"
grep -qx '   ShowWindow=0' "$report" || fail "the stand-in launcher was not started hidden"

# A name the demo does not know: the usage with the list, nothing run.
out=$("$top/scripts/demo" nosuchtool 2>&1)
[ $? = 2 ] || fail "scripts/demo nosuchtool did not exit 2"
grep -q "itemprop additem fileropt setupinfo restart" <<<"$out" || fail "the usage does not list the tools"
grep -q "== building" <<<"$out" && fail "scripts/demo nosuchtool built something"

[ "$failures" = 0 ] && echo "demo: all passed"
[ "$failures" = 0 ]
