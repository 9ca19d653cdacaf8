# The files the program reaches by resource name through
# BinaryData::getNamedResource: the factory presets with their manifest, the
# learning catalogue, the preset preview images and the brand mark. The name
# of each is its file name with every '.' replaced by '_'.
#
# This target keeps the framework's default "BinaryData" namespace; the
# directly used assets live in VelmoraAssets under a namespace of their own,
# so the two lookups never collide at link time.
file(GLOB _velmora_named_resources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/resources/presets/*.xml
    ${PROJECT_SOURCE_DIR}/resources/previews/*_preview.png
    ${PROJECT_SOURCE_DIR}/resources/learning/learning.xml
    ${PROJECT_SOURCE_DIR}/resources/brand/icon.svg)
list(SORT _velmora_named_resources)

velmora_add_binary_data(VelmoraNamedResources
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES ${_velmora_named_resources})
