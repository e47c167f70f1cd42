#!/usr/bin/env bash
# Installs what is missing, builds, assembles out/velmaris and runs the main
# job: the IDE on the bundled example project, or, without a display, the
# headless open-and-save of that project, its render into C and the C of its
# ladder program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

velmaris_install_packages
velmaris_build build
velmaris_install_tree build

program="out/velmaris/bin/velmaris"
example="out/velmaris/Projects/Demo/Demo.hxp"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$example"
fi
"$program" --version
"$program" project-info "$example"
"$program" resave "$example"
"$program" render "$example"
exec "$program" ladder "${example%.hxp}.ldx" --project "$example"
