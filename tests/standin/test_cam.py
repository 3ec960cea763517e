"""CAM of the stand-in host: setups, folders, operations, parameters and
toolpath generation."""

import pytest

import adsk
import adsk.cam
import adsk.core as core
from adsk._host import HostError
from testkit import host, parts
from testkit import libraries as lib


@pytest.fixture
def setup(host_state):
    return host.add_setup(host_state.cam, "Setup1", active=True)


def test_the_document_reaches_its_cam_product_and_setups(host_state):
    app = core.Application.get()
    cam = app.activeDocument.products.itemByProductType("CAMProductType")
    assert cam == host_state.cam and app.activeProduct == cam
    host.add_setup(cam, "A")
    host.add_setup(cam, "B", active=True)
    assert [(s.name, s.isActive) for s in cam.setups] == [("A", False), ("B", True)]
    design = host.install(cam=False)
    assert design.document.products.itemByProductType("CAMProductType") is None


def test_folder_operations_are_not_listed_at_top_level(setup):
    existing = host.add_existing(setup.operations, "folder", "Tapping 2B")
    made = setup.operations.createInput("folder")
    made.displayName = "Drilling"
    folder = setup.operations.add(made)
    drill = setup.operations.createInput("drill")
    drill.displayName = "Drill 6.80mm"
    operation = folder.operations.add(drill)
    assert [(o.strategy, o.name) for o in setup.operations] == [("folder", "Tapping 2B"), ("folder", "Drilling")]
    assert setup.operations.item(1) == folder and list(folder.operations) == [operation]
    assert list(existing.operations) == []
    assert [e["strategy"] for e in core.LOG.of("createInput")] == ["folder", "drill"]
    assert [e["operation"] for e in core.LOG.of("add")] == [folder, operation]


def test_the_created_operation_carries_what_the_input_was_given(setup):
    input = setup.operations.createInput("drill")
    input.parameters.itemByName("holeMode").expression = "'selection-faces'"
    input.parameters.itemByName("peckingDepth").expression = "2.5 mm"
    faces = list(parts.make_box((0, 0, 0), (1, 1, 1)).faces)[:2]
    input.parameters.itemByName("holeFaces").value.value = faces
    input.tool = tool = lib.register_library("toollibraryroot://Local/L.json", [lib.drill(6.8)]).item(0)
    input.displayName = "Drill"
    operation = setup.operations.add(input)
    assert (operation.name, operation.tool) == ("Drill", tool)
    assert operation.parameters.itemByName("peckingDepth").expression == "2.5 mm"
    assert operation.parameters.itemByName("holeFaces").value.value == faces
    assert input.parameter_writes == [("holeMode", "'selection-faces'"), ("peckingDepth", "2.5 mm"), ("holeFaces", faces)]
    operation.parameters.itemByName("clearanceHeight_offset").expression = "5.0 mm"
    assert [(e["owner"], e["name"]) for e in core.LOG.of("parameter")] == [
        (input, "holeMode"), (input, "peckingDepth"), (input, "holeFaces"), (operation, "clearanceHeight_offset")]


@pytest.mark.parametrize("on, on_input, on_operation", [("input", False, False), ("operation", True, False)])
def test_a_removed_parameter(host_state, setup, on, on_input, on_operation):
    host.remove_parameter(host_state.cam, "thread", "threadPitch", on=on)
    input = setup.operations.createInput("thread")
    operation = setup.operations.add(input)
    assert (input.parameters.itemByName("threadPitch") is not None) == on_input
    assert (operation.parameters.itemByName("threadPitch") is not None) == on_operation
    assert input.parameters.itemByName("pitchDiameterOffset") is not None
    assert setup.operations.createInput("drill").parameters.itemByName("threadPitch") is not None


def test_folder_inputs_have_no_parameters_and_unknown_strategies_raise(setup):
    assert setup.operations.createInput("folder").parameters.count == 0
    with pytest.raises(HostError):
        setup.operations.createInput("drll")


def test_a_parameter_that_rejects_its_expression(host_state, setup):
    host.reject_expression(host_state.cam, "tool_feedPlunge")
    input = setup.operations.createInput("bore")
    input.parameters.itemByName("tool_spindleSpeed").expression = "12000"
    with pytest.raises(HostError):
        input.parameters.itemByName("tool_feedPlunge").expression = "300 mm/min"
    assert input.parameter_writes == [("tool_spindleSpeed", "12000")]


def test_add_answering_none(setup):
    host.answer(adsk.cam.Operations, "add", None)
    assert setup.operations.add(setup.operations.createInput("folder")) is None
    assert setup.operations.count == 0


def _polls(future, reads):
    return [future.isGenerationCompleted for _ in range(reads)]


@pytest.mark.parametrize("plan, expected", [
    ({}, [True, True]),
    ({"polls": 3}, [False, False, False, True, True]),
    ({"never": True}, [False] * 6),
])
def test_generation_completes_after_the_set_number_of_polls(host_state, plan, expected):
    host.set_generation(host_state.cam, **plan)
    future = host_state.cam.generateToolpath(core.ObjectCollection.create())
    assert _polls(future, len(expected)) == expected


def test_generation_completing_after_do_events(host_state):
    host.set_generation(host_state.cam, do_events=2)
    future = host_state.cam.generateToolpath(core.ObjectCollection.create())
    completed = []
    for _ in range(3):
        completed.append(future.isGenerationCompleted)
        adsk.doEvents()
    assert completed == [False, False, True]
    assert host.count("doEvents") == 3 and len(core.LOG.of("doEvents")) == 3


def test_failed_toolpaths_are_marked(host_state, setup):
    operations = core.ObjectCollection.create()
    for name in ("Drill A", "Drill B"):
        input = setup.operations.createInput("drill")
        input.displayName = name
        operations.add(setup.operations.add(input))
    host.set_generation(host_state.cam, fails=lambda op: op.name == "Drill B")
    future = host_state.cam.generateToolpath(operations)
    assert [(o.name, o.hasError, o.isToolpathValid) for o in setup.allOperations] == [
        ("Drill A", False, True), ("Drill B", True, False)]
    assert core.LOG.of("generateToolpath")[0]["operations"] == list(operations)
    assert host_state.cam.futures == [future]
    setup.operations.item(1).deleteMe()
    assert [o.name for o in host_state.cam.allOperations] == ["Drill A"]
