# velmora_add_sources(<file>...): adds product sources to the shared-code
# library with the project's warning level (the JUCE modules keep their own).
function(velmora_add_sources)
    target_sources(Velmora PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Wno-unused-parameter")
endfunction()

# velmora_add_test(<name> <file>...): one GoogleTest binary that links the
# shared-code library, so the JUCE modules are not compiled again.
function(velmora_add_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE Velmora velmora_test_support GTest::gtest_main)
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:Velmora,INCLUDE_DIRECTORIES>
        ${PROJECT_SOURCE_DIR}
        ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        $<TARGET_PROPERTY:Velmora,COMPILE_DEFINITIONS>
        JUCE_MODAL_LOOPS_PERMITTED=1)
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "VELMORA_TEST=1")
endfunction()
