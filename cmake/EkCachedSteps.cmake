# The trainings are deterministic build steps that take minutes. They run
# through tools/build/ek_cached_step.py, which keeps their outputs in a cache
# outside the build tree (EK_STEP_CACHE_DIR, or ~/.cache/reelwright/build-steps)
# and restores them when the same step runs again on the same inputs, as the
# compiler cache does for compiles: a fresh clone of a commit built before
# trains nothing. -DEK_STEP_CACHE=OFF runs every step.
option(EK_STEP_CACHE "Restore the outputs of the build-time trainings from a cache" ON)

# ek_cached_step_command(<variable> NAME <name> OUTPUTS <path>... INPUTS <folder>...
#                        COMMAND <word>...): the words of a custom command's
# COMMAND that runs <word>... through the cache. OUTPUTS are every file and
# folder the command makes (the one the build checks last); INPUTS are the
# folders whose files the command runs or reads.
function(ek_cached_step_command variable)
    cmake_parse_arguments(PARSE_ARGV 1 step "" "NAME" "OUTPUTS;INPUTS;COMMAND")
    if(NOT EK_STEP_CACHE)
        set(${variable} ${step_COMMAND} PARENT_SCOPE)
        return()
    endif()
    set(words ${EK_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/build/ek_cached_step.py --name ${step_NAME}
        --source-root ${PROJECT_SOURCE_DIR} --build-root ${PROJECT_BINARY_DIR})
    foreach(output IN LISTS step_OUTPUTS)
        list(APPEND words --output ${output})
    endforeach()
    foreach(folder IN LISTS step_INPUTS)
        list(APPEND words --inputs ${folder})
    endforeach()
    set(${variable} ${words} -- ${step_COMMAND} PARENT_SCOPE)
endfunction()
