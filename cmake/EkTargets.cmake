# Helpers that give every library, test and benchmark the same shape.

# Test and benchmark sources parse the same GoogleTest, standard library and
# Qt headers again and again: their helper library (ek_test_main,
# ek_bench_main) compiles them once and every program reuses that. GCC takes
# a precompiled header only where the macros defined on the command line when
# it was made are defined alike, so the helper carries the definitions every
# program has (GoogleTest's, Qt Core and Gui's) and no program's own.
# -DEK_PCH=OFF parses every header in every source, as a check that each
# source includes what it uses.
option(EK_PCH "Precompile the headers that test and benchmark sources share" ON)

# ek_program_helper(<helper> <header> OPTIONS ...): the compile options of a
# helper library and of every program that links it, and the precompiled
# <header> (named from the source root, so that the generated file holds no
# absolute path and the compiler cache serves it to a clone in another folder).
function(ek_program_helper helper header)
    cmake_parse_arguments(ARG "" "" "OPTIONS" ${ARGN})
    set_target_properties(${helper} PROPERTIES EK_PROGRAM_OPTIONS "${ARG_OPTIONS}")
    target_compile_options(${helper} PRIVATE ${ARG_OPTIONS})
    if(EK_PCH)
        target_precompile_headers(${helper} PRIVATE "\"${header}\"")
    endif()
endfunction()

function(ek_program_uses_helper target helper)
    target_link_libraries(${target} PRIVATE ${helper})
    get_target_property(options ${helper} EK_PROGRAM_OPTIONS)
    target_compile_options(${target} PRIVATE ${options})
    if(EK_PCH)
        # Decided once the folder's list is read: a program that names
        # precompiled headers of its own keeps them.
        # (The arguments are expanded now, not when the call runs.)
        cmake_language(EVAL CODE
            "cmake_language(DEFER CALL ek_reuse_helper_headers [[${target}]] [[${helper}]])")
    endif()
endfunction()

function(ek_reuse_helper_headers target helper)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(NOT own)
        target_precompile_headers(${target} REUSE_FROM ${helper})
    endif()
endfunction()

# Test and benchmark programs keep line tables only (-g1: backtraces and
# gdb show functions and lines, not locals), which takes a quarter to a third off
# each of their compiles against full debug information and keeps their
# links small; a Debug build keeps full information. The editor, the tools
# and every library keep it too. Test sources compile at -Og: the code under
# test keeps the build's optimisation in its libraries, while the test
# bodies, mostly GoogleTest's expansions, compile much faster. Benchmarks
# keep the build's optimisation, as their reference code is part of what
# they measure.
set(ek_not_debug "$<NOT:$<CONFIG:Debug>>")
set(EK_TEST_COMPILE_OPTIONS $<${ek_not_debug}:-g1> $<${ek_not_debug}:-Og>)
set(EK_BENCH_COMPILE_OPTIONS $<${ek_not_debug}:-g1>)

# ek_program_paths(<program> <NAME> <path> [<NAME> <path> ...]): folders,
# tools and scripts of this build that the program reads at run time as
# EkBuildPath("NAME") (tests/support/EkBuildPaths.h). They go into one
# generated source of the program's own instead of its compile lines, which
# then hold no absolute path: a clone in another folder compiles every other
# source alike and the compiler cache serves it. Paths may be generator
# expressions such as $<TARGET_FILE:caftool>.
function(ek_program_paths target)
    get_target_property(generated ${target} EK_BUILD_PATHS_SOURCE)
    if(NOT generated)
        set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_paths.cpp)
        file(GENERATE OUTPUT ${generated} INPUT ${EK_BUILD_PATHS_TEMPLATE} TARGET ${target})
        target_sources(${target} PRIVATE ${generated})
        set_source_files_properties(${generated} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        set_target_properties(${target} PROPERTIES EK_BUILD_PATHS_SOURCE ${generated})
    endif()
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs name path)
        set_property(TARGET ${target} APPEND PROPERTY EK_BUILD_PATHS "{\"${name}\", \"${path}\"},")
    endwhile()
endfunction()
set(EK_BUILD_PATHS_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/EkBuildPaths.cpp.in)

# Test and benchmark sources, and most library sources, each parse the same
# deep tree of engine headers for a little code of their own: compiled in
# batches of EK_BATCH_SIZE sources, one translation unit per batch, a target
# parses that tree once per batch. The generated batch files name their
# sources from the source root (which is on every include path), never by an
# absolute path, so the compiler cache still serves a clone in another
# folder. -DEK_BATCHES=OFF compiles each source alone, as a check that each
# includes what it uses. A source that cannot share a translation unit (its
# own compile options, a Qt meta-object class for the target's moc) is kept
# alone, as is one marked with the source property EK_COMPILE_ALONE. A source
# that includes its class's moc output at its end (moc_<name>.cpp) brings
# that output into its batch.
option(EK_BATCHES "Compile the sources of test and benchmark programs and libraries in batches" ON)
set(EK_BATCH_SIZE 16 CACHE STRING "Sources per batch")

# ek_compile_in_batches(<target>): batches the target's sources once the
# folder's list is read, as the sources' own properties and the target's moc
# may be set after the target is made.
function(ek_compile_in_batches target)
    if(EK_BATCHES)
        # (The argument is expanded now, not when the call runs.)
        cmake_language(EVAL CODE
            "cmake_language(DEFER CALL ek_batch_sources [[${target}]])")
    endif()
endfunction()

function(ek_batch_sources target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(automoc ${target} AUTOMOC)
    set(batched)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
        string(FIND "${path}" "${PROJECT_BINARY_DIR}/" in_build)
        if(NOT path MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\./" OR in_build EQUAL 0)
            continue()
        endif()
        get_source_file_property(alone "${source}" EK_COMPILE_ALONE)
        get_source_file_property(options "${source}" COMPILE_OPTIONS)
        get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
        get_source_file_property(own_headers "${source}" SKIP_PRECOMPILE_HEADERS)
        if(alone OR options OR definitions OR own_headers)
            continue()
        endif()
        if(automoc)
            file(STRINGS "${path}" meta REGEX "Q_OBJECT|Q_GADGET|\\.moc\"")
            if(meta)
                continue()
            endif()
        endif()
        list(APPEND batched "${source}")
        set(relative_${source} "${relative}")
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
        return()
    endif()
    # Batches of about equal size, in the order the target lists its sources.
    math(EXPR batches "(${count} + ${EK_BATCH_SIZE} - 1) / ${EK_BATCH_SIZE}")
    set(index 0)
    foreach(batch RANGE 1 ${batches})
        math(EXPR end "${count} * ${batch} / ${batches}")
        set(content "// Generated: sources of ${target} compiled as one translation unit.\n")
        while(index LESS end)
            list(GET batched ${index} source)
            string(APPEND content "#include \"${relative_${source}}\"\n")
            math(EXPR index "${index} + 1")
        endwhile()
        set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch_${batch}.cpp)
        # Written only when it changes, so that a new configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
        target_sources(${target} PRIVATE ${file})
        # GCC takes an included source for a header and warns of each class
        # (a test's, say) derived from a type in the anonymous namespace; in a
        # batch that namespace is the batch's own, as it was the source's.
        set_source_files_properties(${file} PROPERTIES SKIP_AUTOGEN ON
            COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endforeach()
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

include(EkTestCosts)
include(EkTestSuites)
set(EK_TEST_COSTS_MODULE ${CMAKE_CURRENT_LIST_DIR}/EkTestCosts.cmake)

# ek_test(<name> SOURCES ... LIBS ... [LABELS ...] [SERIAL <gtest filter>] [OWN_MAIN])
# One GoogleTest executable per library, each suite registered in CTest as
# one test (EkTestSuites.cmake). Its main (tests/support/EkTestMain.cpp)
# fixes the environment. Cases matching SERIAL run alone (RUN_SERIAL), for
# those that keep every processor busy. CTest names are GoogleTest's suite
# names.
# With OWN_MAIN the sources bring their own main, for programs that must
# start as a plain process does.
function(ek_test name)
    cmake_parse_arguments(ARG "OWN_MAIN" "SERIAL" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    ek_compile_in_batches(${name})
    if(ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest)
        target_compile_options(${name} PRIVATE ${EK_TEST_COMPILE_OPTIONS})
    else()
        ek_program_uses_helper(${name} ek_test_main)
    endif()
    ek_program_paths(${name}
        EK_TEST_BINARY_DIR "${CMAKE_CURRENT_BINARY_DIR}"
        EK_TEST_DATA_DIR "${PROJECT_SOURCE_DIR}/tests/data"
        EK_TEST_PYTHON "${EK_PYTHON3}"
        EK_RUN_UNDER_XVFB "${EK_RUN_UNDER_XVFB}")
    ek_add_test_suites(${name} SERIAL "${ARG_SERIAL}")
    # Labels, costs and the sanitizer's environment (EK_TEST_ENVIRONMENT) are
    # set when CTest reads the suites, which are known once the program is
    # linked.
    set(properties_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    set(labels "")
    if(ARG_LABELS)
        set(labels "    set_tests_properties(\${ek_cases} PROPERTIES LABELS \"${ARG_LABELS}\")\n")
    endif()
    set(environment "")
    if(EK_TEST_ENVIRONMENT)
        set(environment
            "    set_tests_properties(\${ek_cases} PROPERTIES ENVIRONMENT \"${EK_TEST_ENVIRONMENT}\")\n")
    endif()
    file(WRITE ${properties_script}
        "set(ek_cases \${${name}_TESTS})\n"
        "if(ek_cases)\n"
        "${labels}"
        "${environment}"
        "    include(${EK_TEST_COSTS_MODULE})\n"
        "    ek_set_test_costs(\${ek_cases})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_script})
    # Tests the folder adds with add_test of its own get theirs at its end.
    get_directory_property(deferred EK_TEST_COSTS_DEFERRED)
    if(NOT deferred)
        set_directory_properties(PROPERTIES EK_TEST_COSTS_DEFERRED ON)
        cmake_language(DEFER CALL ek_apply_test_costs)
        cmake_language(DEFER CALL ek_apply_test_environment)
    endif()
endfunction()

# ek_apply_test_environment(): the sanitizer's environment (EK_TEST_ENVIRONMENT)
# for the tests add_test made in the current folder, as ek_test gives it to
# its cases: the programs these tests start (the editor under its scripts, the
# fuzz replays) read their sanitizer's options from it. Call it once the
# folder's tests are added.
function(ek_apply_test_environment)
    if(NOT EK_TEST_ENVIRONMENT)
        return()
    endif()
    get_directory_property(tests TESTS)
    foreach(test IN LISTS tests)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${EK_TEST_ENVIRONMENT}")
    endforeach()
endfunction()

# ek_benchmark(<name> SOURCES ... LIBS ...): built in CI, run by hand. Name
# each pair BM_<work>_Ek and BM_<work>_<Reference> to get its ratio printed;
# "--ek_<name>=value" arguments reach the program through EkBenchOption.
function(ek_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    ek_compile_in_batches(${name})
    ek_program_uses_helper(${name} ek_bench_main)
endfunction()
