#!/usr/bin/env bash
# scripts/package on the programs of this build: the zip holds exactly the five
# programs under tools/ and INSTALL.txt, byte for byte what the build left;
# INSTALL.txt is the repository's text in code page 932 with CRLF line ends
# and the version filled in; a missing program fails the run and leaves no zip.
# Then scripts/kit on this build: the kit for the Windows checks holds the
# demo install in one Sidebin folder, Sidebin.ini in code page 932 with CRLF
# naming only folders of the kit or of Windows, and a read-me that names the
# stand-in launcher as a test program.
#   package_test.sh SOURCE_DIR DIST_DIR BUILD_DIR
set -u
top=$1
dist=$2
build=$3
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
# crlf_only FILE NAME: every line of FILE ends with CR LF: no LF without its
# CR, and the last line ends too.
crlf_only() {
    if LC_ALL=C grep -q $'[^\r]$' "$1" || LC_ALL=C grep -q '^$' "$1"; then
        fail "$2 has a line without CR LF"
    fi
    [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] || fail "$2 does not end with CR LF"
}
crlf_only "$text" INSTALL.txt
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
# The mark of the web: unblock the zip before extracting it, in both languages.
case $decoded in *"「許可する」"*) ;; *) fail "no Japanese step to unblock the zip" ;; esac
case $decoded in *'"Unblock"'*) ;; *) fail "no English step to unblock the zip" ;; esac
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

# ---- The kit for the Windows checks (scripts/kit) ----
kit=$work/kit/sidebin-tools-kit-$version.zip
SIDEBIN_BUILD=$build "$top/scripts/kit" --out "$work/kit" >"$work/kit.log" 2>&1 ||
    { cat "$work/kit.log"; fail "scripts/kit failed"; exit 1; }
[ "$(tail -1 "$work/kit.log")" = "$kit" ] || fail "scripts/kit did not print the zip's path: $(tail -1 "$work/kit.log")"
[ "$(ls "$work/kit")" = "sidebin-tools-kit-$version.zip" ] || fail "other files beside the kit: $(ls "$work/kit")"
# One folder at the top, so that extracted to C:\ it is C:\Sidebin\ (a
# standard user may make a folder there, not a file).
kit_expected="Sidebin/README-kit.txt
Sidebin/Sidebin.exe
Sidebin/Sidebin.ini
Sidebin/icons/custom.ico
Sidebin/skin/mydocuments.ico
Sidebin/skin/reboot.ico
Sidebin/skin/shutdown.ico
Sidebin/tools/additem.exe
Sidebin/tools/fileropt.exe
Sidebin/tools/itemprop.exe
Sidebin/tools/restart.exe
Sidebin/tools/setupinfo.exe"
kit_listed=$(unzip -Z1 "$kit" | LC_ALL=C sort)
[ "$kit_listed" = "$kit_expected" ] || fail "the kit holds:
$kit_listed"
mkdir "$work/k"
(cd "$work/k" && unzip -q "$kit") || fail "the kit does not unpack"
k=$work/k/Sidebin
for p in itemprop additem fileropt setupinfo restart; do
    cmp -s "$k/tools/$p.exe" "$dist/tools/$p.exe" || fail "the kit's tools/$p.exe differs from the build's"
done
cmp -s "$k/Sidebin.exe" "$dist/dev/Sidebin.exe" || fail "the kit's Sidebin.exe is not the stand-in launcher"
for icon in mydocuments reboot shutdown; do
    cmp -s "$k/skin/$icon.ico" "$build/skin/$icon.ico" || fail "the kit's skin/$icon.ico differs from the build's"
done
cmp -s "$k/icons/custom.ico" "$build/demo-icons/custom.ico" || fail "the kit's icons/custom.ico differs"

# Sidebin.ini: the demo's file in code page 932 with CRLF, its folders on
# C:\Sidebin\ instead of C:\Program Files\Sidebin\, and nothing else changed.
ini=$k/Sidebin.ini
crlf_only "$ini" "the kit's Sidebin.ini"
ini_text=$(iconv -f CP932 -t UTF-8 "$ini" | tr -d '\r') || fail "the kit's Sidebin.ini is not code page 932"
# メモ帳 in code page 932 bytes: not left as UTF-8.
LC_ALL=C grep -q $'\x83\x81\x83\x82\x92\xa0' "$ini" || fail "the kit's Sidebin.ini does not hold メモ帳 in code page 932"
want_ini=$(sed 's/C:\\Program Files\\Sidebin\\/C:\\Sidebin\\/g' "$top/scripts/demo-data/Sidebin.ini")
[ "$ini_text" = "$want_ini" ] || fail "the kit's Sidebin.ini is not the demo's with C:\\Sidebin\\:
$(diff <(echo "$want_ini") <(echo "$ini_text"))"
grep -q '^SkinPath="C:\\Sidebin\\skin\\"$' <<<"$ini_text" || fail "SkinPath is not C:\\Sidebin\\skin\\"
# Every path on C:\Sidebin\ names a file or folder of the kit; no path of
# the build machine is left (Z:, a Unix folder, Program Files).
while IFS= read -r path; do
    rel=${path#'C:\Sidebin\'}
    rel=${rel//\\//}
    [ -e "$k/$rel" ] || fail "Sidebin.ini names $path, which the kit does not hold"
done < <(grep -o 'C:\\Sidebin\\[^",]*' <<<"$ini_text")
[ -n "$(grep -o 'C:\\Sidebin\\[^",]*' <<<"$ini_text")" ] || fail "Sidebin.ini names no folder of the kit"
if grep -qi -e 'Z:\\' -e '="/' -e 'Program Files' -e "$top" <<<"$ini_text"; then
    fail "the kit's Sidebin.ini names a path of the build machine"
fi

# The kit's read-me: code page 932 with CRLF; it names Sidebin.exe as a test
# stand-in, never the real launcher, in both languages, and says where the
# checks are, how to unblock the zip and where to extract it.
readme=$k/README-kit.txt
crlf_only "$readme" README-kit.txt
readme_text=$(iconv -f CP932 -t UTF-8 "$readme" | tr -d '\r') || fail "README-kit.txt is not code page 932"
readme_line=$(tr '\n' ' ' <<<"$readme_text" | tr -s ' ')
for want in "Sidebin tools $version" "Sidebin.exe in this folder is a test stand-in" \
    "It is NOT the real Sidebin launcher" "docs/windows.md" '"Unblock"' "C:\\Sidebin\\README-kit.txt" \
    "代用品です。本物の Sidebin ランチャーではなく" "「許可する」" "sidebin-tools-$version.zip"; do
    case $readme_line in *"$want"*) ;; *) fail "README-kit.txt does not say: $want" ;; esac
done

if [ $failures -gt 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "package: $(basename "$zip") holds the five programs and INSTALL.txt"
echo "kit: $(basename "$kit") holds the demo install in Sidebin/"
