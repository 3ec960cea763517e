"""Test builders for the stand-in host: install, parts, tool libraries and
the scripted user."""
