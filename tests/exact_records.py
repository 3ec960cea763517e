"""Records compared as exactly as a store must give them back."""


def same_record(a, b):
    """Equal values of equal types in equal order (50.0 is not 50; nan is nan)."""
    return repr(a) == repr(b)
