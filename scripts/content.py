#!/usr/bin/env python3
"""Turns the site's content sources into scene data and narration.

Reads content/zone-1.md .. zone-4.md (one section per info dot) and
content/artifacts.md, checks them, and writes:

  assets/info/<dot>.json               the dot's InfoPoint (title, text, narration
                                       name, evidence)
  assets/scenes/main/infoDots.json     the dots of the main scene, by zone
  assets/locations.json                the guided tour's locations (content/locations.md)
  assets/narration/<dot>.wav           the dot's narration, spoken by espeak-ng
  assets/narration/location<i>.wav     each location's narration
  assets/narration/manifest.json       the text each narration was made from
                                       (its hash), so only changed texts are
                                       spoken again

  scripts/content.py           check, then write what is out of date
  scripts/content.py --check   check only, and fail when a written file is
                               missing or out of date (CI runs this)

See docs/content.md for the source format and the checks.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
ASSETS = os.path.join(ROOT, "assets")

# Zones by their x ranges in the site frame (metres, +X east); see docs/content.md.
ZONES = [
    ("ONE", 18.0, 60.0),
    ("TWO", 0.0, 18.0),
    ("THREE", -9.0, 0.0),
    ("FOUR", -13.5, -9.0),
]
DOTS_PER_ZONE = (10, 40)
WORDS = (60, 150)
# Where a dot may sit for the player to reach it: height above the ground, and
# how far north or south of the axis (the camp reaches beyond the courtyard).
HEIGHT = (0.3, 3.5)
HALF_WIDTH = 30.0
# Chapters per book, for checking references.
CHAPTERS = {
    "Genesis": 50, "Exodus": 40, "Leviticus": 27, "Numbers": 36, "Deuteronomy": 34,
    "Joshua": 24, "Judges": 21, "1 Samuel": 31, "2 Samuel": 24, "1 Kings": 22,
    "2 Kings": 25, "1 Chronicles": 29, "2 Chronicles": 36, "Psalms": 150,
    "Hebrews": 13, "Revelation": 22,
}
REFERENCE = re.compile(r"^(?P<book>(?:[12] )?[A-Z][a-z]+) (?P<chapter>\d+):(?P<first>\d+)(?:-(?P<last>\d+))?$")
FIELDS = ("title", "position", "passages", "measure", "certainty")
LOCATION_FIELDS = ("button", "position", "heading", "media", "scripture", "summary")
LOCATION_WORDS = (40, 100)
START_LOCATION = 13
VOICE = ["espeak-ng", "-v", "en-gb", "-s", "150"]
# Narrations are shipped small: mono IMA ADPCM at 11,025 Hz.
SHRINK = ["-r", "11025", "-c", "1", "-e", "ima-adpcm"]
SOFTER = ["gain", "-2"]  # room for the resampling, which would clip at full level


class ContentError(Exception):
    pass


def read_sections(path):
    """Yields (name, fields, text, line) for each '## name' section of a file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    sections = []
    current = None
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            current = {"name": line[3:].strip(), "fields": {}, "text": [], "line": number}
            sections.append(current)
        elif current is not None:
            m = re.match(r"^([a-z]+):\s?(.*)$", line)
            if m and not current["text"] and m.group(1) in FIELDS + LOCATION_FIELDS + ("dot", "place"):
                current["fields"][m.group(1)] = m.group(2).strip()
            else:
                current["text"].append(line)
    for s in sections:
        s["text"] = " ".join(" ".join(s["text"]).split())
    return sections


def parse_position(text, where):
    parts = [p.strip() for p in text.split(",")]
    try:
        values = [float(p) for p in parts]
    except ValueError:
        values = []
    if len(values) != 3:
        raise ContentError(f"{where}: position must be three numbers x, y, z, got \"{text}\"")
    return values


def check_passages(text, where):
    refs = [r.strip() for r in text.split(";") if r.strip()]
    if not refs:
        raise ContentError(f"{where}: no passages")
    for ref in refs:
        m = REFERENCE.match(ref)
        if not m:
            raise ContentError(f"{where}: passage \"{ref}\" is not of the form Book chapter:verse[-verse]")
        book, chapter = m.group("book"), int(m.group("chapter"))
        if book not in CHAPTERS:
            raise ContentError(f"{where}: unknown book \"{book}\" in \"{ref}\"")
        if not 1 <= chapter <= CHAPTERS[book]:
            raise ContentError(f"{where}: {book} has no chapter {chapter}")
        first, last = int(m.group("first")), int(m.group("last") or m.group("first"))
        if first < 1 or last < first:
            raise ContentError(f"{where}: verses of \"{ref}\" run backwards")
    return refs


def load_dots():
    dots, errors, names = [], [], set()
    for index, (zone, west, east) in enumerate(ZONES):
        path = os.path.join(CONTENT, f"zone-{index + 1}.md")
        if not os.path.exists(path):
            errors.append(f"{os.path.relpath(path, ROOT)}: missing")
            continue
        sections = read_sections(path)
        if not DOTS_PER_ZONE[0] <= len(sections) <= DOTS_PER_ZONE[1]:
            errors.append(f"{os.path.relpath(path, ROOT)}: {len(sections)} dots; a zone holds "
                          f"{DOTS_PER_ZONE[0]} to {DOTS_PER_ZONE[1]}")
        for s in sections:
            where = f"{os.path.relpath(path, ROOT)}:{s['line']} ({s['name']})"
            try:
                if not re.fullmatch(r"[a-z][A-Za-z0-9]*", s["name"]):
                    raise ContentError(f"{where}: a dot's name is a camelCase word")
                if s["name"] in names:
                    raise ContentError(f"{where}: the name is used twice")
                names.add(s["name"])
                missing = [k for k in FIELDS if k not in s["fields"]]
                if missing:
                    raise ContentError(f"{where}: missing {', '.join(missing)}")
                if not s["fields"]["title"]:
                    raise ContentError(f"{where}: empty title")
                words = len(s["text"].split())
                if not WORDS[0] <= words <= WORDS[1]:
                    raise ContentError(f"{where}: {words} words; a text has {WORDS[0]} to {WORDS[1]}")
                if not s["fields"]["certainty"]:
                    raise ContentError(f"{where}: no line on what is certain")
                x, y, z = parse_position(s["fields"]["position"], where)
                if not west < x < east:
                    raise ContentError(f"{where}: x = {x} lies outside zone {zone} ({west} < x < {east})")
                if not HEIGHT[0] <= y <= HEIGHT[1] or abs(z) > HALF_WIDTH:
                    raise ContentError(f"{where}: ({x}, {y}, {z}) is out of the player's reach")
                refs = check_passages(s["fields"]["passages"], where)
                dots.append({
                    "name": s["name"], "zone": index, "title": s["fields"]["title"], "text": s["text"],
                    "position": [x, y, z], "passages": refs, "measure": s["fields"]["measure"],
                    "certainty": s["fields"]["certainty"],
                })
            except ContentError as e:
                errors.append(str(e))
    return dots, errors


def load_artifacts(dots):
    path = os.path.join(CONTENT, "artifacts.md")
    by_name = {d["name"]: d for d in dots}
    artifacts, errors = [], []
    for s in read_sections(path):
        where = f"{os.path.relpath(path, ROOT)}:{s['line']} ({s['name']})"
        try:
            dot = s["fields"].get("dot", "")
            if dot not in by_name:
                raise ContentError(f"{where}: dot \"{dot}\" is not a dot of the content")
            check_passages(s["fields"].get("passages", ""), where)
            parse_position(s["fields"].get("position", ""), where)
            by_name[dot]["artifact"] = s["name"]
            artifacts.append(s["name"])
        except ContentError as e:
            errors.append(str(e))
    return artifacts, errors


def load_locations():
    path = os.path.join(CONTENT, "locations.md")
    locations, errors = [], []
    sections = read_sections(path) if os.path.exists(path) else []
    if len(sections) <= START_LOCATION:
        errors.append(f"content/locations.md: {len(sections)} locations; the tour needs at least {START_LOCATION + 1}")
    for index, s in enumerate(sections):
        where = f"content/locations.md:{s['line']} (location {index}, {s['name']})"
        try:
            missing = [k for k in LOCATION_FIELDS if not s["fields"].get(k)]
            if missing:
                raise ContentError(f"{where}: missing {', '.join(missing)}")
            words = len(s["text"].split())
            if not LOCATION_WORDS[0] <= words <= LOCATION_WORDS[1]:
                raise ContentError(f"{where}: {words} words; a location's text has "
                                   f"{LOCATION_WORDS[0]} to {LOCATION_WORDS[1]}")
            x, y, z = parse_position(s["fields"]["position"], where)
            if not ZONES[-1][1] < x < ZONES[0][2] or abs(z) > HALF_WIDTH or y != 0:
                raise ContentError(f"{where}: ({x}, {y}, {z}) is not a place on the ground of the site")
            try:
                heading = float(s["fields"]["heading"])
            except ValueError:
                raise ContentError(f"{where}: heading must be a number of degrees")
            check_passages(s["fields"]["scripture"], where)
            locations.append({
                "name": f"location{index:02d}", "label": s["name"], "position": [x, y, z], "heading": heading,
                "button": s["fields"]["button"],
                "text": s["text"], "media": s["fields"]["media"], "scripture": s["fields"]["scripture"],
                "summary": s["fields"]["summary"],
            })
        except ContentError as e:
            errors.append(str(e))
    return locations, errors


# --- solid boxes of the main scene, for the "not inside a collider" check

def solid_boxes():
    """World boxes (min, max) of the non-trigger box colliders of the main scene
    and its templates, turned boxes taken by their unturned size (a check, not
    physics: a dot inside such a box could not be tapped)."""
    boxes = []

    def walk(entity, origin, file):
        if not isinstance(entity, dict):
            return
        pos = entity.get("position", [0, 0, 0])
        here = [origin[i] + pos[i] for i in range(3)]
        if "template" in entity:
            tpath = os.path.join(ASSETS, entity["template"])
            if os.path.exists(tpath) and os.path.abspath(tpath) != os.path.abspath(file):
                with open(tpath, encoding="utf-8") as f:
                    root = json.load(f)
                inner = dict(root)
                inner["position"] = [0, 0, 0]
                walk(inner, here, tpath)
        for c in entity.get("components", []):
            fields = c.get("fields", {})
            if c.get("type") == "BoxCollider" and not fields.get("isTrigger", False):
                size = fields.get("size", [1, 1, 1])
                center = fields.get("center", [0, 0, 0])
                mid = [here[i] + center[i] for i in range(3)]
                boxes.append(([mid[i] - size[i] / 2 for i in range(3)], [mid[i] + size[i] / 2 for i in range(3)],
                              entity.get("name", "")))
        for child in entity.get("children", []):
            walk(child, here, file)

    main = os.path.join(ASSETS, "scenes", "main.json")
    with open(main, encoding="utf-8") as f:
        scene = json.load(f)
    for e in scene.get("entities", []):
        if e.get("name") == "infoDotsParent":
            continue
        walk(e, [0, 0, 0], main)
    return boxes


def check_reach(dots):
    errors = []
    for min_, max_, name in solid_boxes():
        for d in dots:
            p = d["position"]
            if all(min_[i] < p[i] < max_[i] for i in range(3)):
                errors.append(f"dot {d['name']} at {p} lies inside the collider of \"{name}\"")
    return errors


# --- what is written

def evidence_line(d):
    parts = ["Passages: " + "; ".join(d["passages"]) + "."]
    if d["measure"]:
        parts.append("Measure: " + d["measure"] + ".")
    parts.append(d["certainty"])
    return " ".join(parts)


def zone_folder(d):
    return "zone" + str(d["zone"] + 1)


def info_point(d):
    return {
        "title": d["title"],
        "information": d["text"],
        "audio": zone_folder(d) + "/" + d["name"] + ".wav",
        "image": "",
        "evidence": evidence_line(d),
    }


def location_point(l):
    return {"title": l["label"], "information": l["text"], "audio": "locations/" + l["name"] + ".wav", "image": ""}


# The look of a dot: a small sphere, gold until found, green once found.
DOT_LOOK = {"color": [1.0, 0.8, 0.2, 1]}
FOUND_LOOK = {"color": [0.3, 0.85, 0.4, 1]}


def dots_template(dots):
    zones = []
    for index in range(len(ZONES)):
        children = []
        for d in (d for d in dots if d["zone"] == index):
            children.append({
                "name": d["name"],
                "position": d["position"],
                "children": [{
                    "name": "Marker",
                    "tag": "Respawn",
                    "layer": 8,
                    "components": [
                        {"type": "SphereCollider", "fields": {"radius": 0.35, "isTrigger": True}},
                        {"type": "MeshFilter", "fields": {"shape": "sphere", "size": [0.5, 0.5, 0.5], "segments": 16}},
                        {"type": "MeshRenderer", "fields": {"material": DOT_LOOK}},
                        {"type": "infoController", "fields": {
                            "zone": index,
                            "point": "info/" + zone_folder(d) + "/" + d["name"] + ".json",
                            "isArtifact": "artifact" in d,
                            "selectedMat": FOUND_LOOK,
                            "originalMat": DOT_LOOK,
                        }},
                    ],
                }],
            })
        zones.append({"name": "Zone" + str(index + 1), "children": children})
    return {"name": "InfoDots", "children": zones}


def dumps(value):
    return json.dumps(value, indent=1, ensure_ascii=False) + "\n"


def audio_of(item):
    """The narration's path under assets/narration/ and the words spoken."""
    if "zone" in item:
        return zone_folder(item) + "/" + item["name"] + ".wav", item["title"] + ". " + item["text"]
    return "locations/" + item["name"] + ".wav", item["label"] + ". " + item["text"]


def text_hash(item):
    return hashlib.sha256((" ".join(VOICE + SHRINK + SOFTER) + "\n" + audio_of(item)[1]).encode("utf-8")).hexdigest()


def speak(item, target):
    for tool in ("espeak-ng", "sox"):
        if not shutil.which(tool):
            raise ContentError(f"{tool} is not installed (scripts/deps.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        small = os.path.join(tmp, "small.wav")
        subprocess.run(VOICE + ["-w", raw, audio_of(item)[1]], check=True)
        subprocess.run(["sox", raw] + SHRINK + [small] + SOFTER, check=True)
        os.replace(small, target)


def replace_once(text, pattern, value, where):
    new, count = re.subn(pattern, lambda m: m.group(1) + value, text, count=1, flags=re.S)
    if count != 1:
        raise ContentError(f"{where}: no place for {pattern!r}")
    return new


def scene_files(locations):
    """The tour's texts and places written into the main scene's templates that
    show them, each file kept in its own layout: the titles and texts of the
    GameManager's infoManager, the scripture panels, the jump markers of the
    camera rig and the names of the points of interest."""
    files = {}
    main = os.path.join(ASSETS, "scenes", "main")

    path = os.path.join(main, "gameManager.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text = replace_once(text, r'("InfoTitles": )\[.*?\](?=, "InfoTexts")',
                            json.dumps([l["label"] for l in locations], ensure_ascii=False), path)
        text = replace_once(text, r'("InfoTexts": )\[.*?\](?=, "MediaPanels")',
                            json.dumps([l["text"] for l in locations], ensure_ascii=False), path)
        files[path] = text

    for l in locations:
        path = os.path.join(main, "scripture", "scripture" + l["name"][-2:] + ".json")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            panel = json.load(f)
        for c in panel.get("components", []):
            if c.get("type") == "Text":
                c.setdefault("fields", {})["text"] = l["scripture"] + ": " + l["summary"]
        files[path] = json.dumps(panel, indent=1, ensure_ascii=False) + "\n"

    path = os.path.join(main, "cameraRig.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for l in locations:
            marker = "Location" + l["name"][-2:]
            # The jump turns the player to the marker's heading plus 90 degrees; the
            # marker's own tilt (its x and z angles: the camera's roll and pitch) stays.
            yaw = (l["heading"] - 90) % 360
            yaw = int(yaw) if yaw == int(yaw) else yaw
            pattern = (r'("name": "' + marker + r'", "position": )\[[^\]]*\], "rotation": \[\s*([^,\]]+),'
                       r'\s*[^,\]]+,\s*([^\]]+)\]')
            found = re.search(pattern, text)
            if not found:
                raise ContentError(f"{path}: no jump marker {marker}")
            pose = (json.dumps([round(v, 3) for v in l["position"]]) + ', "rotation": [' + found.group(2) + ", " +
                    json.dumps(yaw) + ", " + found.group(3) + "]")
            text = text[:found.start()] + found.group(1) + pose + text[found.end():]
        # The jump buttons' labels, in location order, below the "Locations" bar.
        start = text.find('"name": "Locations"')
        if start < 0:
            raise ContentError(f"{path}: no \"Locations\" buttons")
        label = re.compile(r'(\{"type": "Text", "fields": \{"text": )"[^"]*"')
        for l in locations:
            found = label.search(text, start)
            if not found:
                raise ContentError(f"{path}: no label for the button of {l['name']}")
            value = json.dumps(l["button"], ensure_ascii=False)
            text = text[:found.start()] + found.group(1) + value + text[found.end():]
            start = found.start() + len(found.group(1)) + len(value)
        # Each jump button also names its location under the tour panel.
        start = text.find('"name": "Locations"')
        for index, l in enumerate(locations):
            call = re.compile(r'("method": "highlightButton", "argument": ' + str(index) + r'\})'
                              r'(, \{"target": "InfoUI/TourPanel/LocationName"[^}]*\})?')
            found = call.search(text, start)
            if not found:
                raise ContentError(f"{path}: no highlight call on the button of {l['name']}")
            naming = (', {"target": "InfoUI/TourPanel/LocationName", "component": "updateLocation", '
                      '"method": "updateLocationText", "argument": ' + json.dumps(l["label"], ensure_ascii=False) + "}")
            text = text[:found.start()] + found.group(1) + naming + text[found.end():]
            start = found.start() + len(found.group(1)) + len(naming)
        files[path] = text

    path = os.path.join(main, "pointsOfInterest.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            points = json.load(f)

        def name_points(entity):
            for c in entity.get("components", []):
                if c.get("type") == "pointOfInterest":
                    index = c.get("fields", {}).get("POIindex", -1)
                    if 0 <= index < len(locations):
                        c["fields"]["locationName"] = locations[index]["label"]
            for child in entity.get("children", []):
                name_points(child)

        name_points(points)
        files[path] = json.dumps(points, indent=1, ensure_ascii=False) + "\n"
    return files


def planned_files(dots, locations):
    files = {os.path.join(ASSETS, "info", zone_folder(d), d["name"] + ".json"): dumps(info_point(d)) for d in dots}
    for l in locations:
        files[os.path.join(ASSETS, "info", "locations", l["name"] + ".json")] = dumps(location_point(l))
    files[os.path.join(ASSETS, "scenes", "main", "infoDots.json")] = dumps(dots_template(dots))
    files.update(scene_files(locations))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="check only; fail when a written file is out of date")
    args = parser.parse_args()

    dots, errors = load_dots()
    artifacts, more = load_artifacts(dots)
    errors += more
    errors += check_reach(dots)
    locations, more = load_locations()
    errors += more
    spoken = dots + locations
    if len(dots) < 60:
        errors.append(f"{len(dots)} dots in all; the site holds at least 60")

    manifest_path = os.path.join(ASSETS, "narration", "manifest.json")
    manifest = {}
    if os.path.exists(manifest_path):
        with open(manifest_path, encoding="utf-8") as f:
            manifest = json.load(f)

    planned = planned_files(dots, locations)
    stale = []
    for path, text in planned.items():
        current = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                current = f.read()
        if current != text:
            stale.append((path, text))
    unspoken = [d for d in spoken
                if manifest.get(audio_of(d)[0]) != text_hash(d)
                or not os.path.exists(os.path.join(ASSETS, "narration", audio_of(d)[0]))]
    said = {audio_of(d)[0] for d in spoken}
    leftovers = []
    for folder, _, files in os.walk(os.path.join(ASSETS, "info")):
        leftovers += [os.path.join(folder, f) for f in sorted(files)
                      if f.endswith(".json") and os.path.join(folder, f) not in planned]

    if errors:
        for e in errors:
            print("content: " + e, file=sys.stderr)
        return 1
    if args.check:
        problems = [f"{os.path.relpath(p, ROOT)} is out of date" for p, _ in stale]
        problems += [f"narration of {d['name']} is missing or out of date" for d in unspoken]
        problems += [f"{os.path.relpath(p, ROOT)} belongs to no dot" for p in leftovers]
        for p in problems:
            print("content: " + p + " (run scripts/content.py)", file=sys.stderr)
        if problems:
            return 1
        print(f"content: {len(dots)} dots in {len(ZONES)} zones, {len(artifacts)} artifacts, "
              f"{len(locations)} locations: all checks passed")
        return 0

    for path, text in stale:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
        print("wrote " + os.path.relpath(path, ROOT))
    for path in leftovers:
        os.remove(path)
        print("removed " + os.path.relpath(path, ROOT))
    os.makedirs(os.path.join(ASSETS, "narration"), exist_ok=True)
    for d in unspoken:
        target = os.path.join(ASSETS, "narration", audio_of(d)[0])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        speak(d, target)
        manifest[audio_of(d)[0]] = text_hash(d)
        print("spoke " + audio_of(d)[0])
    for name in [n for n in manifest if n not in said]:
        del manifest[name]
        wav = os.path.join(ASSETS, "narration", name)
        if os.path.exists(wav):
            os.remove(wav)
    with open(manifest_path + ".tmp", "w", encoding="utf-8") as f:
        f.write(dumps(dict(sorted(manifest.items()))))
    os.replace(manifest_path + ".tmp", manifest_path)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except ContentError as e:
        print("content: " + str(e), file=sys.stderr)
        sys.exit(1)
