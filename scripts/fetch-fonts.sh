#!/usr/bin/env bash
# Regenerates the embedded fonts in resources/fonts/ from IBM's npm packages.
# The packages ship WOFF and WOFF2 only, which JUCE 7 cannot load on every
# platform, so the five faces are decompressed to TrueType once and the
# results are committed: neither the build nor CI runs this script.
#
# Needs npm and woff2_decompress (Debian package "woff2").
set -euo pipefail
cd "$(dirname "$0")/.."

# Pinned: a new version changes glyph metrics and so every text width.
plex_sans_version="1.1.0"
plex_mono_version="2.5.0"

for tool in npm woff2_decompress; do
  command -v "$tool" >/dev/null || { echo "fetch-fonts: $tool is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fetch() { # package version destination
  (cd "$work" && npm pack --silent "$1@$2" >/dev/null)
  mkdir -p "$work/$3"
  tar -xzf "$work"/ibm-"${1#@ibm/}"-"$2".tgz -C "$work/$3" --strip-components=1
}

fetch @ibm/plex-sans "$plex_sans_version" sans
fetch @ibm/plex-mono "$plex_mono_version" mono

out=resources/fonts
mkdir -p "$out"
to_ttf() { # source-folder face
  cp "$work/$1/fonts/complete/woff2/$2.woff2" "$work/$2.woff2"
  woff2_decompress "$work/$2.woff2"
  mv "$work/$2.ttf" "$out/$2.ttf"
}

to_ttf sans IBMPlexSans-Regular
to_ttf sans IBMPlexSans-SemiBold
to_ttf sans IBMPlexSans-Bold
to_ttf sans IBMPlexSans-Italic
to_ttf mono IBMPlexMono-Regular

# Both packages carry the same SIL Open Font License text.
cmp -s "$work/sans/LICENSE.txt" "$work/mono/LICENSE.txt" \
  || echo "fetch-fonts: the two licence texts differ; check $out/OFL.txt" >&2
cp "$work/sans/LICENSE.txt" "$out/OFL.txt"

ls -l "$out"
