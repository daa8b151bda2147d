# Long tests first. CTest starts the tests of highest COST first; a fresh
# build has no timings of its own yet, so `ctest -j2` would start the long
# ones wherever they fall and end with one of them running alone. Their
# times from an earlier full run (tests/EkTestCosts.txt, written by
# scripts/test-costs.sh) become their COST until CTest has measured them.
# This file is read when CMake configures and again by CTest, for the cases
# a test program lists when it is discovered.
set(EK_TEST_COSTS_FILE ${CMAKE_CURRENT_LIST_DIR}/../tests/EkTestCosts.txt)

# ek_set_test_costs(<test>...): the COST of each of these tests the file lists.
function(ek_set_test_costs)
    file(STRINGS ${EK_TEST_COSTS_FILE} lines REGEX "^[0-9.]+ ")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^([0-9.]+) (.+)$" matched "${line}")
        # Not IN_LIST: CTest reads its files under policies older than it.
        list(FIND ARGN "${CMAKE_MATCH_2}" found)
        if(found GREATER -1)
            set_tests_properties(${CMAKE_MATCH_2} PROPERTIES COST ${CMAKE_MATCH_1})
        endif()
    endforeach()
endfunction()

# ek_apply_test_costs(): for the tests add_test made in the current folder;
# call it once the folder's tests are added.
function(ek_apply_test_costs)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${EK_TEST_COSTS_FILE})
    get_directory_property(tests TESTS)
    if(tests)
        ek_set_test_costs(${tests})
    endif()
endfunction()
