#!/usr/bin/env python3
"""Writes the game's content as JSON data: 20 character templates, 20 arenas,
12 grab tools, the match scene and the pictures of its HUD (from
tools/hud_content.py), the menu scene and its pictures (from
tools/menu_content.py). The JSON files under assets/ are what the game reads;
this script is how we keep these similar files consistent. Run it from the
repository root after changing it, and commit both.

    tools/make_content.py            rewrite the files under assets/
    tools/make_content.py --out DIR  write them under DIR instead
    tools/make_content.py --check    write them to a temporary folder and list
                                     every file that differs from assets/
                                     (exit status 1 if any does)

Sizes are chosen together so that grabs happen: navigation agents have radius
0.3 (two of them stop 0.6 apart, inside the 0.95 reach), the body capsule has
radius 0.3 and the grab zone a sphere of radius 0.55 around the character, so a
body enters an open zone once the roots are closer than about 0.85.
"""
import argparse
import colorsys
import filecmp
import json
import math
import os
import random
import sys
import tempfile

import hud_content
import menu_content

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

AGENT_RADIUS = 0.3
BODY_RADIUS = 0.3
BODY_HEIGHT = 0.9
HEAD_RADIUS = 0.25
ZONE_RADIUS = 0.55


def rgb(h, s=0.75, v=0.9, a=1.0):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return [round(r, 3), round(g, 3), round(b, 3), a]


def renderer(mesh, color, scale=(1, 1, 1), offset=(0, 0, 0), rotation=(0, 0, 0)):
    c = {"type": "Renderer", "mesh": mesh, "color": color}
    if list(scale) != [1, 1, 1]:
        c["meshScale"] = list(scale)
    if list(offset) != [0, 0, 0]:
        c["meshOffset"] = list(offset)
    if list(rotation) != [0, 0, 0]:
        c["meshRotation"] = list(rotation)
    return c


def part(name, position, *components, rotation=None, active=True, children=None):
    o = {"name": name, "position": list(position), "components": list(components)}
    if rotation:
        o["rotation"] = list(rotation)
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


# name, hue, feature kind; every kind gets its own colour and silhouette.
KINDS = [
    ("Sunny", 0.12, "bear"), ("Berry", 0.93, "cat"), ("Minty", 0.42, "bunny"),
    ("Blaze", 0.02, "horns"), ("Sprocket", 0.58, "antenna"), ("Merlin", 0.72, "wizard"),
    ("Bun", 0.08, "chef"), ("Thor", 0.55, "viking"), ("Zib", 0.33, "alien"),
    ("Quack", 0.15, "beak"), ("Lance", 0.62, "knight"), ("Hook", 0.0, "pirate"),
    ("Ribbit", 0.28, "frog"), ("Pip", 0.66, "penguin"), ("Spike", 0.36, "cactus"),
    ("Sparkle", 0.85, "unicorn"), ("Squeak", 0.77, "mouse"), ("Finn", 0.52, "shark"),
    ("Rocker", 0.9, "mohawk"), ("Giggles", 0.04, "clown"),
]


def features(kind, hue):
    """Two feature parts (children 4 and 5) and extra direct children."""
    dark = rgb(hue, 0.8, 0.5)
    light = rgb(hue, 0.35, 1.0)
    white = [1, 1, 1, 1]
    gold = [1.0, 0.8, 0.2, 1]
    y = 1.0  # head centre
    if kind == "bear":
        return (renderer("sphere", dark, (0.16, 0.16, 0.1)), (-0.17, y + 0.19, 0)), \
               (renderer("sphere", dark, (0.16, 0.16, 0.1)), (0.17, y + 0.19, 0)), []
    if kind == "cat":
        return (renderer("cone", dark, (0.14, 0.2, 0.1)), (-0.13, y + 0.16, 0)), \
               (renderer("cone", dark, (0.14, 0.2, 0.1)), (0.13, y + 0.16, 0)), []
    if kind == "bunny":
        return (renderer("capsule", light, (0.08, 0.18, 0.06)), (-0.09, y + 0.38, 0)), \
               (renderer("capsule", light, (0.08, 0.18, 0.06)), (0.09, y + 0.38, 0)), []
    if kind == "horns":
        return (renderer("cone", [0.25, 0.05, 0.05, 1], (0.08, 0.22, 0.08), rotation=(0, 0, 20)), (-0.12, y + 0.17, 0)), \
               (renderer("cone", [0.25, 0.05, 0.05, 1], (0.08, 0.22, 0.08), rotation=(0, 0, -20)), (0.12, y + 0.17, 0)), []
    if kind == "antenna":
        return (renderer("cylinder", [0.7, 0.7, 0.75, 1], (0.03, 0.12, 0.03)), (0, y + 0.33, 0)), \
               (renderer("sphere", [1, 0.2, 0.2, 1], (0.09, 0.09, 0.09)), (0, y + 0.47, 0)), []
    if kind == "wizard":
        return (renderer("cone", [0.25, 0.15, 0.6, 1], (0.42, 0.55, 0.42)), (0, y + 0.14, 0)), \
               (renderer("cylinder", [0.25, 0.15, 0.6, 1], (0.6, 0.02, 0.6)), (0, y + 0.15, 0)), []
    if kind == "chef":
        return (renderer("cylinder", white, (0.36, 0.13, 0.36)), (0, y + 0.3, 0)), \
               (renderer("sphere", white, (0.44, 0.2, 0.44)), (0, y + 0.45, 0)), []
    if kind == "viking":
        return (renderer("cone", [0.95, 0.92, 0.8, 1], (0.07, 0.22, 0.07), rotation=(0, 0, 60)), (-0.25, y + 0.12, 0)), \
               (renderer("cone", [0.95, 0.92, 0.8, 1], (0.07, 0.22, 0.07), rotation=(0, 0, -60)), (0.25, y + 0.12, 0)), \
               [("Helmet", renderer("sphere", [0.55, 0.55, 0.6, 1], (0.52, 0.3, 0.52)), (0, y + 0.1, 0))]
    if kind == "alien":
        return (renderer("sphere", [0.9, 1, 0.3, 1], (0.08, 0.08, 0.08)), (-0.12, y + 0.38, 0)), \
               (renderer("sphere", [0.9, 1, 0.3, 1], (0.08, 0.08, 0.08)), (0.12, y + 0.38, 0)), \
               [("Stalks", renderer("box", dark, (0.3, 0.2, 0.02)), (0, y + 0.27, 0))]
    if kind == "beak":
        return (renderer("cone", [1, 0.55, 0.1, 1], (0.12, 0.2, 0.12), rotation=(90, 0, 0)), (0, y - 0.05, 0.2)), \
               (renderer("sphere", light, (0.5, 0.12, 0.3)), (0, y + 0.2, -0.05)), []
    if kind == "knight":
        return (renderer("box", [0.6, 0.62, 0.68, 1], (0.46, 0.1, 0.1)), (0, y + 0.02, 0.2)), \
               (renderer("box", [0.85, 0.1, 0.1, 1], (0.05, 0.2, 0.4)), (0, y + 0.3, 0)), []
    if kind == "pirate":
        return (renderer("cylinder", [0.1, 0.1, 0.1, 1], (0.62, 0.03, 0.62)), (0, y + 0.2, 0)), \
               (renderer("cone", [0.1, 0.1, 0.1, 1], (0.4, 0.2, 0.4)), (0, y + 0.21, 0)), \
               [("Patch", renderer("box", [0.05, 0.05, 0.05, 1], (0.11, 0.11, 0.02)), (0.09, y + 0.05, 0.23))]
    if kind == "frog":
        return (renderer("sphere", light, (0.17, 0.17, 0.17)), (-0.12, y + 0.18, 0.05)), \
               (renderer("sphere", light, (0.17, 0.17, 0.17)), (0.12, y + 0.18, 0.05)), []
    if kind == "penguin":
        return (renderer("cone", [1, 0.6, 0.1, 1], (0.1, 0.14, 0.1), rotation=(90, 0, 0)), (0, y - 0.05, 0.24)), \
               (renderer("sphere", white, (0.42, 0.55, 0.2)), (0, 0.45, 0.16)), []
    if kind == "cactus":
        return (renderer("capsule", dark, (0.12, 0.16, 0.12)), (-0.38, 0.6, 0)), \
               (renderer("capsule", dark, (0.12, 0.16, 0.12)), (0.38, 0.7, 0)), \
               [("Flower", renderer("sphere", [1, 0.3, 0.6, 1], (0.12, 0.08, 0.12)), (0, y + 0.26, 0))]
    if kind == "unicorn":
        return (renderer("cone", gold, (0.08, 0.35, 0.08), rotation=(-20, 0, 0)), (0, y + 0.2, 0.08)), \
               (renderer("box", [0.6, 0.3, 1, 1], (0.06, 0.3, 0.3)), (0, y + 0.1, -0.14)), []
    if kind == "mouse":
        return (renderer("sphere", light, (0.24, 0.24, 0.05)), (-0.2, y + 0.18, 0)), \
               (renderer("sphere", light, (0.24, 0.24, 0.05)), (0.2, y + 0.18, 0)), []
    if kind == "shark":
        return (renderer("cone", dark, (0.06, 0.35, 0.3)), (0, 0.75, -0.2)), \
               (renderer("box", white, (0.3, 0.04, 0.05)), (0, y - 0.1, 0.23)), []
    if kind == "mohawk":
        return (renderer("box", [0.2, 1, 0.4, 1], (0.07, 0.18, 0.38)), (0, y + 0.25, 0)), \
               (renderer("box", [0.1, 0.1, 0.1, 1], (0.36, 0.05, 0.1)), (0, y + 0.06, 0.22)), []
    if kind == "clown":
        return (renderer("sphere", [1, 0.05, 0.05, 1], (0.11, 0.11, 0.11)), (0, y, 0.25)), \
               (renderer("sphere", [0.3, 0.9, 1, 1], (0.55, 0.18, 0.5)), (0, y + 0.15, -0.03)), []
    raise ValueError(kind)


def character(k):
    name, hue, kind = KINDS[k]
    body = rgb(hue)
    fa, fb, extra = features(kind, hue)
    eye = [0.08, 0.08, 0.1, 1]
    children = [
        part("Body", (0, BODY_HEIGHT / 2, 0),
             renderer("capsule", body, (BODY_RADIUS * 2, BODY_HEIGHT / 2, BODY_RADIUS * 2)),
             {"type": "Collider", "shape": "capsule", "radius": BODY_RADIUS, "height": BODY_HEIGHT}),
        part("Head", (0, 1.0, 0),
             renderer("sphere", rgb(hue, 0.55, 0.95), (HEAD_RADIUS * 2,) * 3),
             {"type": "Collider", "shape": "sphere", "radius": HEAD_RADIUS}),
        part("EyeL", (-0.09, 1.04, 0.21), renderer("sphere", eye, (0.08, 0.1, 0.06))),
        part("EyeR", (0.09, 1.04, 0.21), renderer("sphere", eye, (0.08, 0.1, 0.06))),
        part("FeatureA", fa[1], fa[0]),
        part("FeatureB", fb[1], fb[0]),
        # Child 6, the grab zone: a trigger around the character, open only
        # while a target is within reach. Its own renderer stays clear: the
        # match's MatchFeedback marks open zones from outside the character,
        # in the colour that says what the zone means for the player.
        part("GrabZone", (0, 0, 0),
             renderer("torus", rgb(hue, 0.9, 1.0, 0.0), (1.5, 0.4, 1.5), offset=(0, 0.03, 0)),
             {"type": "Collider", "shape": "sphere", "radius": ZONE_RADIUS, "center": [0, 0.5, 0],
              "isTrigger": True},
             {"type": "DetectCol"}),
        part("PlayerName", (0, 1.62, 0),
             renderer("plane", [0, 0, 0, 0], (0.01, 0.01, 0.01)),
             {"type": "WorldLabel", "text": "", "height": 0.26}),
        # The star pops up over the head, turning so it catches the light;
        # the crown sits on the head, its five points above the features.
        part("star", (0, 2.1, 0),
             renderer("star", [1, 0.85, 0.1, 1], (0.95, 0.95, 0.28)),
             {"type": "Animator", "animation": "spin", "speed": 0.6}, active=False),
        part("king", (0, 1.14, 0),
             renderer("crown", [1, 0.8, 0.15, 1], (0.46, 0.42, 0.46)), active=False),
    ]
    for extra_name, comp, pos in extra:
        children.append(part(extra_name, pos, comp))
    root = {
        "name": f"Character{k:02d}",
        "components": [
            # The root's renderer is the character's shadow on the floor.
            renderer("cylinder", [0, 0, 0, 0.3], (0.75, 0.01, 0.75), offset=(0, 0.01, 0)),
            {"type": "NavMeshAgent", "speed": round(2.0 + (k % 5) * 0.1, 2), "acceleration": 6.0,
             "radius": AGENT_RADIUS, "height": 1.2, "angularSpeed": 540},
            {"type": "RigidBody"},
            {"type": "MovePlayer", "playerRb": f"Character{k:02d}:RigidBody"},
        ],
        "children": children,
    }
    return {"template": root["name"], "kind": name, "root": root}


TOOLS = [
    # name, head mesh, head colour, head scale, handle length
    ("Mitt", "sphere", [1, 0.35, 0.35, 1], (0.2, 0.2, 0.2)),
    ("Net", "torus", [0.9, 0.9, 0.95, 1], (0.3, 0.3, 0.3)),
    ("Magnet", "torus", [0.9, 0.1, 0.1, 1], (0.26, 0.26, 0.26)),
    ("Hammer", "box", [0.55, 0.4, 0.25, 1], (0.14, 0.14, 0.26)),
    ("Lollipop", "sphere", [1, 0.4, 0.8, 1], (0.24, 0.24, 0.06)),
    ("Plunger", "cone", [0.85, 0.15, 0.15, 1], (0.2, 0.14, 0.2)),
    ("Spoon", "sphere", [0.8, 0.82, 0.86, 1], (0.16, 0.06, 0.22)),
    ("Claw", "cone", [0.35, 0.35, 0.4, 1], (0.18, 0.2, 0.18)),
    ("Wand", "sphere", [1, 0.95, 0.3, 1], (0.1, 0.1, 0.1)),
    ("Fork", "box", [0.75, 0.75, 0.8, 1], (0.16, 0.2, 0.03)),
    ("Bubble", "sphere", [0.5, 0.85, 1, 0.7], (0.26, 0.26, 0.26)),
    ("Hook", "torus", [0.3, 0.3, 0.32, 1], (0.18, 0.18, 0.18)),
]


def tool(t):
    name, mesh, color, scale = TOOLS[t]
    return {
        "template": f"Tool{t:02d}",
        "root": {
            "name": f"Tool{t:02d}",
            # Where the template stands; the hold animation brings every copy
            # into its character's right hand from the first frame on.
            "position": [0, 0, 0],
            "components": [
                renderer(mesh, color, scale, offset=(0, 0.28, 0)),
                {"type": "Animator", "animation": "hold", "holdPosition": [0.36, 0.42, 0.12],
                 "holdRotation": [20, 0, -15]},
            ],
            "children": [part("Handle", (0, 0.1, 0), renderer("cylinder", [0.45, 0.3, 0.2, 1], (0.05, 0.14, 0.05)))],
        },
    }


ARENA_THEMES = [
    # floor hue, wall hue, style
    (0.33, 0.08, "pillars"), (0.1, 0.6, "blocks"), (0.55, 0.1, "ring"), (0.0, 0.5, "cross"),
    (0.15, 0.75, "maze"), (0.6, 0.15, "scatter"), (0.8, 0.3, "corners"), (0.45, 0.95, "lanes"),
    (0.25, 0.65, "islands"), (0.05, 0.35, "pillars"), (0.7, 0.1, "ring"), (0.95, 0.55, "blocks"),
    (0.4, 0.05, "cross"), (0.2, 0.9, "scatter"), (0.5, 0.3, "maze"), (0.12, 0.55, "corners"),
    (0.65, 0.85, "lanes"), (0.3, 0.0, "islands"), (0.85, 0.45, "scatter"), (0.0, 0.15, "pillars"),
]

HALF = 12.0  # floor half size
# Above and behind the player, far enough to show its surroundings in every arena.
CAMERA_OFFSET = [0, 13, -9.5]
CAMERA_FOV = 55
# Windows narrower than 16:9 (a phone held upright) see the arena as wide as
# 16:9 does at the player's depth: the field of view widens up to 75
# degrees, then the camera moves back along its view.
CAMERA_FIT_ASPECT = round(16 / 9, 7)  # 1280 / 720 in single precision
CAMERA_MAX_FOV = 75
CAMERA_FIT_DISTANCE = round(math.hypot(*CAMERA_OFFSET), 3)
MENU_CLIPS = ["menu_music", "click", "buzz"]
MATCH_CLIPS = ["match_music", "frenzy_music", "slurp", "sad_fall", "fanfare"]
WALL_H = 1.0


def box_obj(name, center, size, color, area, mesh="box", collider_shape="box"):
    comps = [renderer(mesh, color, size)]
    if collider_shape == "box":
        comps.append({"type": "Collider", "shape": "box", "size": list(size), "isStatic": True})
    else:  # pillar: a capsule along y standing in for the cylinder
        comps.append({"type": "Collider", "shape": "capsule", "radius": size[0] / 2, "height": max(size[1], size[0]),
                      "isStatic": True})
    comps.append({"type": "NavMeshArea", "area": area})
    return {"name": name, "tag": "Arena", "position": list(center), "components": comps}


def arena(a):
    fh, wh, style = ARENA_THEMES[a]
    rnd = random.Random(1000 + a)
    floor = rgb(fh, 0.35, 0.85)
    wall = rgb(wh, 0.55, 0.7)
    obst = rgb(wh, 0.45, 0.85)
    objs = [box_obj("Floor", (0, -0.25, 0), (2 * HALF, 0.5, 2 * HALF), floor, 0)]
    t = 0.5
    objs += [
        box_obj("WallN", (0, WALL_H / 2, HALF + t / 2), (2 * HALF + 2 * t, WALL_H, t), wall, -1),
        box_obj("WallS", (0, WALL_H / 2, -HALF - t / 2), (2 * HALF + 2 * t, WALL_H, t), wall, -1),
        box_obj("WallE", (HALF + t / 2, WALL_H / 2, 0), (t, WALL_H, 2 * HALF), wall, -1),
        box_obj("WallW", (-HALF - t / 2, WALL_H / 2, 0), (t, WALL_H, 2 * HALF), wall, -1),
    ]
    obstacles = []

    def add_box(x, z, sx, sz, h=0.9):
        obstacles.append(("box", (x, h / 2, z), (sx, h, sz)))

    def add_pillar(x, z, d, h=1.6):
        obstacles.append(("pillar", (x, h / 2, z), (d, h, d)))

    if style == "pillars":
        for x in (-7, 0, 7):
            for z in (-7, 0, 7):
                if x or z:
                    add_pillar(x + rnd.uniform(-1, 1), z + rnd.uniform(-1, 1), rnd.uniform(0.8, 1.4))
    elif style == "blocks":
        for _ in range(8):
            x, z = rnd.uniform(-9, 9), rnd.uniform(-9, 9)
            if math.hypot(x, z) > 4:
                add_box(x, z, rnd.uniform(1, 2.5), rnd.uniform(1, 2.5))
    elif style == "ring":
        for i in range(8):
            ang = i * math.pi / 4 + math.pi / 8
            add_box(7 * math.cos(ang), 7 * math.sin(ang), 2.2, 1.0)
    elif style == "cross":
        for (x, z, sx, sz) in ((0, 6.5, 1, 5), (0, -6.5, 1, 5), (6.5, 0, 5, 1), (-6.5, 0, 5, 1)):
            add_box(x, z, sx, sz)
    elif style == "maze":
        for (x, z, sx, sz) in ((-5, 4, 6, 0.8), (5, -4, 6, 0.8), (-4, -6, 0.8, 5), (4, 6, 0.8, 5),
                               (8, 2, 0.8, 4), (-8, -2, 0.8, 4)):
            add_box(x, z, sx, sz)
    elif style == "scatter":
        for _ in range(12):
            x, z = rnd.uniform(-10, 10), rnd.uniform(-10, 10)
            if math.hypot(x, z) > 3.5:
                if rnd.random() < 0.5:
                    add_pillar(x, z, rnd.uniform(0.6, 1.2))
                else:
                    add_box(x, z, rnd.uniform(0.8, 1.6), rnd.uniform(0.8, 1.6), 0.7)
    elif style == "corners":
        for sx in (-1, 1):
            for sz in (-1, 1):
                add_box(sx * 8, sz * 8, 3, 3, 1.2)
                add_pillar(sx * 4, sz * 4, 0.8)
    elif style == "lanes":
        for x in (-6, -2, 2, 6):
            add_box(x, 5.5 if x < 0 else -5.5, 0.8, 8)
    elif style == "islands":
        for _ in range(6):
            x, z = rnd.uniform(-8, 8), rnd.uniform(-8, 8)
            if math.hypot(x, z) > 4:
                add_pillar(x, z, rnd.uniform(1.5, 2.2), 0.6)
    for i, (kind, c, s) in enumerate(obstacles):
        if kind == "box":
            objs.append(box_obj(f"Block{i + 1}", c, s, obst, -1))
        else:
            objs.append(box_obj(f"Pillar{i + 1}", c, s, obst, -1, mesh="cylinder", collider_shape="capsule"))
        if kind == "pillar":  # the cylinder mesh is 2 high at scale 1
            objs[-1]["components"][0]["meshScale"] = [s[0], s[1] / 2, s[2]]
    # Some arenas have a muddy patch: walkable (area type 1), but bots are
    # never placed or sent there, since their points are drawn from area 0.
    if a % 3 == 1:
        x, z = rnd.choice((-1, 1)) * 7.5, rnd.choice((-1, 1)) * 3
        objs.append({"name": "Mud", "tag": "Arena", "position": [x, 0.01, z], "components": [
            renderer("box", rgb(0.08, 0.6, 0.4), (3, 0.02, 3)),
            {"type": "Collider", "shape": "box", "size": [3, 0.02, 3], "isStatic": True},
            {"type": "NavMeshArea", "area": 1}]})
    return {"template": f"Arena{a:02d}", "root": {"name": f"Arena{a:02d}", "position": [0, 0, 0], "children": objs}}


ZONE_MARK_SCALE = (1.5, 0.4, 1.5)  # the ring round an open zone, as wide as the zone's reach
OWN_RING_SCALE = (1.0, 0.16, 1.0)  # just outside the body and its shadow


def feedback_obj():
    """The player's ring, the zone marks and the absorb bursts: outside every
    character, so an absorb walks exactly the renderers it always did."""
    marks = [part(f"ZoneMark{s}", (0, 0, 0), renderer("torus", [1, 1, 1, 0.15], ZONE_MARK_SCALE), active=False)
             for s in range(6)]
    # Out of the body at once (its radius is 0.3), then up and out.
    bursts = [part(f"Burst{s}", (0, 0, 0),
                   {"type": "ParticleEmitter", "burst": 40, "lifetime": 0.8, "speed": 2.6, "size": 0.24,
                    "gravity": 3.0, "radius": 0.4}) for s in range(6)]
    return {"name": "Feedback", "components": [{
        "type": "MatchFeedback",
        "ownRing": "Feedback/OwnRing",
        "zoneMarks": [f"Feedback/ZoneMark{s}" for s in range(6)],
        "bursts": [f"Feedback/Burst{s}:ParticleEmitter" for s in range(6)],
        "mayGrabYouColor": [1.0, 0.2, 0.1, 0.8],
        "yourZoneColor": [0.15, 0.5, 1.0, 0.75],
        "otherZoneColor": [1.0, 1.0, 1.0, 0.15],
    }], "children": [part("OwnRing", (0, 0, 0), renderer("torus", [1, 1, 1, 1], OWN_RING_SCALE))] + marks + bursts}


RESULT_SORT_ORDER = 10  # above the HUD canvas (0)


def play_scene():
    return {
        "name": "10 Play",
        "buildIndex": 1,
        "objects": [
            {"name": "Director", "position": [0, 0, 0], "components": [{
                "type": "InstantiatePlayer",
                "myPrefabPlayers": [f"Character{k:02d}" for k in range(20)],
                "attack": "Canvas/Attack",
                "_statsWindow": "Results/ResultWindow",
                "_grabbers": [f"Tool{t:02d}" for t in range(12)],
                "_arenas": [f"Arena{a:02d}" for a in range(20)],
                "_navMeshSurface": "NavSurface:NavMeshSurface",
            }]},
            {"name": "NavSurface", "components": [{"type": "NavMeshSurface", "agentRadius": AGENT_RADIUS,
                                                   "agentHeight": 1.2, "maxClimb": 0.25, "cellSize": 0.15}]},
            {"name": "Main Camera", "position": [0, 13, -9.5], "rotation": [54, 0, 0],
             "components": [{"type": "Camera", "main": True, "fieldOfView": CAMERA_FOV,
                             "fitAspect": CAMERA_FIT_ASPECT, "maxFieldOfView": CAMERA_MAX_FOV,
                             "fitDistance": CAMERA_FIT_DISTANCE},
                            {"type": "CameraFollow", "offset": CAMERA_OFFSET}]},
            {"name": "Buttons", "components": [{"type": "ButtonManager",
                                                "_continueButton": "Results/ResultWindow/Continue:Button",
                                                "_rewardButton": "Results/ResultWindow/Reward:Button"}]},
            {"name": "Score", "components": [{"type": "Win_Lose_Text", "_activePlayerCoins": "Canvas/Stars:Label"}]},
            *match_display_objects(),
            {"name": "Audio", "components": [{"type": "ManageAudio", "_menuSounds": MENU_CLIPS,
                                              "_inGameSounds": MATCH_CLIPS}]},
            # The ad steps between the result window and its payout; the
            # sound manager's music is muted while an ad plays.
            {"name": "Ads", "components": [{"type": "AdInterstitialManager", "_soundManager": "Audio"},
                                           {"type": "AdRewardManager", "_soundManager": "Audio"}]},
            feedback_obj(),
            {"name": "NewItem", "components": [{"type": "EnableUnlockItemsText", "_newImage": "Canvas/NewItem"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Attack", "active": False, "components": [
                    {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                     "anchoredPosition": [0, -110], "sizeDelta": [420, 70]},
                    {"type": "Image", "color": [0.85, 0.1, 0.1, 0.85]},
                    {"type": "Label", "text": "ATTACK!", "fontSize": 44},
                    {"type": "Animator", "animation": "pulse", "speed": 1.5, "amount": 0.06}]},
                *hud_content.player_total(),
                hud_content.podium(),
                hud_content.help_panel(),
                menu_content.match_new_item(),
            ]},
            # The result window has a canvas of its own, drawn after the HUD's
            # canvas whatever that holds, and an opaque panel: nothing of the
            # match (the attack indicator, the star count) shows through it.
            {"name": "Results", "components": [{"type": "Canvas", "sortOrder": RESULT_SORT_ORDER}], "children": [
                {"name": "ResultWindow", "active": False, "components": [
                    {"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                     "sizeDelta": [560, 520]},
                    {"type": "Image", "color": [0.1, 0.12, 0.2, 1]},
                    {"type": "StatsWindow", "_kingImage": "Results/ResultWindow/King",
                     "_sadImage": "Results/ResultWindow/Sad", "_myPlayerName": "Results/ResultWindow/Name:Label",
                     "_killsNo": "Results/ResultWindow/Grabs:Label", "_starNo": "Results/ResultWindow/Stars:Label"}],
                 "children": hud_content.result_window(
                     "Results/ResultWindow", "Buttons:ButtonManager",
                     ("Ads:AdInterstitialManager", "Continue"), ("Ads:AdRewardManager", "WatchAds"))},
            ]},
        ],
    }


def match_display_objects():
    """Names on the characters and the podium bar; the help prompt, on an
    object of its own that is never switched off, so hiding the panel never
    ends the prompt's own sequences."""
    entries = [f"Canvas/Podium/Entry{i}" for i in range(hud_content.PODIUM_SLOTS)]
    return [
        {"name": "Names", "components": [{"type": "InGameText", "_plName": "Canvas/PlayerName:Label",
                                          "PodiumImage": entries,
                                          "spritePlayers": [f"Face{k:02d}" for k in range(len(KINDS))]}]},
        {"name": "Help", "components": [{"type": "InGameHelp", "_inGameHelp": "Canvas/HelpPanel"}]},
    ]


def write_pictures(root, written):
    """One file per picture, one shape per line."""
    every = hud_content.pictures(KINDS, rgb)
    every.update(menu_content.pictures([arena(a) for a in range(20)], [tool(t) for t in range(12)]))
    for name, picture in every.items():
        rel = f"pictures/{name}.json"
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        written.append(rel)
        head = {k: v for k, v in picture.items() if k != "shapes"}
        lines = [f' "{k}": {json.dumps(v)},' for k, v in head.items()]
        shapes = ",\n".join("  " + json.dumps(sh) for sh in picture["shapes"])
        with open(path, "w") as f:
            f.write("{\n" + "\n".join(lines) + '\n "shapes": [\n' + shapes + "\n ]\n}\n")


def write(root, rel, obj):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def generate(root):
    """Writes every generated file under root; returns their paths relative to it."""
    written = []

    def put(rel, obj):
        write(root, rel, obj)
        written.append(rel)

    for k in range(20):
        c = character(k)
        c.pop("kind")
        put(f"templates/characters/Character{k:02d}.json", c)
    for t in range(12):
        put(f"templates/tools/Tool{t:02d}.json", tool(t))
    for a in range(20):
        put(f"templates/arenas/Arena{a:02d}.json", arena(a))
    put("scenes/play.json", play_scene())
    put("scenes/menu.json", menu_content.menu_scene((MENU_CLIPS, MATCH_CLIPS)))
    write_pictures(root, written)
    return written


# Every file under these folders of assets/ comes from this script.
GENERATED_FOLDERS = ["templates"]


def check(assets):
    """Lists each generated file that differs from, or is missing in, assets,
    and each file in a generated folder that the script no longer writes."""
    problems = []
    with tempfile.TemporaryDirectory() as fresh:
        written = generate(fresh)
        for rel in written:
            kept = os.path.join(assets, rel)
            if not os.path.isfile(kept):
                problems.append(f"{rel}: missing from assets/")
            elif not filecmp.cmp(os.path.join(fresh, rel), kept, shallow=False):
                problems.append(f"{rel}: differs from what tools/make_content.py writes")
    wanted = set(written)
    for folder in GENERATED_FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(assets, folder)):
            for name in names:
                rel = os.path.relpath(os.path.join(dirpath, name), assets)
                if rel not in wanted:
                    problems.append(f"{rel}: not written by tools/make_content.py")
    return sorted(problems)


def main():
    parser = argparse.ArgumentParser(description="Writes the templates, the match and menu scenes and their pictures as JSON.")
    parser.add_argument("--out", metavar="DIR", default=ROOT, help="write under DIR instead of assets/")
    parser.add_argument("--check", action="store_true",
                        help="write to a temporary folder and list every difference from assets/; "
                             "exit status 1 if there is one")
    args = parser.parse_args()
    if args.check:
        problems = check(ROOT)
        for line in problems:
            print(f"make_content: {line}", file=sys.stderr)
        if problems:
            print("make_content: run tools/make_content.py and commit assets/ with it", file=sys.stderr)
            return 1
        return 0
    generate(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
