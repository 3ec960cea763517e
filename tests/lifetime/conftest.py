from addin_fixtures import start, user_presets  # noqa: F401
