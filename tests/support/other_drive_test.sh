#!/usr/bin/env bash
# The Windows tests reach the build's folders only through the paths they are
# handed (SIDEBIN_PATH_*), never through a drive letter of their own. Shown
# here under Wine: the source tree is mapped as drive S: and the build tree as
# drive T: of the build's prefix, and Z: (the Unix root) is taken away, so a
# path built by hand on Z: fails; test programs that read every kind of handed
# folder must pass as they do through Z:. The drives are changed for this run
# only (the test runs alone, RUN_SERIAL, so no other test meets them); a run
# that was killed is mended by the next.
#   other_drive_test.sh SOURCE BUILD RUNNER PROGRAM FILTER [PROGRAM FILTER...]
set -u
source=$1 build=$2 runner=$3
shift 3
prefix=$build/wineprefix
run() { "$runner" --prefix "$prefix" "$@"; }
run cmd /c exit >/dev/null 2>&1  # the prefix exists before a drive is added
devices=$prefix/dosdevices
restore() {
    rm -f "$devices/s:" "$devices/t:"
    [ -L "$devices/z:.away" ] && mv -f "$devices/z:.away" "$devices/z:"
}
restore
[ -L "$devices/z:" ] || { echo "FAIL: $prefix has no drive Z: to take away"; exit 1; }
trap restore EXIT
trap 'exit 1' INT TERM
ln -s "$source" "$devices/s:"
ln -s "$build" "$devices/t:"
mv "$devices/z:" "$devices/z:.away"

status=0
if run cmd /c if exist "Z:${source//\//\\}" echo there 2>/dev/null | grep -q there; then
    echo "FAIL: drive Z: is still reachable"
    status=1
fi
# Each handed folder is now named through the new drives.
names=$(compgen -e SIDEBIN_PATH_)
[ -n "$names" ] || { echo "FAIL: no SIDEBIN_PATH_* folders handed to this test"; exit 1; }
for name in $names; do
    seen=$(run cmd /c echo "%$name%" 2>/dev/null | tr -d '\r')
    case $seen in
    [SsTt]:\\*) echo "$name: $seen" ;;
    *) echo "FAIL: $name reaches the test as '$seen', not through S: or T:"; status=1 ;;
    esac
done

while [ $# -ge 2 ]; do
    echo "== $(basename "$1") --gtest_filter=$2"
    run "$1" --gtest_filter="$2" --gtest_brief=1 || { echo "FAIL: $(basename "$1")"; status=1; }
    shift 2
done
exit $status
