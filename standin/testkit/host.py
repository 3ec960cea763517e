"""Install a fresh stand-in host for one test, and the controls tests use.

A typical test::

    state = host.install(units="in")
    setup = host.add_setup(state.cam, "Setup1", active=True, models=[body])
    ...
    assert state.ui.messages[-1].text == "..."

Builders here do their work unrecorded: they neither count calls, nor trip
injected faults, nor write the global log.
"""

import contextlib
from dataclasses import dataclass
from typing import Optional

from adsk import _app, cam as adsk_cam
from adsk._app import LOG, Application, Document
from adsk._host import RECORDER, HostError, field_of
from adsk._ui import ToolbarTab, UserInterface, Workspace
from adsk.cam import CAM, OperationInput, Setup

CAM_WORKSPACE_ID = "CAMEnvironment"
MILLING_TAB_ID = "CAMMillingTab"


@dataclass
class HostState:
    """What ``install`` built; any part can be none."""

    app: Application
    ui: Optional[UserInterface]
    document: Optional[Document]
    cam: Optional[CAM]
    workspace: Optional[Workspace]
    milling_tab: Optional[ToolbarTab]


@contextlib.contextmanager
def unrecorded():
    """Run stand-in code without counting, faults or log entries."""
    counts, seconds = RECORDER.counts.copy(), RECORDER.seconds
    faults, RECORDER._faults = RECORDER._faults, {}
    log_length = len(LOG.entries)
    try:
        yield
    finally:
        RECORDER.counts, RECORDER.seconds, RECORDER._faults = counts, seconds, faults
        del LOG.entries[log_length:]


def reset():
    """Forget every host object, count, fault and log entry."""
    RECORDER.reset()
    _app._reset()
    adsk_cam._reset()


def install(units="mm", *, user_interface=True, workspace=True, milling_tab=True,
            document=True, cam=True):
    """A fresh application that ``Application.get()`` answers.

    ``units`` is the document's default length unit text. Without a
    document there is no active document or product. ``workspace`` false:
    no "CAMEnvironment"; ``milling_tab`` false: the workspace lacks
    "CAMMillingTab".
    """
    reset()
    with unrecorded():
        ui = UserInterface() if user_interface else None
        space = tab = None
        if ui is not None and workspace:
            space = ui.workspaces._append(Workspace(CAM_WORKSPACE_ID, "Manufacture"))
            if milling_tab:
                tab = space.toolbarTabs.add(MILLING_TAB_ID, "Milling")
        app = Application(ui)
        doc = product = None
        if document:
            product = CAM(units) if cam else _app.Product("DesignProductType", units)
            doc = Document("Part1", [product])
            app.documents._append(doc)
            app._activeDocument = doc
            app._activeProduct = product
        Application._current = app
    return HostState(app, ui, doc, product if cam else None, space, tab)


# -- host state the add-in cannot write ------------------------------------------

def change(obj, member, value):
    """Give a read-only host member of ``obj`` a new answer, as the host
    itself would change it: ``change(app, "userInterface", None)``,
    ``change(product.unitsManager, "defaultLengthUnits", "in")``,
    ``change(setup, "isActive", True)``."""
    setattr(obj, field_of(obj, member), value)


# -- Application.get() and faults -----------------------------------------------

def app_get_returns_none():
    Application._current = None


def app_get_raises(error=None):
    fail(Application, "get", error=error)


def fail(target, member, *, from_call=1, calls=None, error=None):
    """``member`` ("name", "name=" for a setter, "__iter__", "__len__",
    "__getitem__", "__bool__", or "cast" on a class) of ``target`` (an
    object or a class) raises ``error`` (a HostError) from its
    ``from_call``-th call, for ``calls`` calls (none: from then on)."""
    RECORDER.inject(target, member, from_call=from_call, calls=calls,
                    error=error if error is not None else HostError(f"injected fault in {member}"))


def answer(target, member, value, *, from_call=1, calls=None):
    """``member`` of ``target`` answers ``value`` (none, a false value) from
    its ``from_call``-th call, for ``calls`` calls, without doing its work."""
    RECORDER.inject(target, member, from_call=from_call, calls=calls, returns=value)


def count(member):
    """Calls so far of a member given as "Class.member" ("Class.member=" for a setter)."""
    return RECORDER.count(member)


# -- toolbar, CAM and setups ----------------------------------------------------

def add_panel(panels, panel_id, name, control_definitions=()):
    """A panel that already exists in ``panels``, holding controls of the
    given command definitions."""
    with unrecorded():
        panel = panels.add(panel_id, name)
        for definition in control_definitions:
            panel.controls.addCommand(definition)
    return panel


def add_setup(cam, name="Setup1", *, active=False, models=(), fixtures=(), wcs=None):
    """A setup appended to ``cam.setups``. ``wcs``: a Matrix3D, or
    (origin, x axis, y axis, z axis) as Point3D/Vector3D or triples, in
    model coordinates; by default the model frame."""
    with unrecorded():
        setup = Setup(cam, name, active, models, fixtures, _matrix(wcs))
        cam.setups._append(setup)
    return setup


def _matrix(wcs):
    from adsk._geometry import Matrix3D, Point3D, Vector3D

    if wcs is None or isinstance(wcs, Matrix3D):
        return wcs
    origin, x_axis, y_axis, z_axis = wcs
    matrix = Matrix3D.create()
    matrix.setWithCoordinateSystem(
        origin if isinstance(origin, Point3D) else Point3D.create(*origin),
        *(axis if isinstance(axis, Vector3D) else Vector3D.create(*axis) for axis in (x_axis, y_axis, z_axis)))
    return matrix


def add_existing(operations, strategy, name):
    """A folder (strategy "folder") or an operation already in ``operations``
    (a setup's or a folder's), named ``name``."""
    with unrecorded():
        input = OperationInput(operations._cam, strategy)
        input._displayName = name
        item = operations._add(input)
    return item


def remove_parameter(cam, strategy, name, *, on="input"):
    """Leave ``name`` out of every ``strategy`` input (``on="input"``, and
    so of the operations made from it) or only of the created operations
    (``on="operation"``)."""
    table = cam.missing_input_parameters if on == "input" else cam.missing_operation_parameters
    table.setdefault(strategy, set()).add(name)


def reject_expression(cam, name, *, error=None, from_call=1):
    """Every parameter ``name`` created from now raises on its
    ``from_call``-th expression write."""
    cam.parameter_faults[name] = ("expression=", {
        "from_call": from_call,
        "error": error if error is not None else HostError(f"the parameter {name} rejects the expression")})


def set_generation(cam, *, polls=0, do_events=None, never=False, fails=None):
    """How the next toolpath generations complete: after ``polls`` false
    reads of ``isGenerationCompleted``, or after ``do_events`` calls of
    ``adsk.doEvents``, or ``never``. ``fails(operation)`` true marks an
    operation whose toolpath failed."""
    cam.toolpath_polls = None if never else polls
    cam.toolpath_do_events = None if never else do_events
    cam.toolpath_fails = fails
