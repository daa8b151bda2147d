# Shader collections: our GLSL 450 stage sources, packed at build time into
# the ".xsc" files the engine loads from ":/shaders/".

find_program(EK_GLSLANG glslangValidator REQUIRED)
find_program(EK_SPIRV_CROSS spirv-cross REQUIRED)
set(EK_PACK_SHADERS ${CMAKE_CURRENT_LIST_DIR}/../tools/build/ek_pack_shaders.py)
set(EK_PACK_SHADER_TREE ${CMAKE_CURRENT_LIST_DIR}/../tools/build/ek_pack_resources.py)

# ek_pack_shaders(<target> <source>...): packs each stage source (<Name>.vert,
# <Name>.frag or <Name>.comp; tools/build/ek_pack_shaders.py gives the rules
# for sources and the file format) into <Name>.<stage>.xsc in the build tree
# and links <target> with a resource tree that serves them as
# ":/shaders/<Name>.<stage>.xsc". The tree sits in its own static library
# `<target>_shaders`, linked whole wherever <target> is linked, whose start-up
# code registers it before main. A target may be given several folders in
# calls of their own; the second call's tree is `<target>_shaders2`, and so on.
function(ek_pack_shaders target)
    get_property(calls TARGET ${target} PROPERTY EK_SHADER_TREE_CALLS)
    if(NOT calls)
        set(calls 0)
    endif()
    math(EXPR calls "${calls} + 1")
    set_property(TARGET ${target} PROPERTY EK_SHADER_TREE_CALLS ${calls})
    string(MAKE_C_IDENTIFIER ${target} id)
    set(library ${target}_shaders)
    if(calls GREATER 1)
        string(APPEND id ${calls})
        string(APPEND library ${calls})
    endif()
    set(root ${CMAKE_CURRENT_BINARY_DIR}/${library})
    set(packed)
    foreach(source ${ARGN})
        get_filename_component(path ${source} ABSOLUTE)
        get_filename_component(name ${source} NAME)
        # Text the stages include from their folder.
        get_filename_component(folder ${path} DIRECTORY)
        file(GLOB included CONFIGURE_DEPENDS ${folder}/*.glsl)
        set(output ${root}/shaders/${name}.xsc)
        add_custom_command(OUTPUT ${output}
            COMMAND Python3::Interpreter ${EK_PACK_SHADERS} --glslang ${EK_GLSLANG}
                    --spirv-cross ${EK_SPIRV_CROSS} ${path} ${output}
            DEPENDS ${EK_PACK_SHADERS} ${path} ${included}
            COMMENT "Packing shader ${name}"
            VERBATIM)
        list(APPEND packed ${output})
    endforeach()

    # The tree holds whatever the folder holds: drop collections whose source
    # is gone.
    file(GLOB stale ${root}/shaders/*.xsc)
    if(stale AND packed)
        list(REMOVE_ITEM stale ${packed})
    endif()
    if(stale)
        file(REMOVE ${stale})
    endif()

    set(bundle shaders_${id})
    set(tree ${CMAKE_CURRENT_BINARY_DIR}/EkResourceTree_${bundle}.cpp)
    add_custom_command(OUTPUT ${tree}
        COMMAND Python3::Interpreter ${EK_PACK_SHADER_TREE} bundle --name ${bundle}
                --root ${root} --output ${tree} --no-compress
        DEPENDS ${EK_PACK_SHADER_TREE} ${packed}
        COMMENT "Packing the shader tree of ${target}"
        VERBATIM)
    set(registration ${CMAKE_CURRENT_BINARY_DIR}/EkRegisterShaders_${id}.cpp)
    add_custom_command(OUTPUT ${registration}
        COMMAND Python3::Interpreter ${EK_PACK_SHADER_TREE} index
                --function EkRegisterShaders_${id} --priority 202 --output ${registration} ${bundle}
        DEPENDS ${EK_PACK_SHADER_TREE}
        COMMENT "Writing the shader tree registration of ${target}"
        VERBATIM)
    add_library(${library} STATIC ${tree} ${registration})
    target_link_libraries(${library} PUBLIC ek_io)
    # Nothing calls into the tree: only a whole-archive link keeps its
    # start-up registration.
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
