# The assets that code reads directly by their byte arrays (the fonts, and
# later the icons), embedded in a binary-data target of their own. It keeps
# its own namespace: a second target in the default "BinaryData" namespace
# would define BinaryData::getNamedResource twice and break the link.
juce_add_binary_data(VelmoraAssets
    NAMESPACE VelmoraAssets
    HEADER_NAME VelmoraAssets.h
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-Regular.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-SemiBold.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-Bold.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-Italic.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexMono-Regular.ttf)
