#!/usr/bin/env python3
"""Writes the sanctuary's 3D model as scene templates built from shapes, and
the small pictures its hangings use:

  assets/scenes/main/site.json       ground, desert, courtyard, altar, basin, tent, furniture
  assets/scenes/main/artifacts.json  the small models of the four collected artifacts
  assets/textures/*.png              linen, the embroidered screens, the veil

Run it again after changing a measure; docs/rendering.md explains the model.
Metres, 1 cubit = 0.45 m; +x east, +z north, +y up; the ground is y = 0.
"""
import json
import os
import struct
import sys
import zlib

CUBIT = 0.45
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Colours (linear 0..1) of the materials named in the sources.
SAND = [0.78, 0.66, 0.47]
DUNE = [0.80, 0.67, 0.46]
HILL = [0.62, 0.50, 0.38]
LINEN = [0.94, 0.92, 0.86]
BRONZE = [0.64, 0.42, 0.21]
SILVER = [0.80, 0.81, 0.83]
GOLD = [0.88, 0.68, 0.26]
ACACIA = [0.52, 0.36, 0.21]
LEATHER = [0.33, 0.29, 0.27]
RAM_RED = [0.55, 0.19, 0.14]
GOAT_HAIR = [0.19, 0.17, 0.16]
BREAD = [0.80, 0.62, 0.36]
STONE = [0.62, 0.60, 0.56]
WATER = [0.35, 0.55, 0.65]
BLOSSOM = [0.96, 0.92, 0.88]
LEAF = [0.35, 0.55, 0.25]


def material(color, texture=None, tiling=None, unlit=False, double_sided=False):
    m = {"color": color}
    if texture:
        m["texture"] = texture
    if tiling:
        m["tiling"] = tiling
    if unlit:
        m["unlit"] = True
    if double_sided:
        m["doubleSided"] = True
    return m


def r(v):
    return [round(x, 4) for x in v]


def shape(name, kind, position, size, color, rotation=None, segments=None, texture=None, tiling=None,
          outline=None, **extra):
    fields = {"shape": kind, "size": r(size)}
    if segments:
        fields["segments"] = segments
    if outline:
        fields["outline"] = [r(p) for p in outline]
    e = {"name": name, "position": r(position)}
    if rotation:
        e["rotation"] = r(rotation)
    e["components"] = [
        {"type": "MeshFilter", "fields": fields},
        {"type": "MeshRenderer", "fields": {"material": material(color, texture, tiling, **extra)}},
    ]
    return e


def group(name, children, position=None):
    e = {"name": name}
    if position:
        e["position"] = r(position)
    e["children"] = children
    return e


# --- the ground and the desert around the camp ----------------------------------

def ground():
    parts = [shape("Sand", "box", [0, -0.05, 0], [1200, 0.1, 1200], SAND, texture="textures/sand.png", tiling=[300, 300])]
    # Low dunes and far hills make the horizon: big squashed spheres and cones.
    dunes = [(-160, -140, 90, 9), (120, -190, 120, 11), (230, 40, 100, 8), (-240, 60, 140, 12),
             (40, 230, 130, 10), (-90, 210, 90, 7), (190, 180, 110, 9), (-200, -230, 120, 10)]
    for i, (x, z, width, height) in enumerate(dunes):
        parts.append(shape(f"Dune{i}", "sphere", [x, 0, z], [width, height * 2, width * 0.6], DUNE, segments=32))
    hills = [(-420, -300, 160, 45), (380, -360, 200, 60), (450, 260, 180, 50), (-380, 380, 220, 70), (60, -480, 240, 55)]
    for i, (x, z, width, height) in enumerate(hills):
        parts.append(shape(f"Hill{i}", "cone", [x, height / 2, z], [width, height, width * 0.8], HILL, segments=20))
    return group("Desert", parts)


# --- the courtyard: posts, linen hangings, the gate screen ------------------------

def fence():
    half_x, half_z = 50 * CUBIT, 25 * CUBIT
    height = 5 * CUBIT
    step = 5 * CUBIT  # posts 5 cubits apart: 20 on each long side, 10 on each short side
    points = []
    for i in range(20):
        points.append((-half_x + i * step, -half_z))   # south side, west to east
        points.append((half_x - i * step, half_z))     # north side, east to west
    for i in range(10):
        points.append((half_x, -half_z + i * step))    # east side, south to north
        points.append((-half_x, half_z - i * step))    # west side, north to south
    posts = []
    for i, (x, z) in enumerate(sorted(points)):
        posts.append(group(f"Post{i}", [
            shape("Base", "box", [0, 0.12, 0], [0.32, 0.24, 0.32], BRONZE),
            shape("Shaft", "cylinder", [0, height / 2, 0], [0.14, height, 0.14], ACACIA, segments=10),
            shape("Band", "cylinder", [0, height - 0.25, 0], [0.17, 0.08, 0.17], SILVER, segments=10),
            shape("Cap", "cylinder", [0, height + 0.03, 0], [0.2, 0.06, 0.2], SILVER, segments=10),
        ], [x, 0, z]))
    linen = dict(texture="textures/linen.png")
    gate_half = 10 * CUBIT
    side = half_z - gate_half  # 15 cubits of hangings on each side of the gate
    hangings = [
        shape("North", "box", [0, height / 2 + 0.1, half_z], [2 * half_x, height - 0.2, 0.04], LINEN, tiling=[40, 2], **linen),
        shape("South", "box", [0, height / 2 + 0.1, -half_z], [2 * half_x, height - 0.2, 0.04], LINEN, tiling=[40, 2], **linen),
        shape("West", "box", [-half_x, height / 2 + 0.1, 0], [0.04, height - 0.2, 2 * half_z], LINEN, tiling=[20, 2], **linen),
        shape("EastNorth", "box", [half_x, height / 2 + 0.1, gate_half + side / 2], [0.04, height - 0.2, side], LINEN,
              tiling=[6, 2], **linen),
        shape("EastSouth", "box", [half_x, height / 2 + 0.1, -gate_half - side / 2], [0.04, height - 0.2, side], LINEN,
              tiling=[6, 2], **linen),
        # The gate screen: 20 cubits of blue, purple, scarlet and linen, embroidered, on four posts.
        shape("GateScreen", "box", [half_x + 0.12, height / 2 + 0.1, 0], [0.05, height - 0.2, 2 * gate_half], [1, 1, 1],
              texture="textures/embroidered.png", tiling=[5, 1]),
    ]
    # Hooks and a silver rod carry the hangings along the tops of the posts.
    rods = [
        shape("RodNorth", "cylinder", [0, height - 0.1, half_z], [0.04, 2 * half_x, 0.04], SILVER, rotation=[0, 0, 90], segments=6),
        shape("RodSouth", "cylinder", [0, height - 0.1, -half_z], [0.04, 2 * half_x, 0.04], SILVER, rotation=[0, 0, 90], segments=6),
        shape("RodWest", "cylinder", [-half_x, height - 0.1, 0], [0.04, 2 * half_z, 0.04], SILVER, rotation=[90, 0, 0], segments=6),
        shape("RodEast", "cylinder", [half_x, height - 0.1, 0], [0.04, 2 * half_z, 0.04], SILVER, rotation=[90, 0, 0], segments=6),
    ]
    return group("Courtyard", [group("Posts", posts), group("Hangings", hangings), group("Rods", rods)])


# --- the bronze altar and the basin ------------------------------------------------

def altar():
    w, h = 5 * CUBIT, 3 * CUBIT
    parts = [
        shape("Body", "box", [0, h / 2, 0], [w, h, w], BRONZE),
        # The grating half way up (27:5), a ledge round the middle.
        shape("Grating", "box", [0, h / 2, 0], [w + 0.08, 0.12, w + 0.08], [0.36, 0.24, 0.13]),
        shape("Hearth", "box", [0, h + 0.01, 0], [w - 0.2, 0.02, w - 0.2], [0.18, 0.14, 0.12]),
    ]
    for i, (sx, sz) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)]):
        parts.append(shape(f"Horn{i}", "cone", [sx * (w / 2 - 0.12), h + 0.14, sz * (w / 2 - 0.12)], [0.2, 0.28, 0.2], BRONZE,
                           segments=12))
    # Poles through rings on two sides, for carrying.
    for i, sz in enumerate([1, -1]):
        parts.append(shape(f"Pole{i}", "cylinder", [0, h * 0.45, sz * (w / 2 + 0.1)], [0.08, w + 1.4, 0.08], ACACIA,
                           rotation=[0, 0, 90], segments=8))
    return group("Altar", parts, [11.25, 0, 0])


def basin():
    return group("Basin", [
        shape("Foot", "cylinder", [0, 0.06, 0], [0.8, 0.12, 0.8], BRONZE, segments=24),
        shape("Stand", "cylinder", [0, 0.45, 0], [0.28, 0.7, 0.28], BRONZE, segments=16),
        shape("Bowl", "sphere", [0, 0.92, 0], [1.3, 0.45, 1.3], [0.72, 0.52, 0.30], segments=32),
        shape("Water", "cylinder", [0, 1.0, 0], [1.1, 0.02, 1.1], WATER, segments=32),
    ], [5.6, 0, 0])


# --- the tent: boards, coverings, door screen, veil ----------------------------------

def tent():
    west, east = -30 * CUBIT, 0.0
    half_z = 5 * CUBIT
    height = 10 * CUBIT
    board = 1.5 * CUBIT
    thick = 0.2
    boards, bases = [], []

    def add_board(name, x, z, along_x):
        size = [board - 0.01, height, thick] if along_x else [thick, height, board - 0.01]
        boards.append(shape(name, "box", [x, height / 2 + 0.12, z], size, GOLD))
        for k, offset in enumerate([-board / 4, board / 4]):
            bx, bz = (x + offset, z) if along_x else (x, z + offset)
            bases.append(shape(f"{name}Base{k}", "box", [bx, 0.12, bz], [board / 2 - 0.02, 0.24, thick + 0.08], SILVER))

    for i in range(20):  # 20 boards on each long side
        x = west + (i + 0.5) * board
        add_board(f"South{i}", x, -half_z - thick / 2, True)
        add_board(f"North{i}", x, half_z + thick / 2, True)
    for i in range(6):  # 6 at the back, and two corner boards
        add_board(f"West{i}", west - thick / 2, -3 * board + (i + 0.5) * board, False)
    add_board("CornerSouth", west - thick / 2, -half_z + 0.01 - board / 2 + board, False)
    add_board("CornerNorth", west - thick / 2, half_z - 0.01 + board / 2 - board, False)

    top = height + 0.12
    coverings = [
        # Inside: the linen curtains with cherubim form the ceiling.
        shape("LinenCeiling", "box", [(west + east) / 2, top + 0.02, 0], [east - west + 0.4, 0.04, 2 * half_z + 0.4], [1, 1, 1],
              texture="textures/veil.png", tiling=[6, 2]),
        shape("GoatHair", "box", [(west + east) / 2 - 0.1, top + 0.07, 0], [east - west + 0.7, 0.06, 2 * half_z + 0.9], GOAT_HAIR),
        shape("RamSkins", "box", [(west + east) / 2 - 0.1, top + 0.12, 0], [east - west + 0.8, 0.05, 2 * half_z + 1.0], RAM_RED),
        shape("Leather", "box", [(west + east) / 2 - 0.1, top + 0.17, 0], [east - west + 0.9, 0.05, 2 * half_z + 1.1], LEATHER),
    ]
    # The coverings fall over the sides and the back; the gold boards and silver bases show below.
    drop = height - 1.2
    for name, x, z, size in [
        ("DrapeNorth", (west + east) / 2 - 0.1, half_z + thick + 0.3, [east - west + 0.9, drop, 0.06]),
        ("DrapeSouth", (west + east) / 2 - 0.1, -half_z - thick - 0.3, [east - west + 0.9, drop, 0.06]),
        ("DrapeWest", west - thick - 0.3, 0, [0.06, drop, 2 * half_z + 1.1]),
    ]:
        coverings.append(shape(name, "box", [x, top + 0.17 - drop / 2, z], size, LEATHER))

    door = [shape("DoorScreen", "box", [east + 0.15, height / 2 + 0.12, 0], [0.05, height - 0.1, 2 * half_z], [1, 1, 1],
                  texture="textures/embroidered.png", tiling=[3, 2])]
    for i in range(5):  # five pillars with bronze bases
        z = -half_z + i * (2 * half_z / 4)
        door.append(shape(f"Pillar{i}", "cylinder", [east + 0.3, height / 2 + 0.12, z], [0.18, height, 0.18], GOLD, segments=12))
        door.append(shape(f"PillarBase{i}", "box", [east + 0.3, 0.12, z], [0.34, 0.24, 0.34], BRONZE))

    veil_x = -20 * CUBIT
    veil = [shape("Curtain", "box", [veil_x, height / 2 + 0.12, 0], [0.05, height - 0.05, 2 * half_z], [1, 1, 1],
                  texture="textures/veil.png", tiling=[2, 2])]
    for i in range(4):  # four gold-covered pillars with silver bases
        z = -half_z + (i + 0.5) * (2 * half_z / 4)
        veil.append(shape(f"Pillar{i}", "cylinder", [veil_x - 0.2, height / 2 + 0.12, z], [0.18, height, 0.18], GOLD, segments=12))
        veil.append(shape(f"PillarBase{i}", "box", [veil_x - 0.2, 0.12, z], [0.34, 0.24, 0.34], SILVER))

    floor = shape("Floor", "box", [(west + east) / 2, 0.01, 0], [east - west, 0.02, 2 * half_z], [0.70, 0.60, 0.45])
    return group("Tent", [group("Boards", boards), group("Bases", bases), group("Coverings", coverings),
                          group("Door", door), group("Veil", veil), floor])


# --- the furniture ------------------------------------------------------------

def lampstand():
    # South side of the holy place, its seven lamps in a row from south to north.
    parts = [
        shape("Foot", "cylinder", [0, 0.05, 0], [0.4, 0.1, 0.4], GOLD, segments=16),
        shape("Shaft", "cylinder", [0, 0.8, 0], [0.07, 1.5, 0.07], GOLD, segments=10),
        shape("Lamp3", "sphere", [0, 1.57, 0], [0.1, 0.07, 0.1], GOLD, segments=12),
    ]
    for k, spread in enumerate([0.2, 0.4, 0.6]):
        low = 1.55 - 0.25 - k * 0.25
        for side, sign in (("S", -1), ("N", 1)):
            z = sign * spread
            parts.append(shape(f"Arm{side}{k}", "cylinder", [0, low, z / 2], [0.04, spread, 0.04], GOLD,
                               rotation=[90, 0, 0], segments=8))
            parts.append(shape(f"Branch{side}{k}", "cylinder", [0, (low + 1.55) / 2, z], [0.04, 1.55 - low, 0.04], GOLD, segments=8))
            parts.append(shape(f"Cup{side}{k}", "cone", [0, (low + 1.55) / 2, z], [0.07, 0.08, 0.07], GOLD, segments=10))
            lamp = 3 + sign * (k + 1)
            parts.append(shape(f"Lamp{lamp}", "sphere", [0, 1.57, z], [0.1, 0.07, 0.1], GOLD, segments=12))
    return group("Lampstand", parts, [-7, 0, -1.6])


def table():
    length, depth, height = 2 * CUBIT, 1 * CUBIT, 1.5 * CUBIT
    parts = [
        shape("Top", "box", [0, height - 0.03, 0], [length, 0.06, depth], GOLD),
        shape("RimNorth", "box", [0, height + 0.03, depth / 2 - 0.01], [length, 0.06, 0.02], GOLD),
        shape("RimSouth", "box", [0, height + 0.03, -depth / 2 + 0.01], [length, 0.06, 0.02], GOLD),
    ]
    for i, (sx, sz) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)]):
        parts.append(shape(f"Leg{i}", "box", [sx * (length / 2 - 0.04), (height - 0.06) / 2, sz * (depth / 2 - 0.04)],
                           [0.05, height - 0.06, 0.05], GOLD))
    # Twelve loaves in two piles of six.
    for pile, x in enumerate([-length / 4, length / 4]):
        for k in range(6):
            parts.append(shape(f"Loaf{pile * 6 + k}", "cylinder", [x, height + 0.03 + k * 0.045, 0], [0.3, 0.04, 0.3], BREAD,
                               segments=16))
    return group("Table", parts, [-7, 0, 1.4])


def incense_altar():
    w, h = 1 * CUBIT, 2 * CUBIT
    parts = [
        shape("Body", "box", [0, h / 2, 0], [w, h, w], GOLD),
        shape("Crown", "box", [0, h - 0.03, 0], [w + 0.05, 0.05, w + 0.05], GOLD),
    ]
    for i, (sx, sz) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)]):
        parts.append(shape(f"Horn{i}", "cone", [sx * (w / 2 - 0.04), h + 0.05, sz * (w / 2 - 0.04)], [0.06, 0.1, 0.06], GOLD,
                           segments=8))
    return group("IncenseAltar", parts, [-8, 0, 0])


def ark():
    length, width, height = 2.5 * CUBIT, 1.5 * CUBIT, 1.5 * CUBIT
    parts = [
        shape("Chest", "box", [0, height / 2 + 0.05, 0], [length, height, width], GOLD),
        shape("Cover", "box", [0, height + 0.07, 0], [length + 0.02, 0.04, width + 0.02], [0.95, 0.78, 0.32]),
    ]
    # The poles stay in their rings; here they run east-west (a reading: 1 Kings 8:8).
    for i, sz in enumerate([1, -1]):
        parts.append(shape(f"Pole{i}", "cylinder", [0, 0.2, sz * (width / 2 + 0.05)], [0.05, length + 1.2, 0.05], GOLD,
                           rotation=[0, 0, 90], segments=8))
    # Two cherubim of one piece with the cover, facing each other, wings spread
    # over it. Their form is not described: kept simple.
    for i, sx in enumerate([1, -1]):
        x = sx * (length / 2 - 0.12)
        parts.append(shape(f"Cherub{i}", "capsule", [x, height + 0.3, 0], [0.14, 0.45, 0.14], GOLD, segments=12))
        parts.append(shape(f"Cherub{i}Wings", "box", [x - sx * 0.12, height + 0.5, 0], [0.26, 0.03, width * 0.9], GOLD,
                           rotation=[0, 0, -sx * 20]))
    return group("Ark", parts, [-11.25, 0, 0])


# --- the award artifacts: small models kept before the testimony -------------------

def artifacts():
    jar = group("JarOfManna", [
        shape("Body", "sphere", [0, 0.12, 0], [0.18, 0.22, 0.18], GOLD, segments=16),
        shape("Neck", "cylinder", [0, 0.25, 0], [0.09, 0.08, 0.09], GOLD, segments=12),
        shape("Lip", "cylinder", [0, 0.3, 0], [0.12, 0.02, 0.12], GOLD, segments=12),
    ], [-10.35, 0, -0.45])
    rod = [shape("Staff", "cylinder", [0, 0.6, 0], [0.035, 1.2, 0.035], ACACIA, rotation=[0, 0, 8], segments=8)]
    for k in range(5):  # it budded, blossomed and bore almonds (Numbers 17:8)
        rod.append(shape(f"Blossom{k}", "sphere", [0.02 - k * 0.016, 0.75 + k * 0.1, 0.025 * (1 if k % 2 else -1)],
                         [0.05, 0.05, 0.05], BLOSSOM if k % 2 else LEAF, segments=8))
    rod_group = group("RodOfAaron", rod, [-10.3, 0, 0.45])
    tablets = []
    for i, z in enumerate([-0.09, 0.09]):
        tablets.append(shape(f"Tablet{i}", "box", [0, 0.18, z], [0.04, 0.3, 0.16], STONE, rotation=[0, 0, -10]))
        tablets.append(shape(f"Tablet{i}Top", "cylinder", [-0.027, 0.33, z], [0.16, 0.04, 0.16], STONE,
                             rotation=[90, 0, 80], segments=16))
    tablets_group = group("TenCommandments", tablets, [-10.45, 0, 0])
    # A small model of the ark for the award panel, kept away from the scene.
    model = group("ArkModel", [
        shape("Chest", "box", [0, 0.09, 0], [0.28, 0.17, 0.17], GOLD),
        shape("Cover", "box", [0, 0.18, 0], [0.29, 0.012, 0.18], [0.95, 0.78, 0.32]),
        shape("Cherub0", "capsule", [0.11, 0.24, 0], [0.035, 0.11, 0.035], GOLD, segments=8),
        shape("Cherub1", "capsule", [-0.11, 0.24, 0], [0.035, 0.11, 0.035], GOLD, segments=8),
        shape("Poles", "cylinder", [0, 0.05, 0.1], [0.015, 0.5, 0.015], GOLD, rotation=[0, 0, 90], segments=6),
    ], [-10.4, 0, 0.9])
    return group("ArtifactModels", [jar, rod_group, tablets_group, model])


# --- the camp: the tribes by their standards, the Levites nearest ----------------

TENT_COLOURS = [GOAT_HAIR, [0.27, 0.23, 0.20], [0.40, 0.33, 0.26]]


def camp_tent(name, x, z, heading, colour):
    # A low tent: walls and a ridge roof (a triangle extruded along the tent).
    return group(name, [
        shape("Walls", "box", [0, 0.7, 0], [4, 1.4, 3], colour),
        shape("Roof", "extrusion", [0, 1.4, 0], [1, 3.2, 1], colour, rotation=[-90, 0, 0],
              outline=[[-2.2, 0], [2.2, 0], [0, 1.0]]),
    ], [x, 0, z]) | {"rotation": [0, heading, 0]}


def camp():
    tents = []
    # Near the tent of meeting: Moses, Aaron and the priests to the east (Numbers 3:38),
    # the Levite clans on the other three sides; kept clear of the view from the gate.
    near = [(40, 12, 0), (40, -12, 0), (44, 17, 0), (44, -17, 0)]
    near += [(x, 20, 90) for x in (-18, -10, -2, 6, 14)] + [(x, -20, 90) for x in (-18, -10, -2, 6, 14)]
    near += [(-33, z, 0) for z in (-12, -4, 4, 12)]
    for i, (x, z, heading) in enumerate(near):
        tents.append(camp_tent(f"Levites{i}", x, z, heading, TENT_COLOURS[i % 3]))
    # The twelve tribes farther out, three to a side, each by its standard.
    sides = {"East": (80, 0, 0, 1), "South": (0, -70, 1, 0), "West": (-85, 0, 0, 1), "North": (0, 70, 1, 0)}
    standards = [[0.7, 0.12, 0.1], [0.15, 0.3, 0.65], [0.85, 0.7, 0.2], [0.2, 0.5, 0.3]]
    for s_index, (side, (cx, cz, ax, az)) in enumerate(sides.items()):
        for tribe in range(3):
            offset = (tribe - 1) * 34
            bx, bz = cx + ax * offset, cz + az * offset
            for k in range(6):
                dx, dz = (k % 3 - 1) * 7, (k // 3 - 0.5) * 8
                x, z = (bx + dx, bz + dz) if ax else (bx + dz, bz + dx)
                tents.append(camp_tent(f"{side}{tribe}Tent{k}", x, z, 90 if ax else 0, TENT_COLOURS[(k + tribe) % 3]))
            tents.append(group(f"{side}{tribe}Standard", [
                shape("Pole", "cylinder", [0, 2, 0], [0.1, 4, 0.1], ACACIA, segments=8),
                shape("Banner", "box", [0.45, 3.5, 0], [0.9, 0.7, 0.03], standards[(s_index + tribe) % 4], double_sided=True),
            ], [bx, 0, bz]))
    return group("Camp", tents)


def site():
    settings = {
        "name": "RenderSettings",
        "components": [{"type": "RenderSettings", "fields": {
            "skyColor": [0.30, 0.50, 0.80], "horizonColor": [0.87, 0.80, 0.67], "groundColor": [0.72, 0.60, 0.43],
            "fogStart": 90, "fogEnd": 700,
            # Without a camera the view stands outside the gate looking west.
            "viewPosition": [32, 1.7, 0], "viewRotation": [4, 270, 0]}}],
    }
    # A morning sun from the east-south-east, so the gate side is lit.
    sun = {"name": "Sun", "rotation": [42, 292, 0],
           "components": [{"type": "Light", "fields": {"color": [1.0, 0.95, 0.86], "intensity": 1.0}}]}
    return group("Site", [settings, sun, ground(), camp(), fence(), altar(), basin(), tent(),
                          group("Furniture", [lampstand(), table(), incense_altar(), ark()])])


# --- small pictures ------------------------------------------------------------------

def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFF) / 255.0


def textures():
    folder = os.path.join(ROOT, "assets", "textures")
    os.makedirs(folder, exist_ok=True)

    def linen(x, y):
        weave = 0.94 + 0.05 * ((x + y) % 2) - 0.03 * noise(x, y, 1)
        return [int(255 * min(1, c * weave)) for c in (1.0, 0.98, 0.93)]
    write_png(os.path.join(folder, "linen.png"), 32, 32, linen)

    blue, purple, scarlet, white = (38, 64, 150), (104, 40, 118), (178, 28, 34), (238, 233, 220)

    def embroidered(x, y):
        # Bands of blue, purple, scarlet and linen, with a woven diamond border.
        band = [blue, white, purple, white, scarlet, white][(x // 8) % 6]
        d = abs((x % 16) - 8) + abs((y % 16) - 8)
        if d == 6 and band is white:
            band = scarlet
        shade = 0.92 + 0.08 * noise(x, y, 2)
        return [int(c * shade) for c in band]
    write_png(os.path.join(folder, "embroidered.png"), 48, 64, embroidered)

    def veil(x, y):
        # A blue ground with purple and scarlet threads and, in rows, light winged
        # figures: a small head over two wings raised in arcs on either side.
        c = blue
        if (x + 2 * y) % 11 == 0:
            c = purple
        if (2 * x + y) % 13 == 0:
            c = scarlet
        cx, cy = x % 32 - 16, y % 32 - 16
        head = cx * cx + (cy + 5) ** 2 <= 5
        body = abs(cx) <= 1 and -3 <= cy <= 5
        wing = False
        for side in (-1, 1):
            dx, dy = cx - side * 7, cy - 2
            ring = dx * dx + dy * dy
            wing = wing or (30 <= ring <= 52 and dy <= 0)
        if head or body or wing:
            c = (214, 190, 120)
        shade = 0.9 + 0.1 * noise(x, y, 3)
        return [int(v * shade) for v in c]
    write_png(os.path.join(folder, "veil.png"), 64, 64, veil)

    def sand(x, y):
        v = 0.9 + 0.1 * noise(x, y, 4)
        return [int(255 * v * c) for c in (1.0, 0.97, 0.92)]
    write_png(os.path.join(folder, "sand.png"), 32, 32, sand)


def dump(entity, indent=0):
    """One entity per line-group: its components on one line each, children indented."""
    pad = " " * indent
    keys = [k for k in entity if k not in ("components", "children")]
    head = ", ".join(f"{json.dumps(k)}: {json.dumps(entity[k])}" for k in keys)
    parts = [head] if head else []
    if "components" in entity:
        items = [f"{pad}   {json.dumps(c, separators=(', ', ': '))}" for c in entity["components"]]
        parts.append('"components": [\n' + ",\n".join(items) + f"\n{pad}  ]")
    if "children" in entity:
        items = [dump(c, indent + 2) for c in entity["children"]]
        parts.append('"children": [\n' + ",\n".join(items) + f"\n{pad}  ]")
    return pad + "{" + (",\n" + pad + "  ").join(parts) + "}"


def main():
    out = os.path.join(ROOT, "assets", "scenes", "main")
    os.makedirs(out, exist_ok=True)
    for name, entity in (("site.json", site()), ("artifacts.json", artifacts())):
        with open(os.path.join(out, name), "w") as f:
            f.write(dump(entity) + "\n")
    textures()
    return 0


if __name__ == "__main__":
    sys.exit(main())
