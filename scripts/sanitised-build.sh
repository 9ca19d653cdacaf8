# Sourced by the sanitiser scripts (asan.sh, tsan.sh, rtsan.sh).

# velmora_configure_sanitised BUILD_DIR FLAGS [cmake arguments...]: configures
# a RelWithDebInfo build of the repository in BUILD_DIR with FLAGS (the
# sanitiser's options) on every compile and every link, and the further cmake
# arguments given.
velmora_configure_sanitised() {
  local build_dir="$1" flags="$2"
  shift 2
  cmake -S . -B "$build_dir" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
      -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
      "$@"
}
