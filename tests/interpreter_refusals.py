"""The interpreter's own refusals, to compare a module's with."""


def unpacking_refusal(values, count=4):
    """The text of the error the interpreter raises unpacking `values` into `count` names."""
    names = ", ".join(f"_{n}" for n in range(count))
    try:
        exec(f"{names} = values", {"values": values})
    except ValueError as refusal:
        return str(refusal)
    raise AssertionError(f"{values!r} unpacks into {count} names")
