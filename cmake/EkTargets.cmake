# Helpers that give every library, test and benchmark the same shape.

# ek_test(<name> SOURCES ... LIBS ... [LABELS ...] [SERIAL <gtest filter>] [OWN_MAIN])
# One GoogleTest executable per library, each case registered in CTest. Its
# main (tests/support/EkTestMain.cpp) fixes the environment. Cases matching
# SERIAL run alone (RUN_SERIAL), for those that keep every processor busy.
# CTest names are GoogleTest's own: every parameterised suite names its cases
# (a name generator), and the printed parameter stays out of the name.
# With OWN_MAIN the sources bring their own main, for programs that must
# start as a plain process does.
function(ek_test name)
    cmake_parse_arguments(ARG "OWN_MAIN" "SERIAL" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} ek_test_main)
    endif()
    target_compile_definitions(${name} PRIVATE
        EK_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
        EK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        EK_TEST_PYTHON="${EK_PYTHON3}")
    set(properties TIMEOUT 300)
    if(ARG_LABELS)
        list(JOIN ARG_LABELS "\\;" labels)
        list(APPEND properties LABELS "${labels}")
    endif()
    if(ARG_SERIAL)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_FILTER "-${ARG_SERIAL}" PROPERTIES ${properties})
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            TEST_FILTER "${ARG_SERIAL}" PROPERTIES ${properties} RUN_SERIAL TRUE)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
    endif()
endfunction()

# ek_benchmark(<name> SOURCES ... LIBS ...): built in CI, run by hand. Name
# each pair BM_<work>_Ek and BM_<work>_<Reference> to get its ratio printed;
# "--ek_<name>=value" arguments reach the program through EkBenchOption.
function(ek_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ek_bench_main)
endfunction()
