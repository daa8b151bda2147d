# ek_add_test_suites(<target> [SERIAL <GoogleTest filter>])
# Registers each GoogleTest suite of <target> as one CTest test, run in a
# process of its own with all its cases, and sets <target>_TESTS (for CTest
# files included after this one) to their names. Not a test per case: each
# test process costs 0.05 to 0.25 s of CPU time to start (loading Qt,
# FFmpeg and their libraries, making the application, the fonts and the
# OpenGL display) before any case runs, and with about five thousand cases
# on two cores that was over a quarter of the tests' CPU time. Cases
# matching SERIAL run alone (RUN_SERIAL). The suites are listed when the
# target is linked.
set(EK_LIST_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EkListTestSuites.cmake)

function(ek_add_test_suites target)
    cmake_parse_arguments(ARG "" "SERIAL" "" ${ARGN})
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}>
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D TARGET=${target}
            -D OUTPUT=${suites_file} -D SERIAL=${ARG_SERIAL}
            -P ${EK_LIST_TEST_SUITES_SCRIPT}
        BYPRODUCTS ${suites_file}
        VERBATIM)
    # Before the first build the suites are unknown: one test says so.
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include_suites.cmake)
    file(WRITE ${include_file}
        "if(EXISTS \"${suites_file}\")\n"
        "    include(\"${suites_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
