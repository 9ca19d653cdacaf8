# velmora_add_binary_data(<target> NAMESPACE <ns> HEADER_NAME <header> SOURCES <files...>)
#
# The framework's binary-data target, rebuilt whenever one of its files
# changes. The framework's own rule depends only on the list of file names,
# so an edited preset or icon would otherwise stay embedded as it was until
# a clean build.
function(velmora_add_binary_data target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER_NAME" "SOURCES" ${ARGN})
    juce_add_binary_data(${target} NAMESPACE ${ARG_NAMESPACE} HEADER_NAME ${ARG_HEADER_NAME} SOURCES ${ARG_SOURCES})
    # The first output of the framework's rule names the rule.
    add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
        APPEND DEPENDS ${ARG_SOURCES})
endfunction()
