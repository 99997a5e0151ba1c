#!/usr/bin/env bash
# Keeps the application tier one-way. Usage: check-app-layers.sh <source root> <link graph file>
# (the file CMake writes: a library a line, followed by what it links).
# - Every link between the application's libraries goes to a lower layer (so the links form no cycle).
# - No source of a module includes a header of a module in the same or a higher layer (a module
#   includes its own headers and those below it); tests, tools beside a library and main are free.
# - No CMake file asks the linker to go over a group of libraries more than once.
set -euo pipefail
root=$1
graph=$2

# The layers, lowest first: module (the folder under app/), its library, its layer.
layers='
core           PelmoraCore           0
model          PelmoraCore           0
batch          PelmoraBatch          1
printing       PelmoraPrinting       2
engine         PelmoraEngine         3
dialogs        PelmoraDialogs        4
settingspanel  PelmoraSettingsPanel  4
batchwindows   PelmoraBatchWindows   4
thumbnails     PelmoraThumbDialogs   5
enginedialogs  PelmoraEngineDialogs  6
mainwindow     PelmoraMainWindow     7
'
declare -A moduleLayer libraryLayer libraryOf
while read -r module library layer; do
    [ -n "$module" ] || continue
    moduleLayer[$module]=$layer
    libraryLayer[$library]=$layer
    libraryOf[$module]=$library
done <<<"$layers"

# The module of a path under app/.
moduleOf() {
    case $1 in
    app/dialogs/printing/*) echo printing ;;
    app/dialogs/thumbnails/*) echo thumbnails ;;
    app/dialogs/enginedialogs/*) echo enginedialogs ;;
    app/dialogs/*) echo dialogs ;;
    app/batch/frmBatch* | app/batch/BatchWindowsInstall*) echo batchwindows ;;
    app/*/*) p=${1#app/}; echo "${p%%/*}" ;;
    *) echo "" ;;
    esac
}

failures=0
fail() {
    echo "check-app-layers: $*" >&2
    failures=$((failures + 1))
}

echo "app/ link graph (library: the application libraries it links):"
while read -r library links; do
    [ -n "$library" ] || continue
    if [ -z "${libraryLayer[$library]:-}" ]; then
        fail "$library has no layer: place it in scripts/check-app-layers.sh"
        continue
    fi
    edges=()
    for link in $links; do
        [ -n "${libraryLayer[$link]:-}" ] || continue
        edges+=("$link")
        if [ "${libraryLayer[$link]}" -ge "${libraryLayer[$library]}" ]; then
            fail "$library (layer ${libraryLayer[$library]}) links $link (layer ${libraryLayer[$link]})"
        fi
    done
    echo "  $library: ${edges[*]:-}"
done <"$graph"

cd "$root"
while IFS= read -r file; do
    module=$(moduleOf "$file")
    [ -n "$module" ] || continue
    case $file in */tests/* | */host/*) continue ;; esac
    if [ -z "${moduleLayer[$module]:-}" ]; then
        fail "$file: module $module has no layer"
        continue
    fi
    while IFS= read -r included; do
        other=$(moduleOf "$included")
        [ -n "$other" ] && [ "$other" != "$module" ] || continue
        [ "${libraryOf[$other]:-}" != "${libraryOf[$module]}" ] || continue
        if [ -z "${moduleLayer[$other]:-}" ] || [ "${moduleLayer[$other]}" -ge "${moduleLayer[$module]}" ]; then
            fail "$file ($module, layer ${moduleLayer[$module]}) includes $included ($other, layer ${moduleLayer[$other]:-?})"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(app\/[^"]*\)".*/\1/p' "$file")
done < <(find app -mindepth 2 \( -name '*.cpp' -o -name '*.h' \) | sort)

while IFS= read -r cmakeFile; do
    fail "$cmakeFile sets LINK_INTERFACE_MULTIPLICITY"
done < <(find . -name CMakeLists.txt -not -path './build*' -not -path './.git/*' -exec grep -l LINK_INTERFACE_MULTIPLICITY {} + || true)

if [ "$failures" -ne 0 ]; then
    echo "check-app-layers: $failures fault(s)" >&2
    exit 1
fi
echo "check-app-layers: the application tier is one-way"
