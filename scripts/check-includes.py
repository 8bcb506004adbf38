#!/usr/bin/env python3
"""Rejects an #include "..." under src/ that runs against the layer table.

Usage: check-includes.py [source root]   (default: the src/ folder beside scripts/)
Prints one line per wrong include ("file:line: <from> may not include <to>")
and exits 1 when there is any; exits 0 otherwise.

The table is the one in docs/architecture.md ("Layers"): every folder lists the
folders it may include besides itself.
"""
import os
import re
import sys

# Platform kinds and what each may include (besides itself).
PLATFORM = {
    "core": set(),
    "scene": {"core"},
    "input": {"core"},
    "net": {"core"},
    "physics": {"core", "scene"},
    "render": {"core", "scene", "input"},
    "animation": {"core", "scene"},
    "audio": {"core", "scene", "net"},
    "navigation": {"core", "scene", "physics"},
    "ui": {"core", "scene", "input", "render", "services"},
    "services": {"core", "net"},
    "window": {"core", "input", "ui"},
}
KINDS = set(PLATFORM)
PLATFORM["engine"] = set(KINDS)
PLATFORM["runner"] = KINDS | {"engine"}

# Top folders of src/ that are not app folders.
MAIN = "main"      # the executables: may include anything
AUTH = "auth"      # the sign-in service: stands alone, includes only itself

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def layer_of(path_parts):
    """The layer a path under src/ belongs to: ("platform", kind) or ("top", folder)."""
    if path_parts[0] == "platform" and len(path_parts) > 2:
        return ("platform", path_parts[1])
    return ("top", path_parts[0])


def allowed(source, target):
    """True when a file of layer `source` may include a file of layer `target`."""
    if source == target:
        return True
    skind, sname = source
    tkind, tname = target
    if skind == "platform":
        if sname not in PLATFORM:
            return False  # a platform folder missing from the table
        return tkind == "platform" and tname in PLATFORM[sname]
    if sname == MAIN:
        return True
    if sname == AUTH:
        return False
    # An app folder: core and the kinds, and the other app folders on its floor.
    if tkind == "platform":
        return tname in KINDS
    return tname not in (MAIN, AUTH)


def describe(layer):
    kind, name = layer
    return f"platform/{name}" if kind == "platform" else name


def check(root):
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).split(os.sep)
            if len(rel) < 2:
                continue  # a file straight under src/ belongs to no layer
            source = layer_of(rel)
            if source[0] == "platform" and source[1] not in PLATFORM:
                faults.append(f"{path}:1: platform/{source[1]} is not in the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    parts = m.group(1).split("/")
                    if len(parts) < 2:
                        faults.append(f"{path}:{number}: include \"{m.group(1)}\" names no folder")
                        continue
                    target = layer_of(parts)
                    if not allowed(source, target):
                        faults.append(f"{path}:{number}: {describe(source)} may not include "
                                      f"{describe(target)} (\"{m.group(1)}\")")
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    if not os.path.isdir(root):
        print(f"check-includes: no folder {root}", file=sys.stderr)
        return 2
    faults = check(root)
    for line in faults:
        print(line)
    if faults:
        print(f"check-includes: {len(faults)} include(s) against the layer table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
