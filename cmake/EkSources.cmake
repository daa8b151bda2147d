# ek_glob_sources(<var> <sub-folder>...): the .cpp files of the given
# sub-folders of the calling folder ("." for the folder itself), globbed again
# whenever files come or go. A library folder sorted into sub-folders by
# concern lists them here, so that sub-folders holding libraries of their own
# stay out.
function(ek_glob_sources var)
    set(globs)
    foreach(folder IN LISTS ARGN)
        list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    set(${var} ${sources} PARENT_SCOPE)
endfunction()
