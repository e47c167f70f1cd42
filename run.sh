#!/usr/bin/env bash
# Installs what is missing, builds, assembles out/velmaris and runs the main
# job: the IDE on the Bottling example project, or, without a display, the
# headless open-and-save of the example projects, the render of Demo into C
# and the C of its ladder program, and the build of the Bottling example
# (ladder sources, render, make with the installation's cross compiler) as
# the IDE's Build command runs it.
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
  exec "$program" "$bottling"
fi

"$program" --version
"$program" project-info "$example"
"$program" resave "$example"
"$program" render "$example"
"$program" ladder "${example%.hxp}.ldx" --project "$example"

"$program" project-info "$bottling"
"$program" resave "$bottling"
# The build as the Run menu's Build does it: ladder sources, render, make
# with the installation's tools, the judged result and the image size report.
exec "$program" build "$bottling"
