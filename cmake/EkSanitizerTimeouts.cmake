# ek_sanitizer_timeout(<seconds> <test>...)
# In a -DEK_SANITIZE build the named CTest tests may run for <seconds>
# instead of the usual limit: the sanitizers slow media work several times
# over, and these tests encode or decode far more than the others. Plain
# builds keep the usual limit. Set once the suites are listed, like the
# labels ek_test sets.
function(ek_sanitizer_timeout seconds)
    if(NOT EK_SANITIZE)
        return()
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/ek_sanitizer_timeout_${seconds}.cmake)
    list(JOIN ARGN "\" \"" cases)
    file(WRITE ${script} "set_tests_properties(\"${cases}\" PROPERTIES TIMEOUT ${seconds})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
