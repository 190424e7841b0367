# The guard of the build rules on tests (sidebin_add_test, cmake/sidebin.cmake),
# shown on a small project (project/) configured once for each way of
# registering a test, with the generator and compiler of this build: a shell
# script unmarked, registered with add_test alone, or run through a program
# this build did not make fails the configure with a message that says what
# to do; a script marked UNIX_ONLY exists only on a Unix host; a program made
# here and CMake itself run everywhere, a Windows program under Wine through
# cmake/wine-run in the Wine session, and on Windows as it is.
#
#   cmake -DPROJECT=DIR -DWORK=DIR -DGENERATOR=NAME [-DMAKE_PROGRAM=FILE]
#         [-DTOOLCHAIN=FILE] [-DC_COMPILER=FILE] -DWINDOWS_BUILD=ON|OFF
#         -P guard_test.cmake
cmake_minimum_required(VERSION 3.25)

# The host decides, not the build: a Unix host runs the scripts, and a
# Windows build there runs its programs under Wine.
set(unix_tests ${CMAKE_HOST_UNIX})
if(WINDOWS_BUILD AND CMAKE_HOST_UNIX)
    set(under_wine TRUE)
else()
    set(under_wine FALSE)
endif()

set(failures)
macro(fail what)
    message("FAIL: ${what}")
    list(APPEND failures "${what}")
endmacro()

# configure(CASE): the small project configured with -DCASE=CASE in
# WORK/CASE; sets status and output (standard output and error as one).
macro(configure case)
    set(build ${WORK}/${case})
    file(REMOVE_RECURSE ${build})
    set(args -S ${PROJECT} -B ${build} -G ${GENERATOR} -DCASE=${case}
        -DSIDEBIN_DIST=${WORK}/dist)
    if(MAKE_PROGRAM)
        list(APPEND args -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
    endif()
    if(TOOLCHAIN)
        list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
    elseif(C_COMPILER)
        list(APPEND args -DCMAKE_C_COMPILER=${C_COMPILER})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} ${args}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # CMake wraps its messages: one line, for the search.
    string(REGEX REPLACE "[ \t\r\n]+" " " output_line "${output}")
endmacro()

# listed(CASE): the tests ctest lists in WORK/CASE, as the lists names,
# command_of_NAME and properties_of_NAME (NAME=VALUE entries).
macro(listed case)
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1
        WORKING_DIRECTORY ${WORK}/${case} RESULT_VARIABLE listed_status OUTPUT_VARIABLE json
        ERROR_VARIABLE listed_error)
    set(names)
    if(NOT listed_status EQUAL 0)
        fail("${case}: ctest --show-only failed: ${listed_error}")
    else()
        string(JSON count LENGTH "${json}" tests)
        if(count GREATER 0)
            math(EXPR last "${count} - 1")
            foreach(i RANGE ${last})
                string(JSON name GET "${json}" tests ${i} name)
                list(APPEND names ${name})
                set(command_of_${name})
                string(JSON words ERROR_VARIABLE none LENGTH "${json}" tests ${i} command)
                if(NOT none AND words GREATER 0)
                    math(EXPR w_last "${words} - 1")
                    foreach(w RANGE ${w_last})
                        string(JSON word GET "${json}" tests ${i} command ${w})
                        list(APPEND command_of_${name} "${word}")
                    endforeach()
                endif()
                set(properties_of_${name})
                string(JSON props LENGTH "${json}" tests ${i} properties)
                if(props GREATER 0)
                    math(EXPR p_last "${props} - 1")
                    foreach(p RANGE ${p_last})
                        string(JSON property GET "${json}" tests ${i} properties ${p} name)
                        string(JSON value GET "${json}" tests ${i} properties ${p} value)
                        list(APPEND properties_of_${name} "${property}=${value}")
                    endforeach()
                endif()
            endforeach()
        endif()
    endif()
endmacro()

# joins_session(NAME OUT): whether the listed test NAME requires the fixture
# wine_session (ctest shows the fixtures as a JSON list).
macro(joins_session name out)
    if(properties_of_${name} MATCHES "(^|;)FIXTURES_REQUIRED=[^;]*\"wine_session\"")
        set(${out} TRUE)
    else()
        set(${out} FALSE)
    endif()
endmacro()

# expect_refused(CASE TEXT...): the configure fails and says each TEXT.
macro(expect_refused case)
    configure(${case})
    if(status EQUAL 0)
        fail("${case}: the configure passed")
    else()
        foreach(text ${ARGN})
            string(FIND "${output_line}" "${text}" at)
            if(at LESS 0)
                fail("${case}: the configure did not say '${text}':\n${output}")
            endif()
        endforeach()
    endif()
endmacro()

# expect_accepted(CASE): the configure passes and the project builds (ctest
# shows a program's command once the program is there); the tests are then
# listed.
macro(expect_accepted case)
    configure(${case})
    set(names)
    if(NOT status EQUAL 0)
        fail("${case}: the configure failed:\n${output}")
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${case}
            RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT built EQUAL 0)
            fail("${case}: the build failed:\n${output}")
        endif()
        listed(${case})
    endif()
endmacro()

# The refusals. A shell script unmarked: the message names the test and the mark.
expect_refused(unmarked_script "test a_script:" "cannot start on a Windows host" "UNIX_ONLY")
# add_test alone would pass by the guard: caught at the end of the configure.
expect_refused(bare_add_test "test a_script" "registered with add_test" "sidebin_add_test")
# A program this build did not make may be a Unix one.
expect_refused(imported_program "test a_script:" "a_shell is not a program this build makes")

# The script marked UNIX_ONLY: there on a Unix host, with its command as it
# stands (no emulator: it is not a Windows program) and its properties, and
# in the Wine session under Wine; on a Windows host no trace of it.
expect_accepted(marked_script)
if(unix_tests)
    if(NOT names STREQUAL "a_script")
        fail("marked_script: on a Unix host ctest lists '${names}', not a_script")
    else()
        if(NOT command_of_a_script STREQUAL "${PROJECT}/a_script.sh;an-argument")
            fail("marked_script: the command is '${command_of_a_script}'")
        endif()
        if(NOT properties_of_a_script MATCHES "(^|;)TIMEOUT=7(\\.0*)?(;|$)")
            fail("marked_script: no TIMEOUT 7 in '${properties_of_a_script}'")
        endif()
        joins_session(a_script joins)
        if(under_wine AND NOT joins)
            fail("marked_script: under Wine it does not join the session")
        elseif(NOT under_wine AND joins)
            fail("marked_script: it requires the Wine session where there is none")
        endif()
    endif()
elseif(names)
    fail("marked_script: on a Windows host ctest lists '${names}'")
endif()

# CMake itself runs wherever the build was configured, with no emulator.
expect_accepted(cmake)
if(NOT names STREQUAL "with_cmake")
    fail("cmake: ctest lists '${names}', not with_cmake")
elseif(NOT command_of_with_cmake STREQUAL "${CMAKE_COMMAND};-E;true")
    fail("cmake: the command is '${command_of_with_cmake}'")
endif()

# A program made here: everywhere. Under Wine through cmake/wine-run in the
# build's own prefix and in the Wine session; elsewhere as it is, alone.
expect_accepted(program)
if(NOT names STREQUAL "a_program")
    fail("program: ctest lists '${names}', not a_program")
else()
    list(GET command_of_a_program 0 first)
    list(GET command_of_a_program -1 last)
    joins_session(a_program joins)
    if(under_wine)
        if(NOT first MATCHES "/cmake/wine-run$" OR NOT last MATCHES "/a_program\\.exe$")
            fail("program: under Wine the command is '${command_of_a_program}'")
        endif()
        if(NOT "--prefix" IN_LIST command_of_a_program)
            fail("program: wine-run is not given the build's prefix: '${command_of_a_program}'")
        endif()
        if(NOT joins)
            fail("program: under Wine it does not join the session")
        endif()
    else()
        if(NOT first MATCHES "/a_program(\\.exe)?$")
            fail("program: the command is '${command_of_a_program}', not the program alone")
        endif()
        if(joins)
            fail("program: it requires the Wine session where there is none")
        endif()
    endif()
    # (ctest shows the entries as a JSON list.)
    string(FIND "${properties_of_a_program}" "\"SIDEBIN_PATH_DIST=${WORK}/dist\"" dist)
    string(FIND "${properties_of_a_program}" "\"OTHER=1\"" other)
    if(dist LESS 0 OR other LESS 0)
        fail("program: its environment is not as given: '${properties_of_a_program}'")
    endif()
endif()

list(LENGTH failures n)
if(n GREATER 0)
    message(FATAL_ERROR "${n} failure(s)")
endif()
message("build rules: the guard refused the three unmarked cases and kept the others "
    "(Unix host: ${unix_tests}, under Wine: ${under_wine})")
