# The project's warning level, for its own sources only: the JUCE modules and
# the CLAP wrapper kit keep their own flags. Unused parameters are allowed for
# the framework's overrides. Warnings are errors by default, so that a new
# warning fails the build (CI's too) with the compiler scripts/setup.sh
# installs; a build with another compiler may turn VELMORA_WARNINGS_AS_ERRORS
# off.
option(VELMORA_WARNINGS_AS_ERRORS "Treat warnings in the project's own sources as errors" ON)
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

# The project's own tests, tools and benchmark compile in unity batches: most of
# a source's compile time goes to reading the framework's module headers, and a
# batch reads them once for several sources. Names at file scope (anonymous
# namespaces included) must therefore be unique within a target. Turn it off to
# compile each source on its own, e.g. to see which file a diagnostic comes from.
option(VELMORA_UNITY_BUILD "Compile the tests, tools and benchmark in unity batches" ON)
set(VELMORA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# velmora_unity_build(<target>): batches the target's sources when
# VELMORA_UNITY_BUILD is on.
function(velmora_unity_build target)
    if(VELMORA_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH_SIZE})
        # In a batch every source but the batch file counts as a header, so
        # GCC would take each fixture in an anonymous namespace for one that
        # a header shares between sources. The option is GCC's own: Clang has
        # no such warning and rejects the unknown name under -Werror.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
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
    velmora_unity_build(${target})
endfunction()

# velmora_forgive_x_errors(<executable>): gives a program the forgiving X error
# handler that the framework installs only in an application
# (tools/support/ForgivingXErrorHandler.cpp), so that it runs on any display,
# with or without a window manager. Every test, tool and benchmark takes it;
# the plug-ins never do: they run in a host's process.
function(velmora_forgive_x_errors target)
    target_link_libraries(${target} PRIVATE velmora_forgiving_x_error_handler)
endfunction()

# velmora_add_test(<name> <file>... [LIBRARIES <lib>...] [LABELS <label>...]
#                  [XVFB <Xvfb argument>...]): one GoogleTest binary that links
# the shared-code library, so the JUCE modules are not compiled again. Tests
# that need a display carry the label "display" and run under the Xvfb that
# scripts/test.sh starts. With XVFB the binary needs a display of its own (for
# example `-extension GLX`, a display without OpenGL, or
# `-screen 0 1280x1024x24`, a small one): it runs whole, as one CTest test, on
# a fresh virtual X server started with those arguments (scripts/with-xvfb.sh).
function(velmora_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;LABELS;XVFB")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    velmora_use_shared_code(${name})
    velmora_forgive_x_errors(${name})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} velmora_test_support GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set(_properties ENVIRONMENT "VELMORA_TEST=1")
    # Windows on one X server take keyboard focus from each other: display
    # tests on the shared server run one at a time.
    if("display" IN_LIST arg_LABELS AND NOT arg_XVFB)
        list(APPEND _properties RESOURCE_LOCK display)
    endif()
    if(arg_XVFB)
        list(APPEND arg_LABELS display)
    endif()
    if(arg_LABELS)
        list(APPEND _properties LABELS "${arg_LABELS}")
    endif()
    if(arg_XVFB)
        add_test(NAME ${name}
            COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh ${arg_XVFB} -- $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ${_properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_properties})
    endif()
endfunction()

# velmora_add_exit_test(<name> EXIT <code> [OUTPUT <regex>] COMMAND <command> <argument>...):
# a test that runs a program (a tool, the benchmark) and passes when it ends
# with that exit code and prints something that matches the regex.
function(velmora_add_exit_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXIT;OUTPUT" "COMMAND")
    set(_expect -DEXPECT_EXIT=${arg_EXIT})
    if(DEFINED arg_OUTPUT)
        list(APPEND _expect "-DEXPECT_OUTPUT=${arg_OUTPUT}")
    endif()
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} ${_expect} -P ${PROJECT_SOURCE_DIR}/cmake/ExpectExit.cmake -- ${arg_COMMAND})
endfunction()

# velmora_add_tool(<name> <file>...): a console program in tools/ that links
# the shared-code library.
function(velmora_add_tool name)
    add_executable(${name} ${ARGN})
    velmora_use_shared_code(${name})
    velmora_forgive_x_errors(${name})
endfunction()
