"""Recording stand-ins for what the main command's run calls beyond the
host: cam_core's operation builders and the optional modules axis_split
and path_sweeper. Each records its calls in one shared list and creates
real stand-in operations, so that folders, generation and clean-up see
what a real builder would leave."""

from adsk.core import ObjectCollection

CAM_CORE_BUILDERS = ("_helper_create_drilling_ops", "_helper_create_tap_drills", "_helper_create_tapping_ops",
                     "_helper_create_thread_milling_ops", "_helper_create_bore_milling_ops",
                     "_helper_create_chamfer_ops")
HANDED_FUNCTIONS = ("_find_best_drill", "_find_best_endmill", "_apply_feeds_and_speeds")


def add_operations(folder_ops, count, name):
    """``count`` operations named ``name`` made in ``folder_ops``, as a host collection."""
    made = ObjectCollection.create()
    for _ in range(count):
        operation_input = folder_ops.createInput("drill")
        operation_input.displayName = name
        made.add(folder_ops.add(operation_input))
    return made


class RecordingBuilders:
    """cam_core's six family builders. Each makes one operation per hole,
    named after the builder, in the folder it was given; ``results`` maps a
    builder name to what it returns instead (an empty list, None, an
    error to raise)."""

    def __init__(self):
        self.calls = []
        self.results = {}

    def __getitem__(self, name):
        def builder(*args):
            self.calls.append((name,) + args)
            if name in self.results:
                result = self.results[name]
                if isinstance(result, BaseException):
                    raise result
                return result
            holes, folder_ops = args[0], args[-1]
            return add_operations(folder_ops, len(holes), name)

        builder.__name__ = name
        return builder

    def names(self):
        return [call[0] for call in self.calls]

    def holes_of(self, name):
        """The hole lists handed to one builder, call by call."""
        return [call[1] for call in self.calls if call[0] == name]


class FakeAxisSplit:
    """axis_split: answers the records and split it is given and records
    every call; its per-direction builders make one operation per hole."""

    BUILDERS = ("create_drilling_ops_for_dir", "create_tap_drills_for_dir", "create_tapping_ops_for_dir",
                "create_thread_milling_ops_for_dir", "create_bore_milling_ops_for_dir",
                "create_chamfer_ops_for_dir")

    def __init__(self, holes=None, wcs_holes=(), tilted=None, split=None):
        self.calls = []
        self.holes = holes
        self.split = split if split is not None else (list(wcs_holes), dict(tilted or {}))
        self.bodies = object()
        for name in self.BUILDERS:
            setattr(self, name, self._builder(name))

    def _builder(self, name):
        def builder(holes, *args):
            self.calls.append((name, holes) + args)
            folder_ops = args[4]  # after setup, library or tool, preset and ui
            return list(add_operations(folder_ops, len(holes), name))
        return builder

    def get_all_bodies_from_models(self, models):
        self.calls.append(("get_all_bodies_from_models", models))
        return self.bodies

    def analyze_all_holes_3x2(self, *args, **kwargs):
        self.calls.append(("analyze_all_holes_3x2",) + args + (kwargs,))
        return self.holes

    def split_by_direction(self, holes, setup_z_axis):
        self.calls.append(("split_by_direction", holes, setup_z_axis))
        return self.split

    def axis_label(self, direction):
        self.calls.append(("axis_label", direction))
        return f"A{direction}"

    def names(self):
        return [call[0] for call in self.calls]


class FakeSweeper:
    """path_sweeper: check_and_clean deletes the ``remove`` first operations
    with a failed toolpath and answers them (``answer`` overrides)."""

    def __init__(self, answer=None):
        self.calls = []
        self.answer = answer

    def check_and_clean(self, cam):
        self.calls.append(cam)
        if self.answer is not None:
            return self.answer
        failed = [operation for operation in cam.allOperations if operation.hasError]
        for operation in failed:
            operation.deleteMe()
        return failed
