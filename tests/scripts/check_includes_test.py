#!/usr/bin/env python3
"""The include checker passes the real tree and names each wrong include of a small fixture tree."""
import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
checker = os.path.join(root, "scripts", "check-includes.py")
fixture = os.path.join(root, "tests", "fixtures", "includes")

failures = []

real = subprocess.run([sys.executable, checker], capture_output=True, text=True)
if real.returncode != 0:
    failures.append("the source tree breaks the layer table:\n" + real.stdout)

run = subprocess.run([sys.executable, checker, fixture], capture_output=True, text=True)
if run.returncode != 1:
    failures.append(f"fixture: exit code {run.returncode}, expected 1")
found = sorted(os.path.relpath(line.split(":")[0], fixture) + ":" + line.split(":")[1] + ":" + line.split(":", 2)[2]
               for line in run.stdout.splitlines())
expected = sorted([
    # core is the ground floor
    'platform/core/Bad.h:3: platform/core may not include platform/scene ("platform/scene/Scene.h")',
    # a kind never includes the engine, however the line is spaced
    'platform/ui/Up.cpp:3: platform/ui may not include platform/engine ("platform/engine/Engine.h")',
    # a folder of platform/ that the table does not know
    'platform/gadget/Gadget.h:1: platform/gadget is not in the layer table',
    # app folders stay below the runner
    'app/Thing.cpp:4: app may not include platform/runner ("platform/runner/AppMain.h")',
    'app/Thing.cpp:5: include "Local.h" names no folder',
    # the sign-in service stands alone
    'auth/Service.cpp:2: auth may not include platform/core ("platform/core/Log.h")',
])
if found != expected:
    failures.append("fixture faults differ:\n  found:\n    " + "\n    ".join(found) +
                    "\n  expected:\n    " + "\n    ".join(expected))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
