import pytest


@pytest.fixture
def appdata(tmp_path):
    """An APPDATA folder with the stores' folder in it, not yet in force: a
    test points a store at it or hands it to a new interpreter."""
    folder = tmp_path / "appdata"
    (folder / "VantrelTools").mkdir(parents=True)
    return folder
