# The project's warning level, for its own sources only: the JUCE modules and
# the CLAP wrapper kit keep their own flags. Unused parameters are allowed for
# the framework's overrides. scripts/test.sh (and with it CI) turns
# VELMORA_WARNINGS_AS_ERRORS on, so that a new warning fails the build.
option(VELMORA_WARNINGS_AS_ERRORS "Treat warnings in the project's own sources as errors" OFF)
set(VELMORA_WARNING_OPTIONS -Wall -Wextra -Wno-unused-parameter)
if(VELMORA_WARNINGS_AS_ERRORS)
    list(APPEND VELMORA_WARNING_OPTIONS -Werror)
endif()

# velmora_add_sources(<file>...): adds product sources to the shared-code
# library with the project's warning level (the JUCE modules keep their own).
function(velmora_add_sources)
    target_sources(Velmora PRIVATE ${ARGN})
    # The target lives in plugin/: the properties must be set in its directory scope to reach it.
    set_source_files_properties(${ARGN} TARGET_DIRECTORY Velmora PROPERTIES COMPILE_OPTIONS "${VELMORA_WARNING_OPTIONS}")
endfunction()

# velmora_use_shared_code(<target>): builds a test or tool against the
# shared-code library with its include folders and definitions.
function(velmora_use_shared_code target)
    target_link_libraries(${target} PRIVATE Velmora)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Velmora,INCLUDE_DIRECTORIES>
        ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Velmora,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE ${VELMORA_WARNING_OPTIONS})
endfunction()

# velmora_add_test(<name> <file>... [LIBRARIES <lib>...] [LABELS <label>...]):
# one GoogleTest binary that links the shared-code library, so the JUCE
# modules are not compiled again. Tests that need a display carry the label
# "display" and run under the Xvfb that scripts/test.sh starts.
function(velmora_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;LABELS")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    velmora_use_shared_code(${name})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} velmora_test_support GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set(_properties ENVIRONMENT "VELMORA_TEST=1")
    if(arg_LABELS)
        list(APPEND _properties LABELS "${arg_LABELS}")
    endif()
    # Windows on one X server take keyboard focus from each other: display
    # tests run one at a time.
    if("display" IN_LIST arg_LABELS)
        list(APPEND _properties RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_properties})
endfunction()

# velmora_add_tool(<name> <file>...): a console program in tools/ that links
# the shared-code library.
function(velmora_add_tool name)
    add_executable(${name} ${ARGN})
    velmora_use_shared_code(${name})
endfunction()
