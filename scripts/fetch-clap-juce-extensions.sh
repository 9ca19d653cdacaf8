#!/usr/bin/env bash
# Clones clap-juce-extensions, with the CLAP headers and clap-helpers in its
# clap-libs folder, at the pinned commits into external/clap-juce-extensions,
# where the build looks for the kit before the copy beside the checkout. The
# folder is git-ignored: the repository holds none of the kit. For machines
# that reach GitHub; CI builds with the pinned copy in ../shared/vendor/.
#
# Needs git. Run it again to replace the folder.
set -euo pipefail
cd "$(dirname "$0")/.."

# Pinned: the wrapper's parameter ids, event handling and state calls are what
# the CLAP hosting test checks. The two libraries are the kit's own submodule
# commits (clap is tag 1.2.7).
kit_commit="51a9359315298de632cf44e9d7524940868441e6"
clap_commit="29ffcc273be7c7c651f6c9953b99e69700e2387a"
helpers_commit="a61bcdf0ecc2c8db1e80bfe8bf9cb7e8d9fd2bbc"

command -v git >/dev/null || { echo "fetch-clap-juce-extensions: git is missing" >&2; exit 1; }

out=external/clap-juce-extensions
libs=clap-libs # where the kit keeps its two submodules
mkdir -p external
# Cloned beside the destination and moved into place at the end, so that a
# failed run leaves no half kit for the build to find.
work="$(mktemp -d external/.clap-juce-extensions.XXXXXX)"
trap 'rm -rf "$work"' EXIT

fetch() { # repository commit folder
  mkdir -p "$3"
  git -C "$3" init -q
  git -C "$3" fetch -q --depth 1 "https://github.com/free-audio/$1.git" "$2"
  git -C "$3" -c advice.detachedHead=false checkout -q FETCH_HEAD
}

fetch clap-juce-extensions "$kit_commit" "$work/kit"
for pair in "clap $clap_commit" "clap-helpers $helpers_commit"; do
  read -r name commit <<<"$pair"
  recorded="$(git -C "$work/kit" rev-parse "HEAD:$libs/$name")"
  if [[ "$recorded" != "$commit" ]]; then
    echo "fetch-clap-juce-extensions: the kit pins $name at $recorded, this script at $commit" >&2
    exit 1
  fi
  rmdir "$work/kit/$libs/$name" 2>/dev/null || true
  fetch "$name" "$commit" "$work/kit/$libs/$name"
done

rm -rf "$out"
mv "$work/kit" "$out"
echo "fetch-clap-juce-extensions: $out at $kit_commit (clap $clap_commit, clap-helpers $helpers_commit)"
