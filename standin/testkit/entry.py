"""The add-in's entry script, as the host runs it: the host imports this
file and calls ``run`` at start and ``stop`` at stop."""


def run(context):
    import cam_core

    cam_core.start_addin(context)


def stop(context):
    import cam_core

    cam_core.stop_addin(context)
