# ek_test_tools(<name>...): the tests find these programs on PATH; when one
# loads OpenBLAS among its libraries (as Debian's ffmpeg does, through its
# speech filter), CTest finds a launcher of it first that loads the library
# ahead of the others (tests/support/tools/ek_preloading_tool.sh.in). Only
# start-up changes: the program, its arguments and its output are its own.
function(ek_test_tools)
    set(folder ${CMAKE_BINARY_DIR}/tests/tools-on-path)
    set(template ${PROJECT_SOURCE_DIR}/tests/support/tools/ek_preloading_tool.sh.in)
    set(launchers "")
    foreach(name IN LISTS ARGN)
        find_program(EK_TOOL_PATH_${name} ${name})
        set(EK_TOOL_PATH ${EK_TOOL_PATH_${name}})
        if(NOT EK_TOOL_PATH)
            continue()
        endif()
        execute_process(COMMAND ldd ${EK_TOOL_PATH} OUTPUT_VARIABLE libraries ERROR_QUIET)
        if(NOT libraries MATCHES "libopenblas[^ \t\n]* => ([^ \t\n]+)")
            continue()
        endif()
        set(EK_TOOL_NAME ${name})
        set(EK_TOOL_BLAS ${CMAKE_MATCH_1})
        configure_file(${template} ${folder}/${name} @ONLY
                       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        list(APPEND launchers ${folder}/${name} ${EK_TOOL_PATH})
    endforeach()
    if(launchers)
        # Read by CTest before it starts any test: every test inherits it.
        set(script ${CMAKE_CURRENT_BINARY_DIR}/ek_test_tools_path.cmake)
        file(WRITE ${script} "set(ENV{PATH} \"${folder}:\$ENV{PATH}\")\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
        add_test(NAME EkTestToolLaunchers
            COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/tools/ek_preloading_tool_test.sh
                ${launchers})
    endif()
endfunction()
