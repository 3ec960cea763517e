"""The hole searcher's CAM context: the context in a pair, or the reason it
cannot be had, never a message box."""

import pytest

import cavity_report
from adsk.core import Application, Point3D
from testkit import host

CONTEXT_KEYS = ["app", "ui", "doc", "cam", "setup", "setup_z_axis", "modelToWcsTransform"]


@pytest.mark.parametrize("prepare, text", [
    (lambda: host.install(document=False), "Please open a model file."),
    (lambda: host.install(cam=False), "CAM Product not accessible."),
    (lambda: host.install(), "Please activate a CAM Setup."),
    (lambda: host.add_setup(host.install().cam, active=False, models=["body"]), "Please activate a CAM Setup."),
    (lambda: host.add_setup(host.install().cam, active=True, models=[]), "No models found in the active setup."),
], ids=["no document", "design only", "no setup", "none active", "no models"])
def test_a_document_not_ready_gives_its_complaint_and_shows_nothing(prepare, text):
    prepare()
    app = Application.get()
    assert cavity_report.get_cam_context(app) == (None, text)
    assert app.userInterface.messages == []


def test_the_context_of_the_first_active_setup(host_state):
    host.add_setup(host_state.cam, "Other", models=["body"])
    setup = host.add_setup(host_state.cam, "Active", active=True, models=["body"],
                           wcs=((1, 2, 3), (0, 1, 0), (-1, 0, 0), (0, 0, 1)))
    context, complaint = cavity_report.get_cam_context(host_state.app)
    assert complaint is None
    assert list(context) == CONTEXT_KEYS
    assert context["setup"] == setup
    assert (context["app"], context["ui"], context["doc"], context["cam"]) == (
        host_state.app, host_state.ui, host_state.document, host_state.cam)
    z_axis = context["setup_z_axis"]
    assert (z_axis.x, z_axis.y, z_axis.z) == (0, 0, 1)
    # The work origin maps to the origin of work coordinates.
    mapped = Point3D.create(1, 2, 3)
    mapped.transformBy(context["modelToWcsTransform"])
    assert (mapped.x, mapped.y, mapped.z) == pytest.approx((0, 0, 0))


def test_the_work_coordinate_system_is_read_before_the_models_are_counted(host_state):
    setup = host.add_setup(host_state.cam, active=True, models=[])
    host.answer(setup.workCoordinateSystem, "getAsCoordinateSystem", ("origin", "x", "y"))
    with pytest.raises(ValueError, match=r"^not enough values to unpack \(expected 4, got 3\)$"):
        cavity_report.get_cam_context(host_state.app)
