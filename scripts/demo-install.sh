# Shared by scripts/demo and scripts/screenshots (sourced, not run): building
# the programs in a Windows build tree and laying out a demo install in a Wine
# prefix. Both expect to run from the top of the source tree.

# The five programs of the install, by name.
demo_programs=(itemprop additem fileropt setupinfo restart)

# demo_build BUILD LOGDIR [TARGET...]: configures BUILD as a Windows build when
# it is not one yet and builds the five programs, the skin icons, the
# install's custom icon and the extra TARGETs; a target the build does not know fails the build. Sets demo_dist
# to the build's dist folder.
demo_build() {
    local build=$1 logs=$2
    shift 2
    mkdir -p "$logs"
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DSIDEBIN_WERROR=ON \
            >"$logs/configure.log" 2>&1 || { cat "$logs/configure.log"; return 1; }
    fi
    demo_dist=$(sed -n 's/^SIDEBIN_DIST:[A-Z]*=//p' "$build/CMakeCache.txt")
    local targets=("${demo_programs[@]}" itemprop_skin demo_icons "$@")
    echo "== building ${targets[*]} in $build (log: $logs/build.log)"
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >"$logs/build.log" 2>&1 ||
        { tail -30 "$logs/build.log"; return 1; }
}

# demo_driver_path PREFIX BUILD [PATH...]: sets demo_driver to the Windows
# path of the build's window driver (tests/release/screenshot_driver.cpp) and
# demo_paths to those of the PATHs (absolute Unix paths), as Wine names them
# in PREFIX (cmake/wine-run --path, in one run); fails when the driver was not
# built.
demo_driver_path() {
    local prefix=$1 driver=$2/tests/release/screenshot_driver.exe
    shift 2
    [ -f "$driver" ] || { echo "$driver was not built" >&2; return 1; }
    driver="$(cd "$(dirname "$driver")" && pwd)/$(basename "$driver")"
    mapfile -t demo_paths < <(cmake/wine-run --prefix "$prefix" --path "$driver" "$@")
    [ ${#demo_paths[@]} -eq $(($# + 1)) ] || { echo "winepath failed in $prefix" >&2; return 1; }
    demo_driver=${demo_paths[0]}
    demo_paths=("${demo_paths[@]:1}")
}

# demo_picture DESKTOP RECT_FILE OUT: the window whose "x y width height" on
# the Wine desktop named DESKTOP the driver wrote to RECT_FILE, cut out of the
# X screen into OUT (no date chunks: the same window makes the same file).
# Prints the window's size.
demo_picture() {
    local desktop=$1 rect=$2 out=$3 x y w h dx dy
    read -r x y w h < <(tr -d '\r' <"$rect") # written by the driver with CRLF
    read -r dx dy < <(xwininfo -name "$desktop - Wine desktop" 2>/dev/null |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x+0, y+0}')
    import -window root -crop "${w}x${h}+$((x + dx))+$((y + dy))" +repage -strip \
        -define png:exclude-chunks=date,time "$out"
    echo "${w}x${h}"
}

# demo_layout PREFIX BUILD DIST: a fresh demo install in the Wine prefix
# PREFIX (created on first use): C:\Program Files\Sidebin\ with tools\ (the
# five programs), skin\ (the special items' icons), icons\ (item 2's custom
# icon), the stand-in Sidebin.exe
# and Sidebin.ini from scripts/demo-data. Sets demo_install to its Unix path.
# Fails, naming the file, when one of them was not built.
demo_layout() {
    local prefix=$1 build=$2 dist=$3
    if [ ! -f "$prefix/.sidebin-ready" ]; then
        echo "== creating the Wine prefix $prefix (once; up to a minute)"
    fi
    cmake/wine-run --prefix "$prefix" cmd /c exit >/dev/null 2>&1 || true # creates the prefix
    # Wine draws the caption buttons with its Marlett font, which this Wine
    # does not find on its own (the buttons would show the letters 0 1 r).
    local fonts=$prefix/drive_c/windows/Fonts
    if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
        mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
    fi
    demo_install=$prefix/drive_c/Program\ Files/Sidebin
    rm -rf "$demo_install"
    mkdir -p "$demo_install/tools" "$demo_install/skin" "$demo_install/icons"
    local program file
    for file in "${demo_programs[@]/#/$dist/tools/}" "$dist/dev/Sidebin"; do
        [ -f "$file.exe" ] || { echo "$file.exe was not built" >&2; return 1; }
    done
    for program in "${demo_programs[@]}"; do
        cp "$dist/tools/$program.exe" "$demo_install/tools/"
    done
    cp "$build"/skin/*.ico "$demo_install/skin/" || return 1
    cp "$build"/demo-icons/*.ico "$demo_install/icons/" || return 1
    # The stand-in launcher beside Sidebin.ini, where restart starts it.
    cp "$dist/dev/Sidebin.exe" "$demo_install/"
    # The file is kept as UTF-8 in the repository; the tools read code page
    # 932 with CRLF line ends.
    sed 's/$/\r/' scripts/demo-data/Sidebin.ini | iconv -f UTF-8 -t CP932 >"$demo_install/Sidebin.ini"
}
