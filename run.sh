#!/usr/bin/env bash
# Installs what is missing, builds, assembles out/velmaris and runs the main
# job: the IDE on the bundled example project, or, without a display, the
# headless open-and-save of the example projects, their render into C, the C
# of their ladder programs, and the build of the Bottling example with make
# and the installation's cross compiler, as the IDE's Build command runs it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

velmaris_install_packages
velmaris_build build
velmaris_install_tree build

root="$(pwd)/out/velmaris"
program="$root/bin/velmaris"
example="$root/Projects/Demo/Demo.hxp"
bottling="$root/Projects/Bottling/Bottling.hxp"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$example"
fi

# Writes the C of a project's ladder programs into its folder, as the build
# driver does before make: ladder_<id>.c for every program of the project
# file (id: the file name in lower case, "." and "-" as "_") and ladder.c,
# whose ladder_main runs them in order.
write_ladder_sources() {
  local project="$1" folder name id ids=()
  folder="$(dirname "$project")"
  while IFS= read -r name; do
    id="$(basename "${name//\\//}")"
    id="${id//[.-]/_}"
    id="${id,,}"
    { printf '#include "velmaris.h"\n\n'; "$program" ladder "$folder/$name" --project "$project"; } >"$folder/ladder_$id.c"
    ids+=("$id")
  done < <(sed -n 's/.*<Logic [^>]*Name="\([^"]*\)".*/\1/p' "$project")
  {
    printf '#include "velmaris.h"\n\n'
    for id in "${ids[@]}"; do printf 'extern int ladder_%s(int);\n' "$id"; done
    printf '\n\nBYTE ladder_main(BYTE en)\n{\n'
    for id in "${ids[@]}"; do printf '  ladder_%s(en);\n' "$id"; done
    printf '  return 1;\n}\n'
  } >"$folder/ladder.c"
}

"$program" --version
"$program" project-info "$example"
"$program" resave "$example"
"$program" render "$example"
"$program" ladder "${example%.hxp}.ldx" --project "$example"

"$program" project-info "$bottling"
"$program" resave "$bottling"
"$program" render "$bottling"
write_ladder_sources "$bottling"
# make in the project folder with the installation's tools and cross
# compiler first on PATH; its success line ends the run.
cd "$(dirname "$bottling")"
PATH="$root/bin:$root/gcc/bin:$PATH" exec make
