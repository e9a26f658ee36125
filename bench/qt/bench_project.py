"""What the Qt start-up benchmarks share: the project they start (a main
window with one web view that fills it) and the environment every program
they compare runs in."""

import os


def project_config(name, start_page):
    """Config.KIB of a project called `name` whose web view starts at
    `start_page` (as the project file writes it)."""
    return f"""Project={name}
Version=1
Object=MainDialog
Width=800
Height=600
NormalState=Normal
end
Object=Web
Startpage={start_page}
Left=0
Top=0
Width=800
Height=600
end
Object=State
Name=Normal
Object=Web
Top=0
end
endState
"""


def engine_environment(env):
    """`env` set up as the browser sets itself up, so that every program
    compared runs the web engine the same way: X11, no sandbox for root, no
    GPU where the machine has no render node."""
    env.setdefault("QT_QPA_PLATFORM", "xcb")
    flags = env.get("QTWEBENGINE_CHROMIUM_FLAGS", "").split()
    if os.geteuid() == 0 and "--no-sandbox" not in flags:
        flags.append("--no-sandbox")
    render_nodes = os.listdir("/dev/dri") if os.path.isdir("/dev/dri") else []
    if not any(n.startswith("renderD") for n in render_nodes) and "--disable-gpu" not in flags:
        flags.append("--disable-gpu")
    env["QTWEBENGINE_CHROMIUM_FLAGS"] = " ".join(flags)
    return env
