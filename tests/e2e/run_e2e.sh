#!/usr/bin/env bash
# Runs an end-to-end script against a private installation: the built
# program beside a copy of the installation data, the installed tree's
# toolchain links and panel kit (out/velmaris, made by velmaris_install_tree),
# a home folder of its own, a virtual X server and a session bus with the
# accessibility services.
# Usage: run_e2e.sh <program> <source dir> <script>
set -euo pipefail
program="$1"; source="$2"; script="$3"
for tool in xvfb-run dbus-run-session xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
installed="$source/out/velmaris"
for part in bin gcc lib include; do
  [[ -d "$installed/$part" ]] || { echo "SKIP: $installed/$part is missing (run velmaris_install_tree first)"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/bin" "$work/home" "$work/projects"
# The installed console tools (the image wrapper, the picture converters),
# then the data and the program of this tree over them.
cp -r "$installed/bin/." "$work/root/bin/"
cp -r "$source/data/." "$work/root/bin/"
cp "$program" "$work/root/bin/velmaris"
for part in gcc lib include; do
  ln -s "$installed/$part" "$work/root/$part"
done
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/home/run" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  /usr/bin/python3 "$script" "$work/root/bin/velmaris" "$work/projects"
