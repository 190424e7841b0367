# Build rules shared by every folder: warnings, the code page of the texts,
# the size-conscious options of the programs, and the test registration.
# Included from the top CMakeLists.txt before any target is made.

option(SIDEBIN_WERROR "Treat warnings as errors" OFF)
option(SIDEBIN_SANITIZE "Native build: AddressSanitizer and UBSan" ON)
option(SIDEBIN_FUZZ "Native clang build of the libFuzzer targets" OFF)

set(SIDEBIN_DIST ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where the programs are left")

# The one version of the tools, in the VERSION file at the top (three numbers,
# major.minor.patch): the programs' version resources and the package name
# (scripts/package) both take it from there.
# (Found beside this file, so that a small project of the build rules' own
# tests, tests/buildrules, includes it too.)
set(SIDEBIN_VERSION_FILE ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${SIDEBIN_VERSION_FILE})
file(READ ${SIDEBIN_VERSION_FILE} SIDEBIN_VERSION)
string(STRIP "${SIDEBIN_VERSION}" SIDEBIN_VERSION)
if(NOT SIDEBIN_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION must hold major.minor.patch, not '${SIDEBIN_VERSION}'")
endif()
# The binary form of a version resource: four 16-bit numbers.
foreach(part ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    if(part GREATER 65535)
        message(FATAL_ERROR "VERSION: ${part} does not fit a version resource")
    endif()
endforeach()
set(SIDEBIN_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")

# Sources are UTF-8; the texts reach the ANSI API as code page 932 bytes, in
# both builds, so the same test sources hold the same bytes everywhere.
# (clang, used only for the fuzz targets, knows no other execution character
# set; the fuzz targets check invariants that hold in any code page.)
function(sidebin_options target)
    # Conversions that may change a value, signedness and C casts are
    # warned of too: a cast written out says that the change is meant.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
        -Wsign-conversion -Wold-style-cast)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
    endif()
    if(SIDEBIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

if(WIN32)
    # No exceptions, no run-time type information and nothing unused: each
    # program stays a few tens of KB and imports system DLLs only. Nothing asks
    # for a type at run time; the type information of fileropt's list view
    # interface, the one polymorphic class, would pull the C++ run-time's type
    # classes (2.4 KB) into the program.
    set(SIDEBIN_LEAN_FLAGS -Os -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections
        -fno-asynchronous-unwind-tables)
    set(SIDEBIN_LEAN_LINK -static -s -Wl,--gc-sections)
elseif(SIDEBIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer -g)
    if(SIDEBIN_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
    add_link_options(-fsanitize=address,undefined)
endif()

# A portable library of logic (builds natively and for Windows).
function(sidebin_library name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    sidebin_options(${name})
    target_compile_options(${name} PRIVATE ${SIDEBIN_LEAN_FLAGS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# A shipped program (Windows build only), left in dist/tools/. DESCRIPTION is
# the file description its version resource shows (the tool's role, in
# English: the resource stays ASCII).
function(sidebin_program name)
    cmake_parse_arguments(A "CONSOLE" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
    if(NOT A_DESCRIPTION)
        set(A_DESCRIPTION "Sidebin ${name}")
    endif()
    if(A_DESCRIPTION MATCHES "[^ -~]|[\"\\]")
        message(FATAL_ERROR "${name}: DESCRIPTION must be printable ASCII without quotes or backslashes")
    endif()
    set(SIDEBIN_PROGRAM_NAME ${name})
    set(SIDEBIN_PROGRAM_DESCRIPTION "${A_DESCRIPTION}")
    set(version_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/versioninfo.rc.in ${version_rc} @ONLY)
    if(A_CONSOLE)
        add_executable(${name} ${A_SOURCES} ${version_rc})
    else()
        add_executable(${name} WIN32 ${A_SOURCES} ${version_rc})
    endif()
    sidebin_options(${name})
    target_compile_options(${name} PRIVATE ${SIDEBIN_LEAN_FLAGS})
    target_link_options(${name} PRIVATE ${SIDEBIN_LEAN_LINK})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SIDEBIN_DIST}/tools)
endfunction()

# Where the tests run. A Windows build made on a Unix host runs its programs
# under Wine: each test program through cmake/wine-run, in a prefix of the
# build's own, all of them in one Wine session (tests/CMakeLists.txt). On
# Windows itself the programs run as they are: no emulator, no session.
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
    set(SIDEBIN_UNDER_WINE TRUE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_CURRENT_LIST_DIR}/wine-run --prefix ${CMAKE_BINARY_DIR}/wineprefix)
else()
    set(SIDEBIN_UNDER_WINE FALSE)
endif()
# A test that is a Unix program (a shell script driving Wine, zip or the
# scripts) can run on a Unix host, and in the Windows build only where Wine
# runs the programs.
if(CMAKE_HOST_UNIX AND (NOT WIN32 OR SIDEBIN_UNDER_WINE))
    set(SIDEBIN_UNIX_TESTS TRUE)
else()
    set(SIDEBIN_UNIX_TESTS FALSE)
endif()

# sidebin_add_test(NAME name COMMAND program [args...] [UNIX_ONLY] [WINE_SESSION]
#                  [ENVIRONMENT var=value...] [PROPERTIES property value...])
#
# Every test is registered here, so that plain ctest on a Windows host runs
# every test that exists there and nothing that cannot start. COMMAND's
# program is a program this build makes (add_executable; under Wine it runs
# through the emulator) or CMake itself (cmake -P, on any host). Any other
# command, a shell script above all, fails the configure unless the test is
# marked UNIX_ONLY; such a test exists only where SIDEBIN_UNIX_TESTS holds.
# WINE_SESSION: the test runs Windows programs, and under Wine it joins the
# session the fixture wine_session keeps up (elsewhere the mark does nothing).
# ENVIRONMENT and PROPERTIES are set on the test as they are given.
# A test registered with add_test alone fails the configure too (checked at
# the end of the top folder, below).
function(sidebin_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 A "UNIX_ONLY;WINE_SESSION" "NAME"
        "COMMAND;ENVIRONMENT;PROPERTIES")
    if(NOT A_NAME OR NOT A_COMMAND OR A_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "sidebin_add_test ${A_NAME}: needs NAME and COMMAND; "
            "not understood: ${A_UNPARSED_ARGUMENTS}")
    endif()
    list(GET A_COMMAND 0 program)
    set(refusal)
    if(TARGET "${program}")
        get_target_property(type "${program}" TYPE)
        get_target_property(imported "${program}" IMPORTED)
        if(NOT type STREQUAL "EXECUTABLE" OR imported)
            set(refusal "the target ${program} is not a program this build makes")
        endif()
    elseif(NOT "${program}" STREQUAL "${CMAKE_COMMAND}")
        set(refusal "${program} is neither a program this build makes nor CMake")
    endif()
    if(refusal AND NOT A_UNIX_ONLY)
        message(FATAL_ERROR "test ${A_NAME}: ${refusal}, so it cannot start on a Windows "
            "host. Make it such a program, or mark the test UNIX_ONLY (it then exists "
            "only on a Unix host, and in the Windows build only under Wine).")
    endif()
    # Known as registered here even where it is left out, so that the
    # check of bare add_test calls knows every name.
    set_property(GLOBAL APPEND PROPERTY SIDEBIN_REGISTERED_TESTS ${A_NAME})
    if(A_UNIX_ONLY AND NOT SIDEBIN_UNIX_TESTS)
        return()
    endif()
    add_test(NAME ${A_NAME} COMMAND ${A_COMMAND})
    if(A_ENVIRONMENT)
        set_tests_properties(${A_NAME} PROPERTIES ENVIRONMENT "${A_ENVIRONMENT}")
    endif()
    if(A_PROPERTIES)
        set_tests_properties(${A_NAME} PROPERTIES ${A_PROPERTIES})
    endif()
    if(A_WINE_SESSION AND SIDEBIN_UNDER_WINE)
        set_tests_properties(${A_NAME} PROPERTIES FIXTURES_REQUIRED wine_session)
    endif()
endfunction()

# At the end of the top folder: every test of every folder came through
# sidebin_add_test, so none escaped its check.
function(_sidebin_check_tests_registered)
    get_property(registered GLOBAL PROPERTY SIDEBIN_REGISTERED_TESTS)
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
        foreach(test IN LISTS tests)
            if(NOT test IN_LIST registered)
                message(FATAL_ERROR "test ${test} (${folder}) was registered with add_test: "
                    "register it with sidebin_add_test (cmake/sidebin.cmake), which keeps "
                    "a test that cannot start on Windows out of the Windows suite.")
            endif()
        endforeach()
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${below})
    endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _sidebin_check_tests_registered)

# sidebin_test_paths(OUT NAME=folder ...): the environment entries
# SIDEBIN_PATH_NAME=folder of a test (see sidebin_test's PATHS).
function(sidebin_test_paths out)
    set(entries)
    foreach(pair ${ARGN})
        list(APPEND entries "SIDEBIN_PATH_${pair}")
    endforeach()
    set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# A GoogleTest program. WINDOWS_ONLY tests need the Win32 API (they run under
# Wine); the others run in both builds. Every test program links the test
# support (tests/support: files, temporary folders, how failures print
# texts), and in the Windows build its Win32 part too. SHARDS n registers the
# program as n tests (name_1 .. name_n), each running every n-th of its cases
# through GoogleTest's sharding, so that ctest -j runs slow end-to-end cases
# side by side; every case runs in exactly one of them.
#
# PATHS NAME=folder ... hands a Windows test the build's folders it reads, as
# the variables SIDEBIN_PATH_NAME (tests/support/win_support.h, BuildFolder);
# every Windows test gets SIDEBIN_PATH_DIST, where the programs are left. On
# Windows they are Windows paths as they stand; under Wine, cmake/wine-run
# turns them into the paths Wine gives those folders.
function(sidebin_test name)
    cmake_parse_arguments(A "WINDOWS_ONLY" "TIMEOUT;SHARDS" "SOURCES;LIBS;DEPENDS;PATHS" ${ARGN})
    if(A_WINDOWS_ONLY AND NOT WIN32)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    sidebin_options(${name})
    # sidebin_test_main: GoogleTest's main, with failures that show code page
    # 932 texts as text (tests/support/test_main.cpp).
    target_link_libraries(${name} PRIVATE ${A_LIBS} sidebin_test_main sidebin_test_support)
    if(WIN32)
        target_link_libraries(${name} PRIVATE sidebin_test_win32)
        target_link_options(${name} PRIVATE -static)
    endif()
    if(A_DEPENDS)
        add_dependencies(${name} ${A_DEPENDS})
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    set(paths)
    if(WIN32)
        sidebin_test_paths(paths DIST=${SIDEBIN_DIST} ${A_PATHS})
    endif()
    if(NOT A_SHARDS)
        sidebin_add_test(NAME ${name} WINE_SESSION COMMAND ${name}
            ENVIRONMENT ${paths} PROPERTIES TIMEOUT ${A_TIMEOUT})
        return()
    endif()
    foreach(shard RANGE 1 ${A_SHARDS})
        math(EXPR index "${shard} - 1")
        sidebin_add_test(NAME ${name}_${shard} WINE_SESSION COMMAND ${name}
            ENVIRONMENT GTEST_TOTAL_SHARDS=${A_SHARDS} GTEST_SHARD_INDEX=${index} ${paths}
            PROPERTIES TIMEOUT ${A_TIMEOUT})
    endforeach()
endfunction()

# sidebin_icon(OUTPUT file COLOR RRGGBB [SHAPE square|circle|ring|cross] [SIZE 32]): a one-image .ico made at build time by cmake/make-icon.py.
function(sidebin_icon)
    cmake_parse_arguments(A "" "OUTPUT;COLOR;SHAPE;SIZE" "" ${ARGN})
    if(NOT A_SHAPE)
        set(A_SHAPE square)
    endif()
    if(NOT A_SIZE)
        set(A_SIZE 32)
    endif()
    find_program(SIDEBIN_PYTHON NAMES python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    cmake_path(ABSOLUTE_PATH A_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    add_custom_command(OUTPUT ${A_OUTPUT}
        COMMAND ${SIDEBIN_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/make-icon.py ${A_OUTPUT}
            --color ${A_COLOR} --shape ${A_SHAPE} --size ${A_SIZE}
        DEPENDS ${CMAKE_SOURCE_DIR}/cmake/make-icon.py
        COMMENT "Making icon ${A_OUTPUT}"
        VERBATIM)
endfunction()
