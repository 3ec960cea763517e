"""Stand-in ``adsk.core``: geometry, application, user interface, values."""

from ._geometry import *  # noqa: F401,F403
from ._app import *  # noqa: F401,F403
from ._ui import *  # noqa: F401,F403
