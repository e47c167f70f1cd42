#!/usr/bin/python3
"""Drives the real program through the accessibility bus, as a user would:
create a project with the welcome dialog and the new-project wizard, add a
virtual tag with the tag editor, save, quit, start again, reopen the project from the welcome dialog's recent list,
and check the saved project file.

Usage (under an X server and a session bus):
    new_project_e2e.py <installed program> <folder for the project>
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 60.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes under us while windows come and go
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(node, role=None, name=None, prefix=None, depth=0):
    """The first node below node (depth first) with that role and name."""
    if node is None or depth > 40:
        return None
    try:
        node_role, node_name = node.getRoleName(), node.name or ""
    except Exception:
        return None
    if (role is None or node_role == role) and (name is None or node_name == name) and (
            prefix is None or node_name.startswith(prefix)) and depth > 0:
        return node
    for child in node:
        hit = find(child, role, name, prefix, depth + 1)
        if hit is not None:
            return hit
    return None


def click(node, what):
    if node is None:
        fail("no " + what)
    action = node.queryAction()
    index = 0
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "toggle"):
            index = i
            break
    try:
        action.doAction(index)
    except GLib.GError:
        # A command that opens a modal dialog answers only when the dialog
        # closes: the caller waits for the dialog instead.
        pass


def type_into(node, text, what):
    if node is None:
        fail("no " + what)
    node.queryEditableText().setTextContents(text)


def start(program):
    # The accessibility bus must be up before the program starts, or the
    # program never joins it: asking for the desktop starts the bus.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program], env=env)
    app = wait_for("the program on the accessibility bus", lambda: application(proc.pid))
    return proc, app


def menu_command(app, caption):
    main = wait_for("the main window", lambda: find(app, role="frame"))
    click(wait_for("menu entry " + caption, lambda: find(main, role="menu item", name=caption)), caption)


def quit_program(proc, app):
    menu_command(app, "Exit")
    try:
        proc.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the program did not end after Exit")
    if proc.returncode != 0:
        fail("the program ended with status %d" % proc.returncode)


def workspace_lists(app, name):
    return wait_for("\"%s\" in the workspace" % name, lambda: find(app, name=name, role="tree item")
                    or find(app, name=name, role="table cell"))


def create_project(program, folder):
    proc, app = start(program)
    welcome = wait_for("the welcome dialog", lambda: find(app, role="dialog", prefix="Welcome to"))
    click(find(welcome, name="New Project"), "the welcome dialog's New Project")
    wizard = wait_for("the new-project wizard", lambda: find(app, role="dialog", name="New Project"))
    type_into(find(wizard, name="Project name"), "Conveyor", "the project name field")
    type_into(find(wizard, name="Location"), folder, "the location field")
    click(wait_for("an enabled OK", lambda: find(wizard, role="push button", name="OK")), "the wizard's OK")
    workspace_lists(app, "Conveyor.hwd")
    menu_command(app, "New Virtual Tag")
    editor = wait_for("the tag editor", lambda: find(app, role="dialog", name="Edit variable"))
    type_into(find(editor, name="Name"), "BeltSpeed", "the tag name field")
    click(find(editor, role="push button", name="OK"), "the tag editor's OK")
    workspace_lists(app, "BeltSpeed")
    menu_command(app, "Save")
    quit_program(proc, app)


def reopen_project(program, project):
    proc, app = start(program)
    welcome = wait_for("the welcome dialog", lambda: find(app, role="dialog", prefix="Welcome to"))
    projects = wait_for("the recent list", lambda: find(welcome, role="list"))
    entry = wait_for("the project in the recent list", lambda: find(projects, name=project))
    # The list's entries select themselves by their "Toggle" action.
    click(entry, "the recent project's entry")
    click(find(welcome, name="Open Project"), "the welcome dialog's Open Project")
    workspace_lists(app, "Conveyor.ldx")
    quit_program(proc, app)


def check_project_file(project):
    with open(project, encoding="utf-8-sig") as f:
        text = f.read()
    for expected in ('<File Name="Conveyor.hwd" />', 'Name="Conveyor.ldx"', '<Driver Name="',
                     '<IO Type="Virtual" Name="BeltSpeed"'):
        if expected not in text:
            fail("the saved project lacks %s:\n%s" % (expected, text))
    if not os.path.isfile(os.path.join(os.path.dirname(project), "Conveyor.hwd")):
        fail("the frame document was not saved")


def main():
    program, folder = sys.argv[1], sys.argv[2]
    project = os.path.join(folder, "Conveyor", "Conveyor.hxp")
    create_project(program, folder)
    if not os.path.isfile(project):
        fail("no project file at " + project)
    reopen_project(program, project)
    check_project_file(project)
    print("PASS")


if __name__ == "__main__":
    main()
