# Run by CMake in script mode after a test executable is linked: asks the
# executable for its GoogleTest cases and writes a CTest file that registers
# one CTest test per suite, run in one process of its own.
#
#   -D EXECUTABLE=<test program> -D WORKING_DIR=<its folder>
#   -D TARGET=<target name> -D OUTPUT=<CTest file to write>
#   [-D SERIAL=<GoogleTest filter of the cases that run alone>]
#
# A suite whose cases all run alone is one test with RUN_SERIAL; a suite
# with some such cases gives a second test, "<suite> (serial)". Each test
# may run for 300 s per case. The file sets <target>_TESTS to the names.
cmake_minimum_required(VERSION 3.25)

set(case_seconds 300)

# The cases the executable lists for `filter`, as "suite.case" names.
function(list_cases filter out_var)
    execute_process(
        COMMAND "${EXECUTABLE}" --gtest_list_tests "--gtest_filter=${filter}"
                --gtest_also_run_disabled_tests
        WORKING_DIRECTORY "${WORKING_DIR}"
        TIMEOUT 60
        RESULT_VARIABLE result
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
    endif()
    # Suites start at the line's start and end with '.'; their cases are
    # indented. Either may carry a "  # GetParam() = ..." comment.
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(cases "")
    set(suite "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "  #.*$" "" line "${line}")
        if(line MATCHES "^([^ ]+)\\.$")
            set(suite "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ]+)$" AND suite)
            list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out_var} "${cases}" PARENT_SCOPE)
endfunction()

function(suite_of name out_var)
    string(FIND "${name}" "." dot)
    string(SUBSTRING "${name}" 0 ${dot} suite)
    set(${out_var} "${suite}" PARENT_SCOPE)
endfunction()

list_cases("*" all_cases)
set(serial_cases "")
if(SERIAL)
    list_cases("${SERIAL}" serial_cases)
endif()

set(suites "")
foreach(name IN LISTS all_cases)
    suite_of("${name}" suite)
    if(NOT suite IN_LIST suites)
        list(APPEND suites "${suite}")
        set(parallel_${suite} "")
        set(serial_${suite} "")
    endif()
    if(name IN_LIST serial_cases)
        list(APPEND serial_${suite} "${name}")
    else()
        list(APPEND parallel_${suite} "${name}")
    endif()
endforeach()

set(content "")
set(names "")
# One test: `cases` of `suite` named `test`, with a filter of the whole
# suite when it holds all of them.
macro(add_suite_test test suite cases extra_properties)
    list(LENGTH ${cases} count)
    list(LENGTH parallel_${suite} parallel_count)
    list(LENGTH serial_${suite} serial_count)
    if(parallel_count EQUAL 0 OR serial_count EQUAL 0)
        set(filter "${suite}.*")
    else()
        list(JOIN ${cases} ":" filter)
    endif()
    math(EXPR seconds "${case_seconds} * ${count}")
    string(APPEND content
        "add_test([==[${test}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]"
        " --gtest_also_run_disabled_tests)\n"
        "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
        " TIMEOUT ${seconds}${extra_properties})\n")
    list(APPEND names "${test}")
endmacro()

foreach(suite IN LISTS suites)
    if(parallel_${suite})
        add_suite_test("${suite}" "${suite}" parallel_${suite} "")
    endif()
    if(serial_${suite})
        set(test "${suite}")
        if(parallel_${suite})
            set(test "${suite} (serial)")
        endif()
        add_suite_test("${test}" "${suite}" serial_${suite} " RUN_SERIAL TRUE")
    endif()
endforeach()

list(JOIN names "]==] [==[" quoted)
string(APPEND content "set(${TARGET}_TESTS [==[${quoted}]==])\n")
file(WRITE "${OUTPUT}" "${content}")
