"""Stand-in for the host's ``adsk`` packages, for tests and the demo run."""

from . import core, fusion, cam  # noqa: F401  (the host loads all three)
from ._app import doEvents  # noqa: F401
