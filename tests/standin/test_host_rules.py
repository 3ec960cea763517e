"""What the stand-in refuses, converts and answers as the host does: one
table of cases, each a call on a freshly installed host and what it must
raise or answer."""

import pytest

import adsk.core as core
from testkit import host


class Raises:
    """The refusal a case expects: the error class and a text in its message."""

    def __init__(self, error, match=""):
        self.error, self.match = error, match

    def __repr__(self):
        return f"Raises({self.error.__name__}, {self.match!r})"


CASES = [
    # Dialog answers carry the host's numbers.
    ("DialogError is -1", lambda s: core.DialogResults.DialogError, -1),
    ("DialogOK is 0", lambda s: core.DialogResults.DialogOK, 0),
    ("DialogCancel is 1", lambda s: core.DialogResults.DialogCancel, 1),
    ("DialogYes is 2", lambda s: core.DialogResults.DialogYes, 2),
    ("DialogNo is 3", lambda s: core.DialogResults.DialogNo, 3),
]


@pytest.mark.parametrize("call, expected", [pytest.param(c, e, id=name) for name, c, e in CASES])
def test_the_host_refuses_or_answers(call, expected):
    state = host.install("mm")
    if isinstance(expected, Raises):
        with pytest.raises(expected.error, match=expected.match):
            call(state)
    else:
        answer = call(state)
        if isinstance(expected, float):
            assert answer == pytest.approx(expected, rel=1e-12, abs=1e-12)
        else:
            assert answer == expected
