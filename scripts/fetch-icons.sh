#!/usr/bin/env bash
# Regenerates the line icons in resources/icons/ from the npm package
# lucide-static. JUCE 7's SVG parser does not know "currentColor", so it is
# replaced by white as the files are copied: the editor tints exact white to
# the colour it draws an icon in. The results are committed: neither the
# build nor CI runs this script.
#
# Needs npm.
set -euo pipefail
cd "$(dirname "$0")/.."

# Pinned: icons are redrawn between versions and some are renamed.
lucide_version="0.468.0"

command -v npm >/dev/null || { echo "fetch-icons: npm is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "lucide-static@$lucide_version" >/dev/null)
mkdir -p "$work/package"
tar -xzf "$work/lucide-static-$lucide_version.tgz" -C "$work/package" --strip-components=1

icons=(
  search settings save x chevron-left chevron-right chevron-down menu
  play pause skip-back skip-forward dice-5 shuffle refresh-ccw folder-open
  trash copy link-2 pencil-line info triangle-alert
)

out=resources/icons
mkdir -p "$out"
for name in "${icons[@]}"; do
  source_file="$work/package/icons/$name.svg"
  [[ -f "$source_file" ]] || { echo "fetch-icons: $name.svg is missing from the package" >&2; exit 1; }
  # Drop the licence comment line the package puts first; the licence file
  # sits beside the icons instead.
  sed -e 's/currentColor/#ffffff/g' -e '/^<!--.*-->$/d' "$source_file" > "$out/$name.svg"
  if grep -Eq 'opacity="0' "$out/$name.svg"; then
    echo "fetch-icons: $name.svg has a partly transparent element, which tinting would miss" >&2
    exit 1
  fi
done

cp "$work/package/LICENSE" "$out/LICENSE"
ls -l "$out"
