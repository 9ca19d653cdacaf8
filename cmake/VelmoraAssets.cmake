# The assets that code reads directly by their byte arrays (the fonts and
# the line icons), embedded in a binary-data target of their own. It keeps
# its own namespace: a second target in the default "BinaryData" namespace
# would define BinaryData::getNamedResource twice and break the link.

# The line icons of the icon set, in the order of their kinds. The brand mark
# is not here: it lives once, in the named resources.
set(_velmora_icon_files
    search settings save x chevron-left chevron-right chevron-down menu
    play pause skip-back skip-forward dice-5 shuffle refresh-ccw folder-open
    trash copy link-2 pencil-line info triangle-alert)
list(TRANSFORM _velmora_icon_files PREPEND ${PROJECT_SOURCE_DIR}/resources/icons/)
list(TRANSFORM _velmora_icon_files APPEND .svg)

velmora_add_binary_data(VelmoraAssets
    NAMESPACE VelmoraAssets
    HEADER_NAME VelmoraAssets.h
    SOURCES
        ${_velmora_icon_files}
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-Regular.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-SemiBold.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-Bold.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexSans-Italic.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/IBMPlexMono-Regular.ttf)
