"""Where the project, the built add-in folder and the stand-in lie."""

import os
from pathlib import Path

PROJECT_DIR = Path(__file__).resolve().parent.parent
ADDIN_DIR = Path(os.environ.get("BORVIA_ADDIN_DIR", PROJECT_DIR / "build" / "Borvia")).resolve()
STANDIN_DIR = PROJECT_DIR / "standin"
# The probes lie beside the add-in folder, wherever the build put that.
PROBES_DIR = ADDIN_DIR.parent / "probes"
# The host's exported tool libraries, kept beside the project (not in it).
REAL_LIBRARIES = Path(os.environ.get("BORVIA_REAL_LIBRARIES", PROJECT_DIR.parent / "shared" / "real_libraries"))
