#!/usr/bin/env bash
# scripts/package on the programs of this build: the zip holds exactly the five
# programs under tools/ and INSTALL.txt, byte for byte what the build left;
# INSTALL.txt is the repository's text in code page 932 with CRLF line ends
# and the version filled in; a missing program fails the run and leaves no zip.
#   package_test.sh SOURCE_DIR DIST_DIR
set -u
top=$1
dist=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(tr -d ' \t\r\n' <"$top/VERSION")
zip=$work/out/sidebin-tools-$version.zip

"$top/scripts/package" --dist "$dist" --out "$work/out" >"$work/log" 2>&1 ||
    { cat "$work/log"; fail "scripts/package failed"; exit 1; }
[ -f "$zip" ] || { fail "no $zip"; exit 1; }
[ "$(ls "$work/out")" = "sidebin-tools-$version.zip" ] || fail "other files in the output: $(ls "$work/out")"

expected="INSTALL.txt
tools/additem.exe
tools/fileropt.exe
tools/itemprop.exe
tools/restart.exe
tools/setupinfo.exe"
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "zip holds:
$listed"

mkdir "$work/x"
(cd "$work/x" && unzip -q "$zip") || fail "zip does not unpack"
for p in itemprop additem fileropt setupinfo restart; do
    cmp -s "$work/x/tools/$p.exe" "$dist/tools/$p.exe" || fail "tools/$p.exe differs from the build's"
done

text=$work/x/INSTALL.txt
# Every line ends with CR LF: no LF without its CR, and the last line ends too.
if LC_ALL=C grep -q $'[^\r]$' "$text" || LC_ALL=C grep -q '^$' "$text"; then
    fail "INSTALL.txt has a line without CR LF"
fi
[ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] || fail "INSTALL.txt does not end with CR LF"
decoded=$(iconv -f CP932 -t UTF-8 "$text" | tr -d '\r') || fail "INSTALL.txt is not code page 932"
want=$(sed "s/@VERSION@/$version/g" "$top/docs/INSTALL.txt")
# The underlines are the package's own (below); the rest is the text as it is.
underlines_as_one() { sed 's/^=\{2,\}$/=/'; }
[ "$(underlines_as_one <<<"$decoded")" = "$(underlines_as_one <<<"$want")" ] ||
    fail "INSTALL.txt is not docs/INSTALL.txt with version $version"
# Each title's underline is exactly as long as the title, version filled in,
# in code page 932 bytes (the columns of a fixed-width font).
underlines=$(LC_ALL=C awk '/^=+\r$/ { n++; if (length($0) != length(prev)) print "line " NR } { prev = $0 }
                           END { if (n < 2) print "fewer than two titles" }' "$text")
[ -z "$underlines" ] || fail "INSTALL.txt's underlines do not match their titles: $underlines"
case $decoded in *"Sidebin ツール $version"*) ;; *) fail "no Japanese title with the version" ;; esac
case $decoded in *'tools\ フォルダを、Sidebin.exe と Sidebin.ini'*) ;; *) fail "no Japanese install step" ;; esac
case $decoded in *'Copy the tools\ folder'*) ;; *) fail "no English install step" ;; esac
# Shift-JIS bytes, not UTF-8: the ideographic space of the fileropt caption.
LC_ALL=C grep -q $'\x81\x40' "$text" || fail "INSTALL.txt holds no code page 932 bytes"

# A program missing: the run fails and leaves no zip behind.
mkdir -p "$work/partial/tools"
for p in itemprop additem fileropt setupinfo; do cp "$dist/tools/$p.exe" "$work/partial/tools/"; done
if "$top/scripts/package" --dist "$work/partial" >"$work/log2" 2>&1; then
    fail "package succeeded without restart.exe"
fi
grep -q restart.exe "$work/log2" || fail "the error does not name restart.exe: $(cat "$work/log2")"
[ ! -e "$work/partial/sidebin-tools-$version.zip" ] || fail "a zip was left without restart.exe"

# An older zip of the same version is replaced, not added to.
echo stale >"$work/stale.txt"
(cd "$work" && zip -q "$zip" stale.txt)
"$top/scripts/package" --dist "$dist" --out "$work/out" >/dev/null 2>&1 || fail "second run failed"
[ "$(unzip -Z1 "$zip" | LC_ALL=C sort)" = "$expected" ] || fail "a second run kept an older entry"

if [ $failures -gt 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "package: $(basename "$zip") holds the five programs and INSTALL.txt"
