# The CLAP plug-in is built through clap-juce-extensions (with its CLAP headers
# and clap-helpers). Like JUCE, the kit stays outside the repository, and its
# folder is only read: all it builds lands in the build folder, so a shared,
# read-only copy serves every checkout.

set(VELMORA_CLAP_JUCE_EXTENSIONS_DIR "" CACHE PATH
    "clap-juce-extensions checkout to build the CLAP plug-in with (default: the environment variable of the same name, then external/, then ../shared/vendor/)")

# velmora_find_clap_juce_extensions(<out-var>): sets <out-var> to the kit's
# folder (symbolic links resolved), or to an empty string when there is none.
# Looks, in this order, at
#   1. VELMORA_CLAP_JUCE_EXTENSIONS_DIR, as a CMake variable or else in the
#      environment;
#   2. external/clap-juce-extensions, filled by scripts/fetch-clap-juce-extensions.sh;
#   3. ../shared/vendor/clap-juce-extensions beside the checkout (the pinned copy on CI).
# A folder named in 1. that holds no kit is an error, not a reason to look further.
function(velmora_find_clap_juce_extensions out)
    # The environment is read when the cache names no kit and is then kept in
    # the cache, as CMake keeps CC and CXX: the build's own re-runs of the
    # configure step may not see the variable.
    if("${VELMORA_CLAP_JUCE_EXTENSIONS_DIR}" STREQUAL "" AND NOT "$ENV{VELMORA_CLAP_JUCE_EXTENSIONS_DIR}" STREQUAL "")
        set_property(CACHE VELMORA_CLAP_JUCE_EXTENSIONS_DIR PROPERTY VALUE "$ENV{VELMORA_CLAP_JUCE_EXTENSIONS_DIR}")
        message(STATUS "Velmora: VELMORA_CLAP_JUCE_EXTENSIONS_DIR taken from the environment into the cache")
    endif()
    set(_named "${VELMORA_CLAP_JUCE_EXTENSIONS_DIR}")

    set(_found "")
    if(NOT _named STREQUAL "")
        if(NOT EXISTS "${_named}/CMakeLists.txt")
            message(FATAL_ERROR "VELMORA_CLAP_JUCE_EXTENSIONS_DIR names '${_named}', which holds no clap-juce-extensions checkout: point it at one, or empty it to search external/ and ../shared/vendor/")
        endif()
        set(_found "${_named}")
    else()
        foreach(_candidate
                "${PROJECT_SOURCE_DIR}/external/clap-juce-extensions"
                "${PROJECT_SOURCE_DIR}/../shared/vendor/clap-juce-extensions")
            if(EXISTS "${_candidate}/CMakeLists.txt")
                set(_found "${_candidate}")
                break()
            endif()
        endforeach()
    endif()

    # One spelling of the kit's path for every checkout that uses it keeps the
    # compiler cache shared between them.
    if(NOT _found STREQUAL "")
        file(REAL_PATH "${_found}" _found)
    endif()
    set(${out} "${_found}" PARENT_SCOPE)
endfunction()

# velmora_add_clap_juce_extensions(<kit-folder>): configures the kit into the
# build folder and checks that it gives the plug-in function. Any failure
# stops the configure step: a kit that is there but broken must not quietly
# turn into a build without CLAP.
function(velmora_add_clap_juce_extensions kit)
    add_subdirectory("${kit}" "${CMAKE_BINARY_DIR}/clap-juce-extensions" EXCLUDE_FROM_ALL)
    if(NOT COMMAND clap_juce_extensions_plugin OR NOT TARGET clap)
        message(FATAL_ERROR "'${kit}' did not configure as clap-juce-extensions (no clap_juce_extensions_plugin or clap target)")
    endif()
endfunction()

# velmora_add_clap_plugin(<shared-code-target> <arguments of the kit's
# clap_juce_extensions_plugin>...): adds <target>_CLAP. The kit links its
# extensions library into the shared code, for processors that take the kit's
# CLAP extensions; this one takes none (the program's own code never calls the
# kit), so the library moves to the CLAP client alone. The shared code, the
# tests and the tools then compile exactly as in a build without CLAP, and
# share its compiler cache.
function(velmora_add_clap_plugin target)
    clap_juce_extensions_plugin(TARGET ${target} ${ARGN})
    foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(_libraries ${target} ${_property})
        if(_libraries)
            list(REMOVE_ITEM _libraries clap_juce_extensions)
            set_property(TARGET ${target} PROPERTY ${_property} "${_libraries}")
        endif()
    endforeach()
    target_link_libraries(${target}_CLAP PRIVATE clap_juce_extensions)
endfunction()
