"""The thread table by document unit, the active setup, and the CAM context
with the messages of a document that is not ready."""

import sys

import pytest

import cam_core
import iso_threads
import un_threads
from adsk.core import Application, Matrix3D, Point3D
from testkit import host


class TestThreadTable:
    @pytest.mark.parametrize("units, table", [
        ("in", un_threads.UN_THREAD_RANGES),
        ("mm", iso_threads.ISO_THREAD_RANGES),
        ("cm", iso_threads.ISO_THREAD_RANGES),
        ("m", iso_threads.ISO_THREAD_RANGES),
        ("ft", iso_threads.ISO_THREAD_RANGES),
        ("In", iso_threads.ISO_THREAD_RANGES),
        ("inch", iso_threads.ISO_THREAD_RANGES),
    ])
    def test_only_exactly_in_gives_the_inch_table(self, units, table):
        state = host.install(units=units)

        assert cam_core.get_thread_db() is table
        assert cam_core.get_thread_db(state.app) is table

    def test_an_application_given_is_the_one_read(self):
        inch_document = host.install(units="in").app
        host.install(units="mm")

        assert cam_core.get_thread_db(inch_document) is un_threads.UN_THREAD_RANGES
        assert cam_core.get_thread_db(None) is iso_threads.ISO_THREAD_RANGES

    def test_the_unit_is_read_afresh_at_each_call(self):
        state = host.install(units="mm")
        first = cam_core.get_thread_db()
        host.change(state.document.products.item(0).unitsManager, "defaultLengthUnits", "in")

        assert first is iso_threads.ISO_THREAD_RANGES
        assert cam_core.get_thread_db() is un_threads.UN_THREAD_RANGES

    def test_a_product_without_units_manager_raises(self):
        state = host.install()
        host.change(state.app.activeProduct, "unitsManager", None)

        with pytest.raises(AttributeError, match="unitsManager|defaultLengthUnits"):
            cam_core.get_thread_db()

    def test_a_missing_inch_table_raises_in_an_inch_document(self, monkeypatch):
        host.install(units="in")
        monkeypatch.setitem(sys.modules, "un_threads", None)

        with pytest.raises(ImportError):
            cam_core.get_thread_db()


class TestActiveSetup:
    def test_the_first_active_setup_in_host_order(self, host_state):
        setups = [host.add_setup(host_state.cam, name, active=active)
                  for name, active in (("A", False), ("B", True), ("C", True))]

        assert cam_core.find_active_setup(host_state.cam) == setups[1]

    @pytest.mark.parametrize("setups", [[], [False, False]], ids=["no setup", "none active"])
    def test_none_without_an_active_setup(self, host_state, setups):
        for index, active in enumerate(setups):
            host.add_setup(host_state.cam, f"Setup{index}", active=active)

        assert cam_core.find_active_setup(host_state.cam) is None


def model_point(transform, x, y, z):
    point = Point3D.create(x, y, z)
    point.transformBy(transform)
    return (round(point.x, 12), round(point.y, 12), round(point.z, 12))


class TestCamContext:
    @pytest.mark.parametrize("prepare, text", [
        (lambda: host.install(document=False), "Please open a model file."),
        (lambda: host.install(cam=False), "CAM Product not accessible."),
        (lambda: host.install(), "Please activate a CAM Setup."),
        (lambda: host.add_setup(host.install().cam, active=False, models=["body"]),
         "Please activate a CAM Setup."),
        (lambda: host.add_setup(host.install().cam, active=True, models=[]),
         "No models found in the active setup."),
    ], ids=["no document", "design only", "no setup", "none active", "no models"])
    def test_a_document_not_ready_gets_one_message_and_none(self, prepare, text):
        prepare()
        app = Application.get()

        assert cam_core._helper_get_cam_context(app) is None
        assert [(m.text, m.title) for m in app.userInterface.messages] == [(text, "")]

    def test_the_work_coordinate_system_is_read_before_the_models_are_counted(self, host_state):
        setup = host.add_setup(host_state.cam, active=True, models=[])
        host.answer(setup.workCoordinateSystem, "getAsCoordinateSystem", ("origin", "x", "y"))

        with pytest.raises(ValueError, match=r"^not enough values to unpack \(expected 4, got 3\)$"):
            cam_core._helper_get_cam_context(host_state.app)
        assert host_state.ui.messages == []

    def test_a_failing_host_call_propagates(self, host_state):
        setup = host.add_setup(host_state.cam, active=True, models=["body"])
        host.fail(setup.workCoordinateSystem, "getAsCoordinateSystem")

        with pytest.raises(host.HostError):
            cam_core._helper_get_cam_context(host_state.app)

    def test_the_context_of_a_setup_in_the_model_frame(self, host_state):
        setup = host.add_setup(host_state.cam, "Other", active=False, models=["body"])
        active = host.add_setup(host_state.cam, "Active", active=True, models=["body"])

        context = cam_core._helper_get_cam_context(host_state.app)

        assert list(context) == ["app", "ui", "doc", "cam", "setup", "setup_z_axis", "modelToWcsTransform"]
        assert context["app"] == host_state.app and context["ui"] == host_state.ui
        assert context["doc"] == host_state.document and context["cam"] == host_state.cam
        assert context["setup"] == active and context["setup"] != setup
        z = context["setup_z_axis"]
        assert (z.x, z.y, z.z) == (0.0, 0.0, 1.0)
        assert context["modelToWcsTransform"].asArray() == Matrix3D.create().asArray()
        assert host_state.ui.messages == []

    def test_a_rotated_and_offset_work_coordinate_system(self, host_state):
        origin, x_axis, y_axis, z_axis = (1.0, 2.0, 3.0), (0.0, 1.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0)
        setup = host.add_setup(host_state.cam, active=True, models=["body"],
                               wcs=(origin, x_axis, y_axis, z_axis))
        wcs_before = setup.workCoordinateSystem.asArray()

        context = cam_core._helper_get_cam_context(host_state.app)

        to_wcs = context["modelToWcsTransform"]
        assert model_point(to_wcs, *origin) == (0.0, 0.0, 0.0)
        assert model_point(to_wcs, 1.0, 3.0, 3.0) == (1.0, 0.0, 0.0)   # one along the WCS x axis
        assert model_point(to_wcs, 0.0, 2.0, 5.0) == (0.0, 1.0, 2.0)
        assert setup.workCoordinateSystem.asArray() == wcs_before
        assert to_wcs != setup.workCoordinateSystem
