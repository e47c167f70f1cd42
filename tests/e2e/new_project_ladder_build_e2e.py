#!/usr/bin/python3
"""Drives the real program through the accessibility bus and the real mouse
and keyboard (xdotool), as a user would: create a project with the welcome
dialog and the new-project wizard, add a virtual tag with the tag editor, draw
a push button and a label on the frame with the toolbox and the mouse, bind
both to the tag through the inspector's "Select variable" dialog, register a
Modbus TCP device with two input channels and a new connection, write a rung
in the ladder designer whose contact reads one channel and whose coil writes
the other, save, build the panel image, quit, start again, reopen the project
from the welcome dialog's recent list, and check the saved project, frame,
ladder and generated files.

Usage (under an X server and a session bus):
    new_project_ladder_build_e2e.py <installed program> <folder for the project>
With E2E_SHOT=<file.png> in the environment a failure also saves the screen.
"""
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

import pyatspi
from gi.repository import GLib

TIMEOUT = 60.0


def shot(path):
    subprocess.run("xwd -root -silent | convert xwd:- " + path, shell=True)


def fail(message):
    if os.environ.get("E2E_SHOT"):
        shot(os.environ["E2E_SHOT"])
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


# What received the keyboard focus, newest last (told by the accessibility bus).
FOCUSED = []


def note_focus(event):
    if event.detail1:
        FOCUSED.append(event.source)


def pump_events():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pump_events()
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


# The frame editor opens at 100 %: a screen pixel is 1000 document units, and
# its grid snaps to 10 pixels.
UNITS_PER_PIXEL = 1000
GRID_STEP = 10000


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def extents(node, what):
    if node is None:
        fail("no " + what)
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def mouse_drag(start, end):
    """Presses at start, moves to end in steps as a hand would, releases."""
    xdotool("mousemove", *start, "mousedown", 1)
    steps = 8
    for i in range(1, steps + 1):
        xdotool("mousemove", start[0] + (end[0] - start[0]) * i // steps,
                start[1] + (end[1] - start[1]) * i // steps)
    xdotool("mouseup", 1)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node, role):
    found = []
    for child in children(node):
        if child.getRoleName() == role:
            found.append(child)
        found += descendants(child, role)
    return found


class CanvasView:
    """Where the frame drawing area shows the frame: its viewport on the screen
    and how far each scroll bar has moved the frame. Turns screen points into
    document units once the frame's size is known."""

    def __init__(self, canvas):
        bars = wait_for("the drawing area's scroll bars", lambda: len(descendants(canvas, "scroll bar")) == 2
                        and descendants(canvas, "scroll bar"))
        horizontal, vertical = sorted(bars, key=lambda bar: -extents(bar, "a scroll bar")[2])
        hx, hy, _, _ = extents(horizontal, "the horizontal scroll bar")
        vx, vy, _, _ = extents(vertical, "the vertical scroll bar")
        # The viewport lies left of the vertical bar and above the horizontal one.
        self.left, self.top = hx, vy
        self.width, self.height = vx - hx, hy - vy
        self.scrolled = (int(horizontal.queryValue().currentValue), int(vertical.queryValue().currentValue))

    def centre(self):
        return self.left + self.width // 2, self.top + self.height // 2

    def document(self, point, frame_size):
        """The document point under a screen point: a frame that fits the
        viewport is shown in its middle, a larger one as far as scrolled."""
        def offset(extent, client, scrolled):
            return (client - extent) // 2 if extent <= client else -scrolled
        dx = offset(frame_size[0] // UNITS_PER_PIXEL, self.width, self.scrolled[0])
        dy = offset(frame_size[1] // UNITS_PER_PIXEL, self.height, self.scrolled[1])
        return ((point[0] - self.left - dx) * UNITS_PER_PIXEL, (point[1] - self.top - dy) * UNITS_PER_PIXEL)


# The controls drawn on the frame: the toolbox tool, the class the frame file
# stores it as, and the drag from the drawing area's middle in screen pixels
# (the middle always shows the frame, whatever its size).
CONTROLS = (
    ("TextPushButton", "THMITextPushButton", (-150, -80), (-30, -30)),
    ("Label", "THMILabelWidget", (30, 30), (150, 70)),
)


def property_row(inspector, name):
    """The cells of a property's row (its name, then its value); each reads
    "<name>: <value>"."""
    cells = [c for c in children(inspector) if (c.name or "").startswith(name + ": ")]
    return cells if len(cells) == 2 else None


def inside(node, area):
    x, y, w, h = extents(node, "a row")
    ax, ay, aw, ah = area
    return w > 0 and h > 0 and x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


def show_row(inspector, name):
    """Wheels the property list until the row is in sight; its cells."""
    x, y, w, h = extents(inspector, "the inspector's property list")
    header = [c for c in children(inspector) if c.getRoleName() == "table column header"]
    top = extents(header[0], "the property list's header")[3] if header else 0
    area = (x, y + top, w, h - top)
    for _ in range(100):
        row = wait_for("the property " + name, lambda: property_row(inspector, name))
        if inside(row[0], area):
            return row
        xdotool("mousemove", x + w // 2, y + h // 2, "click", 5 if extents(row[0], "a row")[1] > y else 4)
    fail("the property %s never came into sight" % name)


def mouse_click(node, what, clicks=1):
    x, y, w, h = extents(node, what)
    xdotool("mousemove", x + w // 2, y + h // 2, "click", "--repeat", clicks, 1)


def text_of(node):
    return node.queryText().getText(0, -1)


def shown(node):
    return node is not None and node.getState().contains(pyatspi.STATE_SHOWING)


def dialog_gone(app, what, role="dialog", name=None, prefix=None):
    wait_for(what + " to close", lambda: not shown(find(app, role=role, name=name, prefix=prefix)))


def first_row_is(table, name):
    cells = table.queryTable()
    return cells.nRows > 0 and cells.getAccessibleAt(0, 0).name == name and cells.isRowSelected(0)


def choose_variable(app, name):
    """In the open "Select variable" dialog: filters the tags by the name,
    which selects the first row, and takes it with OK."""
    dialog = wait_for("the \"Select variable\" dialog",
                      lambda: find(app, role="dialog", prefix="Select variable"))
    type_into(wait_for("the variable filter", lambda: find(dialog, name="Filter")), name, "the variable filter")
    table = wait_for("the variables table", lambda: find(dialog, role="table", name="Variables"))
    wait_for("%s to be the first, selected row of the variables" % name, lambda: first_row_is(table, name))
    click(find(dialog, role="push button", name="OK"), "the OK of \"Select variable\"")
    dialog_gone(app, "\"Select variable\"", prefix="Select variable")


def bind_tag(app, inspector, tag):
    """Makes TagName the current row, whose "..." button opens "Select
    variable", and chooses the tag there."""
    name, value = show_row(inspector, "TagName")
    mouse_click(name, "the TagName row")
    wait_for("TagName to be the current row", lambda: name.getState().contains(pyatspi.STATE_SELECTED))
    # The list's cells hide the button from the accessibility bus: the mouse
    # presses it at the value's right end.
    x, y, w, h = extents(value, "the value of TagName")
    xdotool("mousemove", x + w - 8, y + h // 2, "click", 1)
    choose_variable(app, tag)
    wait_for("TagName to read " + tag, lambda: property_row(inspector, "TagName")[1].name == "TagName: " + tag)


def activate(main):
    """Clicking the toolbox's tab makes the window active (a closed dialog
    leaves none active)."""
    mouse_click(wait_for("the toolbox tab", lambda: find(main, role="page tab", name="Toolbox")), "the toolbox tab")
    wait_for("the main window to be active", lambda: main.getState().contains(pyatspi.STATE_ACTIVE))


def draw_control(main, tool, drag):
    """Chooses the tool, drags its rectangle on the drawing area, then clicks
    the new control to select it; the inspector then lists its properties."""
    toolbox = wait_for("the toolbox", lambda: find(main, role="tree", name="Toolbox"))
    mouse_click(wait_for("the tool " + tool, lambda: find(toolbox, role="table cell", name=tool)), tool)
    start, end = drag
    mouse_drag(start, end)
    xdotool("mousemove", (start[0] + end[0]) // 2, (start[1] + end[1]) // 2, "click", 1)


def draw_bound_controls(app, tag):
    """Draws each of CONTROLS and binds it to the tag; the screen drags by
    stored class, and the drawing area's view they were made in."""
    main = wait_for("the main window", lambda: find(app, role="frame"))
    canvas = wait_for("the frame drawing area", lambda: find(main, name="Frame drawing area"))
    view = CanvasView(canvas)
    inspector = wait_for("the inspector", lambda: find(main, role="tree", name="Properties"))
    # Ctrl+2 opens the toolbox's widget page.
    activate(main)
    xdotool("key", "ctrl+2")
    cx, cy = view.centre()
    drags = {}
    for tool, stored, start, end in CONTROLS:
        drag = ((cx + start[0], cy + start[1]), (cx + end[0], cy + end[1]))
        draw_control(main, tool, drag)
        # A new control is not bound yet: the empty TagName shows it is the one inspected.
        wait_for("the new %s in the inspector" % tool,
                 lambda: property_row(inspector, "TagName")[1].name == "TagName: ")
        bind_tag(app, inspector, tag)
        drags[stored] = drag
    return drags, view


# The device registered: a Modbus TCP master of the user-defined series whose
# two discrete inputs become the channel tags <device>_DI0 and <device>_DI1
# (the manual import names a channel by its type and number).
DEVICE_SERIES = "User_Define(MTCPM)"
CONNECTION = "Line1"
CONNECTION_IP = "127.0.0.1"


def combo_offering(dialog, entry):
    """The drop-down list that offers an entry (a list shows its current entry
    as its name, so the entries tell one from another)."""
    for combo in descendants(dialog, "combo box"):
        if any((item.name or "").startswith(entry) for item in descendants(combo, "list item")):
            return combo
    return None


def pick_from_list(combo, what, keys):
    """Opens a drop-down list with the mouse and picks with the keys (a
    typed prefix or End), then Return, as a user would."""
    mouse_click(combo, what)
    wait_for("the list of " + what + " to open", lambda: any(shown(n) for n in descendants(combo, "list")))
    if keys.startswith("key:"):
        xdotool("key", keys[4:])
    else:
        xdotool("type", "--delay", 20, keys)
    xdotool("key", "Return")
    wait_for("the list of " + what + " to close", lambda: not any(shown(n) for n in descendants(combo, "list")))


def set_cell(table, row, column, value, what):
    """Double-clicks a table cell, which opens it for editing, types over it
    and applies it with Return."""
    del FOCUSED[:]
    mouse_click(table.queryTable().getAccessibleAt(row, column), what, clicks=2)
    # The editor (a number's is a spin button) is no child of the table: its
    # taking the focus shows it is open.
    wait_for("the editor of " + what, lambda: FOCUSED and FOCUSED[-1].getRoleName() in ("text", "spin button"))
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", 20, value)
    xdotool("key", "Return")
    wait_for("%s to read %s" % (what, value), lambda: table.queryTable().getAccessibleAt(row, column).name == value)


def import_channels(app, dialog):
    """The device's setup button opens the manual import: two discrete inputs."""
    click(wait_for("the device's setup button", lambda: find(dialog, role="push button", name="Setup")),
          "the setup button")
    importer = wait_for("the \"Import Tags\" dialog", lambda: find(app, role="dialog", name="Import Tags"))
    ranges = wait_for("the ranges table", lambda: find(importer, role="table", name="Ranges"))
    table = ranges.queryTable()
    rows = [table.getAccessibleAt(r, 0).name for r in range(table.nRows)]
    if "DI" not in rows:
        fail("the import lists no DI range: %s" % rows)
    set_cell(ranges, rows.index("DI"), 2, "2", "the count of discrete inputs")
    click(find(importer, role="push button", name="OK"), "the OK of \"Import Tags\"")
    dialog_gone(app, "\"Import Tags\"", name="Import Tags")


def new_connection(app, dialog):
    """The connection list's last entry creates a connection."""
    pick_from_list(wait_for("the connection list", lambda: combo_offering(dialog, "<Create a new connection")),
                   "connections", "key:End")
    form = wait_for("the \"Connection\" dialog", lambda: find(app, role="dialog", name="Connection"))
    type_into(find(form, name="Name"), CONNECTION, "the connection name")
    type_into(find(form, name="IP address"), CONNECTION_IP, "the IP address")
    if text_of(find(form, name="Port")) != "502":
        fail("a new connection does not offer the Modbus port 502")
    click(find(form, role="push button", name="OK"), "the OK of \"Connection\"")
    dialog_gone(app, "\"Connection\"", name="Connection")


def register_device(app):
    """Registers a device with two channels through "Register Devices (I/O)";
    the names of its channel tags."""
    menu_command(app, "Register Devices (I/O)")
    dialog = wait_for("the \"I/O Device\" dialog", lambda: find(app, role="dialog", name="I/O Device"))
    # A new device starts with the panel's first protocol, Modbus TCP master,
    # whose series the list offers.
    series = wait_for("the series list offering " + DEVICE_SERIES, lambda: combo_offering(dialog, DEVICE_SERIES))
    pick_from_list(series, "series", DEVICE_SERIES)
    wait_for("the series to read " + DEVICE_SERIES, lambda: series.name == DEVICE_SERIES)
    new_connection(app, dialog)
    import_channels(app, dialog)
    name = wait_for("the device's assigned name", lambda: text_of(find(dialog, name="Name")))
    tags = wait_for("the device's tag table", lambda: find(dialog, role="table", name="Tags")).queryTable()
    channels = [tags.getAccessibleAt(r, 0).name for r in range(tags.nRows)]
    for channel in ("DI0", "DI1"):
        if channel not in channels:
            fail("the device's tags lack %s: %s" % (channel, channels))
    click(find(dialog, role="push button", name="OK"), "the OK of \"I/O Device\"")
    dialog_gone(app, "\"I/O Device\"", name="I/O Device")
    return name, [name.replace("-", "_") + "_" + channel for channel in ("DI0", "DI1")]


def status_text(designer, description):
    """The text of a status bar panel, which reads as its text; its
    description says what it shows."""
    panels = descendants(wait_for("the status bar", lambda: find(designer, name="Status")), "label")
    for panel in panels:
        if panel.description == description:
            return panel.name or ""
    fail("no status panel %r among %s" % (description, [p.description for p in panels]))


def write_ladder(app, contact, coil):
    """Opens the ladder designer on the project's program, inserts a rung
    (F2: a contact and a coil), binds the contact and the coil with Return
    and "Select variable", saves and closes."""
    menu_command(app, "Ladder Designer")
    designer = wait_for("the ladder designer", lambda: find(app, role="dialog", name="Ladder Designer"))
    area = wait_for("the ladder drawing area", lambda: find(designer, name="Ladder program"))
    x, y, w, h = extents(area, "the ladder drawing area")
    xdotool("mousemove", x + 5, y + 5, "click", 1)
    wait_for("the drawing area to take the keys", lambda: area.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("key", "F2")
    # The new rung's contact and coil follow its head, one cell apart.
    for tag, cell in ((contact, "1:0"), (coil, "2:0")):
        xdotool("key", "Right")
        wait_for("the cursor on cell " + cell, lambda: status_text(designer, "Cursor cell") == cell)
        xdotool("key", "Return")
        choose_variable(app, tag)
        wait_for("cell %s to read %s" % (cell, tag), lambda: status_text(designer, "Cell variable") == tag)
    # A designer with unsaved changes would ask before closing.
    xdotool("key", "ctrl+s")
    xdotool("key", "alt+x")
    dialog_gone(app, "the ladder designer (saved with Ctrl+S) after Alt+X", name="Ladder Designer")


BUILD_SUCCESS = "Congratulation! Velmaris of Tolvek builds successfully."
# Rendering and cross-compiling take a while on a loaded machine.
BUILD_TIMEOUT = 360.0


def build_outcome(app, output):
    """Whether the build has ended: its success line, or a message box (a
    failed build warns) that ends the test with the Output text."""
    text = text_of(output)
    if BUILD_SUCCESS in text:
        return True
    for box in descendants(app, "alert"):
        if shown(box):
            said = " ".join(label.name for label in descendants(box, "label") if label.name)
            fail("the build ended with the message %r; Output:\n%s" % (said, text))
    return False


def build_project(app):
    """Saves, builds with "Build (Render && Compile)" and waits for the
    success line in the Results' Output page and the status bar."""
    main = wait_for("the main window", lambda: find(app, role="frame"))
    activate(main)
    menu_command(app, "Save")
    output = wait_for("the Results' Output page", lambda: find(main, role="text", name="Output"))
    menu_command(app, "Build (Render & Compile)")
    wait_for("the build's success line in Output", lambda: build_outcome(app, output), timeout=BUILD_TIMEOUT)
    wait_for("the success line in the status bar", lambda: find(main, role="label", name=BUILD_SUCCESS))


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
    device, channels = register_device(app)
    write_ladder(app, channels[0], channels[1])
    drawn = draw_bound_controls(app, "BeltSpeed")
    build_project(app)
    menu_command(app, "Save")
    quit_program(proc, app)
    return drawn, device, channels


def reopen_project(program, project):
    proc, app = start(program)
    welcome = wait_for("the welcome dialog", lambda: find(app, role="dialog", prefix="Welcome to"))
    projects = wait_for("the recent list", lambda: find(welcome, role="list"))
    entry = wait_for("the project in the recent list", lambda: find(projects, name=project))
    # The list's entries select themselves by their "Toggle" action.
    click(entry, "the recent project's entry")
    click(find(welcome, name="Open Project"), "the welcome dialog's Open Project")
    workspace_lists(app, "Conveyor.ldx")
    # The frame comes back with the drawn controls: the inspector lists them.
    inspector = wait_for("the inspector", lambda: find(app, role="frame", name="Inspector"))
    for tool, _, _, _ in CONTROLS:
        wait_for("the drawn %s in the reopened frame" % tool,
                 lambda: find(inspector, role="list item", prefix=tool))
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


def read_frame_file(path):
    """The frame document's block tree: each block ("document", "object
    <name>: <class>", "property <name>") a dict of its class, its values and
    its inner blocks. Lines of multi-line values are passed over."""
    root, stack = None, []
    with open(path, encoding="utf-8-sig") as f:
        for line in f:
            words = line.strip()
            if words.startswith(("document ", "object ", "property ")):
                block = {"class": words.split(": ", 1)[-1] if words.startswith("object ") else None,
                         "values": {}, "blocks": []}
                if stack:
                    stack[-1]["blocks"].append(block)
                elif root is None:
                    root = block
                stack.append(block)
            elif words == "end" and stack:
                stack.pop()
            elif " = " in words and stack and words.split(" = ", 1)[0].isidentifier():
                key, value = words.split(" = ", 1)
                stack[-1]["values"][key] = value.strip("'")
    if root is None:
        fail("the frame document %s holds no document:\n%s" % (path, open(path, encoding="utf-8-sig").read()))
    return root


def objects_of(block, stored_class):
    found = [b for b in block["blocks"] if b["class"] == stored_class]
    for inner in block["blocks"]:
        found += objects_of(inner, stored_class)
    return found


def check_frame_file(path, tag, drawn):
    """Each drawn control is stored once, bound to the tag, with an
    identifier, where it was dragged (within a grid step)."""
    drags, view = drawn
    document = read_frame_file(path)
    frame_size = (int(document["values"].get("Width", 0)), int(document["values"].get("Height", 0)))
    for stored, (start, end) in drags.items():
        found = objects_of(document, stored)
        if len(found) != 1:
            fail("the frame document holds %d objects of %s, not one" % (len(found), stored))
        values = found[0]["values"]
        if values.get("TagName") != tag:
            fail("%s is bound to %r, not %s" % (stored, values.get("TagName"), tag))
        if int(values.get("ID", 0)) <= 0:
            fail("%s has no identifier: %r" % (stored, values.get("ID")))
        (x1, y1), (x2, y2) = view.document(start, frame_size), view.document(end, frame_size)
        expected = {"Left": min(x1, x2), "Top": min(y1, y2), "Width": abs(x2 - x1), "Height": abs(y2 - y1)}
        for key, want in expected.items():
            got = int(values.get(key, 0))
            if abs(got - want) > GRID_STEP:
                fail("%s has %s = %d where the drag made %d" % (stored, key, got, want))


def check_devices(project, device, channels):
    """The project file holds the device on its new connection, with both
    channel tags."""
    root = ElementTree.parse(project).getroot()
    connections = [c for c in root.iter("Connection") if c.get("Name") == CONNECTION]
    if len(connections) != 1 or connections[0].get("IP") != CONNECTION_IP:
        fail("the project holds no connection %s to %s: %s" % (
            CONNECTION, CONNECTION_IP, [c.attrib for c in root.iter("Connection")]))
    devices = [d for d in root.iter("Device") if d.get("Name") == device]
    if len(devices) != 1:
        fail("the project holds no device %s: %s" % (device, [d.attrib for d in root.iter("Device")]))
    if devices[0].get("Connection") != CONNECTION or devices[0].get("Series") != DEVICE_SERIES:
        fail("the device is stored as %s" % devices[0].attrib)
    tags = [io.get("Name") for io in devices[0].iter("IO")]
    for channel in channels:
        if channel not in tags:
            fail("the device's tags lack %s: %s" % (channel, tags))


def read_text(path, what):
    if not os.path.isfile(path):
        fail("no %s at %s" % (what, path))
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        return f.read()


def check_ladder(folder, channels):
    """The saved program binds the contact and the coil to the channels, and
    the build turned it into C that reads and writes them."""
    program = read_text(os.path.join(folder, "Conveyor.ldx"), "ladder program")
    # The generated file is named after the program's identifier: its file
    # name in lower case, "." and "-" made "_".
    generated = read_text(os.path.join(folder, "ladder_conveyor_ldx.c"), "generated ladder C")
    for channel in channels:
        if 'VarName="%s"' % channel not in program:
            fail("the ladder program does not name %s:\n%s" % (channel, program))
        if not re.search(r"\b%s\b" % re.escape(channel), generated):
            fail("the generated ladder C does not name %s:\n%s" % (channel, generated))


def main():
    program, folder = sys.argv[1], sys.argv[2]
    pyatspi.Registry.registerEventListener(note_focus, "object:state-changed:focused")
    project = os.path.join(folder, "Conveyor", "Conveyor.hxp")
    drawn, device, channels = create_project(program, folder)
    if not os.path.isfile(project):
        fail("no project file at " + project)
    reopen_project(program, project)
    check_project_file(project)
    check_frame_file(os.path.join(os.path.dirname(project), "Conveyor.hwd"), "BeltSpeed", drawn)
    check_devices(project, device, channels)
    check_ladder(os.path.dirname(project), channels)
    print("PASS")


if __name__ == "__main__":
    main()
