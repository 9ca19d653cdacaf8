# The DSP code is written on the GCC and Clang vector extensions
# (vector_size, __builtin_convertvector). Microsoft's cl has neither and would
# fail deep inside dsp/, so it is refused before anything is built. clang-cl
# reports the compiler id "Clang" (with the MSVC front-end variant) and passes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
    message(FATAL_ERROR
        "Velmora does not build with Microsoft's cl compiler (${CMAKE_CXX_COMPILER}): its DSP code uses "
        "the GCC and Clang vector extensions, which cl lacks.\n"
        "On Windows, build with clang-cl, the LLVM toolset of Visual Studio (the component \"C++ Clang "
        "tools for Windows\"): with a Visual Studio generator add -T ClangCL, with Ninja pass "
        "-DCMAKE_C_COMPILER=clang-cl -DCMAKE_CXX_COMPILER=clang-cl. Start from an empty build folder.")
endif()
