from testkit.pytest_plugin import appdata, fresh_host, host_state  # noqa: F401
