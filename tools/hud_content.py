"""The match HUD as data: the pictures it shows (assets/pictures/*.json, read
by the game's picture painter) and the UI objects of the match scene that show
them: the podium bar, the help panel, the player's name and running star total,
and the result window's contents. make_content.py calls in here.

Pictures are described in a 100 x 100 view (y down, angles clockwise) and
painted at their "size" in pixels; see assets/pictures/README.md for the shapes.
"""

EYE = [0.08, 0.08, 0.1, 1]
WHITE = [1, 1, 1, 1]
PINK = [1, 0.62, 0.72, 1]
GOLD = [1, 0.8, 0.2, 1]
DEEP_GOLD = [0.8, 0.5, 0.05, 1]

FACE_SIZE = 112


def circle(c, r, color, **kw):
    return dict(shape="circle", center=list(c), radius=r, color=color, **kw)


def ellipse(c, radii, color, **kw):
    return dict(shape="ellipse", center=list(c), radii=list(radii), color=color, **kw)


def rect(c, size, color, corner=0, **kw):
    d = dict(shape="rect", center=list(c), size=list(size), color=color, **kw)
    if corner:
        d["corner"] = corner
    return d


def polygon(points, color, **kw):
    return dict(shape="polygon", points=[list(p) for p in points], color=color, **kw)


def line(a, b, width, color):
    return dict(shape="line", to=list(b), width=width, color=color, **{"from": list(a)})


def arc(c, r, a0, a1, width, color):
    return dict(shape="arc", center=list(c), radius=r, to=a1, width=width, color=color, **{"from": a0})


def mirror(shape):
    """The same shape reflected about the face's middle (x = 50)."""
    s = dict(shape)
    for key in ("center", "from", "to"):
        if key in s and isinstance(s[key], list):
            s[key] = [100 - s[key][0], s[key][1]]
    if "points" in s:
        s["points"] = [[100 - x, y] for x, y in s["points"]]
    if "rotate" in s:
        s["rotate"] = -s["rotate"]
    if s["shape"] == "arc":
        s["from"], s["to"] = 180 - s["to"], 180 - s["from"]
    return s


def pair(shape):
    return [shape, mirror(shape)]


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append([round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)])
    return pts


HEAD = (50, 56)
HEAD_R = 30
EYE_Y = 53


def plain_eyes(y=EYE_Y):
    return pair(ellipse((41, y), (6.5, 7.5), WHITE)) + pair(circle((41, y + 1), 3.6, EYE)) + \
        pair(circle((42.2, y - 0.4), 1.2, WHITE))


def smile(color=EYE, r=9, y=61):
    return [arc((50, y), r, 25, 155, 3.2, color)]


def face_features(feature, dark, light):
    """Shapes behind the head, in front of it, and which plain parts it keeps."""
    behind, front, eyes, mouth = [], [], True, True
    if feature == "bear":
        behind = pair(circle((27, 32), 12, dark)) + pair(circle((27, 32), 6, light))
        front = [ellipse((50, 66), (11, 8), light), ellipse((50, 61.5), (4.5, 3.2), EYE)]
        mouth = False
        front += [arc((50, 63), 6, 35, 145, 2.6, EYE)]
    elif feature == "cat":
        behind = pair(polygon([(23, 44), (26, 13), (46, 29)], dark)) + pair(polygon([(28, 37), (29, 21), (40, 30)], PINK))
        front = pair(line((31, 63), (17, 60), 1.6, EYE)) + pair(line((31, 67), (17, 70), 1.6, EYE)) + \
            [polygon([(46, 60), (54, 60), (50, 64)], PINK)]
    elif feature == "bunny":
        behind = pair(ellipse((40, 17), (7, 19), light, rotate=-8)) + pair(ellipse((40, 18), (3.5, 14), PINK, rotate=-8))
        front = [rect((50, 69.5), (8, 6), WHITE, 1.5), line((50, 67), (50, 72), 0.8, [0.7, 0.7, 0.7, 1])]
    elif feature == "horns":
        horn = [0.3, 0.06, 0.06, 1]
        behind = pair(polygon([(30, 34), (16, 6), (42, 27)], horn))
        front = pair(line((34, 43), (45, 47), 3, EYE))
    elif feature == "antenna":
        behind = [line((50, 28), (50, 10), 3, [0.7, 0.7, 0.75, 1]), circle((50, 9), 6, [1, 0.2, 0.2, 1])]
        front = pair(circle((20, 56), 4, [0.7, 0.7, 0.75, 1])) + \
            [rect((50, 68), (18, 5), [0.3, 0.3, 0.35, 1], 2)]
        mouth = False
    elif feature == "wizard":
        hat = [0.3, 0.18, 0.65, 1]
        front = [ellipse((50, 78), (19, 13), WHITE), polygon([(22, 36), (78, 36), (58, 0)], hat),
                 rect((50, 36), (68, 8), hat, 4), polygon(star_points(52, 22, 6, 2.6), [1, 0.95, 0.3, 1])]
        mouth = False
        front += [arc((50, 66), 6, 30, 150, 2.6, EYE)]
    elif feature == "chef":
        front = [rect((50, 24), (38, 14), WHITE), circle((37, 13), 10, WHITE), circle((50, 9), 11, WHITE),
                 circle((63, 13), 10, WHITE), rect((50, 30), (38, 3), [0.85, 0.85, 0.88, 1])] + \
            pair(ellipse((44, 64), (6.5, 3), [0.35, 0.2, 0.1, 1], rotate=-10))
        mouth = False
    elif feature == "viking":
        steel = [0.58, 0.58, 0.64, 1]
        horn = [0.95, 0.92, 0.8, 1]
        behind = pair(polygon([(24, 38), (8, 10), (30, 30)], horn))
        front = [ellipse((50, 76), (19, 12), [0.92, 0.55, 0.15, 1]), ellipse((50, 36), (31, 14), steel),
                 rect((50, 43), (66, 6), [0.42, 0.42, 0.48, 1], 3)]
        mouth = False
        front += [arc((50, 67), 6, 30, 150, 2.6, EYE)]
    elif feature == "alien":
        behind = pair(line((42, 30), (33, 8), 3, dark)) + pair(circle((33, 8), 5.5, [0.9, 1, 0.3, 1]))
        eyes = False
        front = pair(ellipse((40, 53), (7, 9), EYE, rotate=-20)) + pair(circle((41.5, 50), 1.6, WHITE))
    elif feature == "beak":
        bill = [1, 0.5, 0.05, 1]
        front = [ellipse((46, 25), (3.5, 9), dark, rotate=-25), ellipse((54, 25), (3.5, 9), dark, rotate=25),
                 ellipse((50, 69), (19, 9), bill), line((33, 69), (67, 69), 1.4, [0.7, 0.3, 0.02, 1])]
        mouth = False
    elif feature == "knight":
        steel = [0.62, 0.64, 0.7, 1]
        behind = [ellipse((56, 17), (6, 14), [0.85, 0.12, 0.12, 1], rotate=25)]
        front = [rect((50, 54), (62, 60), steel, 20), rect((50, 50), (42, 6), EYE, 3),
                 line((50, 60), (50, 78), 2, [0.45, 0.47, 0.52, 1])]
        eyes = mouth = False
    elif feature == "pirate":
        black = [0.1, 0.1, 0.1, 1]
        front = [polygon([(16, 36), (84, 36), (72, 16), (50, 22), (28, 16)], black), circle((50, 28), 3.5, WHITE),
                 line((30, 40), (70, 47), 2, black), circle((59, 53), 7.5, black)]
        eyes = False
        front += [ellipse((41, 53), (6.5, 7.5), WHITE), circle((42, 54), 3.6, EYE)]
    elif feature == "frog":
        behind = pair(circle((35, 31), 11, light))
        front = pair(circle((35, 31), 7, WHITE)) + pair(circle((36, 32), 3.8, EYE)) + \
            [arc((50, 56), 16, 25, 155, 3, EYE)]
        eyes = mouth = False
    elif feature == "penguin":
        front = [ellipse((50, 62), (23, 19), WHITE)] + plain_eyes(56) + \
            [polygon([(44, 63), (56, 63), (50, 71)], [1, 0.6, 0.1, 1])]
        eyes = mouth = False
    elif feature == "cactus":
        spike = [0.95, 0.95, 0.8, 1]
        front = pair(line((22, 50), (17, 48), 1.6, spike)) + pair(line((24, 66), (19, 69), 1.6, spike)) + \
            pair(line((32, 78), (29, 83), 1.6, spike))
        petals = [circle((50 + dx, 23 + dy), 5, [1, 0.35, 0.6, 1])
                  for dx, dy in ((0, -6), (5.7, -1.9), (3.5, 4.9), (-3.5, 4.9), (-5.7, -1.9))]
        front += petals + [circle((50, 23), 3.5, [1, 0.9, 0.2, 1])]
    elif feature == "unicorn":
        mane = [0.62, 0.32, 1, 1]
        behind = [ellipse((24, 46), (8, 18), mane, rotate=20), ellipse((30, 30), (8, 12), [1, 0.5, 0.8, 1], rotate=50)]
        front = [polygon([(43, 30), (57, 30), (51, 0)], GOLD, outline=1.2),
                 polygon([(43, 30), (57, 30), (51, 0)], [1, 0.9, 0.5, 1])]
    elif feature == "mouse":
        behind = pair(circle((24, 31), 15, light)) + pair(circle((24, 31), 9, PINK))
        front = [circle((50, 62), 3.6, PINK)] + pair(line((38, 63), (24, 60), 1.4, EYE)) + \
            pair(line((38, 66), (24, 68), 1.4, EYE))
        mouth = False
        front += [arc((50, 64), 5, 35, 145, 2.4, EYE)]
    elif feature == "shark":
        behind = [polygon([(38, 30), (64, 30), (58, 2)], dark)]
        front = [polygon([(34, 64), (66, 64), (62, 70), (58, 66), (54, 70), (50, 66), (46, 70), (42, 66), (38, 70)],
                         WHITE)]
        mouth = False
    elif feature == "mohawk":
        front = [rect((50, 19), (11, 28), [0.2, 1, 0.4, 1], 5), rect((40, 53), (17, 11), EYE, 4),
                 rect((60, 53), (17, 11), EYE, 4), line((44, 52), (56, 52), 2.5, EYE),
                 line((35, 50), (39, 50), 1.5, [0.5, 0.5, 0.55, 1])]
        eyes = False
    elif feature == "clown":
        hair = [0.3, 0.9, 1, 1]
        behind = pair(circle((22, 46), 12, hair)) + pair(circle((26, 31), 10, hair))
        front = [arc((50, 60), 13, 20, 160, 4, [0.85, 0.05, 0.1, 1]), circle((50, 60), 6.5, [1, 0.1, 0.1, 1])]
        mouth = False
    else:
        raise ValueError(feature)
    return behind, front, eyes, mouth


def face(feature, body, head, dark, light):
    """A character kind's face, from the same colours and feature as its template."""
    behind, front, eyes, mouth = face_features(feature, dark, light)
    shapes = [circle((50, 50), 48, body, gradient=dark), circle((50, 50), 46.5, dark, outline=3)]
    shapes += behind
    shapes += [circle(HEAD, HEAD_R, head), circle(HEAD, HEAD_R, dark, outline=1.6)]
    if eyes:
        shapes += plain_eyes()
    if mouth:
        shapes += smile()
    shapes += front
    return {"size": [FACE_SIZE, FACE_SIZE], "view": [100, 100], "shapes": shapes}


def blank_face():
    """What an entry shows for a kind that has no face of its own."""
    grey = [0.55, 0.57, 0.62, 1]
    return {"size": [FACE_SIZE, FACE_SIZE], "view": [100, 100], "shapes": [
        circle((50, 50), 48, [0.75, 0.77, 0.8, 1], gradient=grey),
        circle((50, 44), 16, [0.35, 0.37, 0.42, 1]),
        ellipse((50, 84), (28, 20), [0.35, 0.37, 0.42, 1]),
        circle((50, 50), 46.5, grey, outline=3)]}


def crown():
    gem = [[0.9, 0.1, 0.2, 1], [0.15, 0.45, 1, 1], [0.1, 0.8, 0.4, 1]]
    outline = [0.55, 0.3, 0.0, 1]
    body = [(8, 72), (8, 26), (29, 48), (50, 14), (71, 48), (92, 26), (92, 72)]
    shapes = [polygon(body, [1, 0.9, 0.35, 1], gradient=DEEP_GOLD), polygon(body, outline, outline=2.5),
              rect((50, 72), (88, 14), DEEP_GOLD, 3, gradient=[0.65, 0.38, 0.02, 1]),
              rect((50, 72), (88, 14), outline, 3, outline=2)]
    shapes += [circle((8, 24), 5, GOLD), circle((50, 12), 6, GOLD), circle((92, 24), 5, GOLD)]
    shapes += [circle((28, 72), 4.5, gem[1]), circle((50, 72), 5, gem[0]), circle((72, 72), 4.5, gem[2])]
    shapes += [ellipse((50, 50), (6, 8), gem[0]), ellipse((48, 47), (1.6, 2.4), [1, 1, 1, 0.8])]
    return {"size": [160, 128], "view": [100, 80], "shapes": shapes}


def sad_face():
    skin = [0.55, 0.72, 1, 1]
    deep = [0.2, 0.32, 0.6, 1]
    return {"size": [128, 128], "view": [100, 100], "shapes": [
        circle((50, 50), 46, skin, gradient=[0.38, 0.52, 0.88, 1]), circle((50, 50), 45, deep, outline=3),
        line((30, 36), (42, 40), 3, deep), line((70, 36), (58, 40), 3, deep),
        ellipse((38, 48), (5, 6.5), EYE), ellipse((62, 48), (5, 6.5), EYE),
        arc((50, 80), 14, 215, 325, 4, deep),
        polygon([(64, 56), (60, 66), (68, 66)], [0.7, 0.9, 1, 1]), circle((64, 67), 4, [0.7, 0.9, 1, 1])]}


def star():
    pts = star_points(50, 53, 46, 20)
    return {"size": [96, 96], "view": [100, 100], "shapes": [
        polygon(pts, [1, 0.92, 0.35, 1], gradient=[1, 0.62, 0.05, 1]),
        polygon(pts, [0.7, 0.4, 0.0, 1], outline=4),
        polygon(star_points(46, 47, 14, 6), [1, 1, 0.85, 0.55])]}


def podium_entry():
    """An entry's background: light, so that its tint shows (an absorbed
    character's entry is tinted translucent black)."""
    return {"size": [104, 128], "view": [104, 128], "shapes": [
        rect((52, 64), (100, 124), [0.97, 0.97, 1, 0.92], 16, gradient=[0.78, 0.8, 0.9, 0.92]),
        rect((52, 64), (100, 124), [0.45, 0.48, 0.6, 1], 16, outline=3)]}


def help_frame():
    return {"size": [560, 130], "view": [560, 130], "shapes": [
        rect((280, 65), (554, 124), [0.12, 0.15, 0.32, 0.9], 24, gradient=[0.06, 0.07, 0.16, 0.9]),
        rect((280, 65), (554, 124), GOLD, 24, outline=4)]}


def pictures(kinds, rgb):
    """Every picture of the HUD by asset name."""
    out = {}
    for k, (_, hue, feature) in enumerate(kinds):
        out[f"Face{k:02d}"] = face(feature, rgb(hue), rgb(hue, 0.55, 0.95), rgb(hue, 0.8, 0.5), rgb(hue, 0.35, 1.0))
    out["FaceBlank"] = blank_face()
    out["Crown"] = crown()
    out["SadFace"] = sad_face()
    out["Star"] = star()
    out["PodiumEntry"] = podium_entry()
    out["HelpFrame"] = help_frame()
    return out


# ---- UI objects of the match scene -------------------------------------------------

def ui(name, rect_fields, *components, children=None, active=True):
    o = {"name": name, "components": [dict({"type": "UiRect"}, **rect_fields)] + list(components)}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(text, size, color=WHITE, alignment=0):
    d = {"type": "Label", "text": text, "fontSize": size, "color": color}
    if alignment:
        d["alignment"] = alignment
    return d


def image(sprite, color=None, touchable=False):
    d = {"type": "Image", "sprite": sprite, "raycastTarget": touchable}
    if color:
        d["color"] = color
    return d


PODIUM_SLOTS = 6
PODIUM_STEP = 112  # reference units between entries: six fit a 720-wide upright screen


def podium():
    """The podium bar along the bottom: one entry per slot, in slot order;
    each entry's image is its background, child 0 the face, child 1 the
    count and child 2 the name."""
    entries = []
    for i in range(PODIUM_SLOTS):
        x = (i - (PODIUM_SLOTS - 1) / 2) * PODIUM_STEP
        # The player's own entry is tinted warm, so it is found at a glance.
        tint = [1, 0.93, 0.7, 1] if i == 0 else None
        entries.append(ui(f"Entry{i}", {"anchoredPosition": [x, 0], "sizeDelta": [104, 128]},
                          image("PodiumEntry", tint), children=[
            ui("Face", {"anchoredPosition": [0, 24], "sizeDelta": [68, 68]}, image("FaceBlank")),
            ui("Count", {"anchoredPosition": [0, -25], "sizeDelta": [96, 32]},
               label("0", 28, [0.15, 0.15, 0.22, 1])),
            ui("Name", {"anchoredPosition": [0, -49], "sizeDelta": [98, 22]},
               label("", 17, [0.15, 0.15, 0.22, 1])),
        ]))
    return ui("Podium", {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                         "anchoredPosition": [0, 10], "sizeDelta": [PODIUM_SLOTS * PODIUM_STEP, 128]},
              children=entries)


def help_panel():
    """Authored hidden: the help prompt shows it. Child 0 its frame, child 1
    the player's face, child 2 the other face, child 3 the text."""
    return ui("HelpPanel", {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                            "anchoredPosition": [0, 148], "sizeDelta": [560, 130]}, children=[
        ui("Frame", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, image("HelpFrame")),
        ui("MyFace", {"anchoredPosition": [-215, 0], "sizeDelta": [100, 100]}, image("FaceBlank")),
        ui("OtherFace", {"anchoredPosition": [215, 0], "sizeDelta": [100, 100]}, image("FaceBlank")),
        ui("Text", {"anchoredPosition": [0, 0], "sizeDelta": [320, 110]},
           label("Grab your own kind!", 30)),
    ], active=False)


def player_total():
    """The player's name above the running star total, top right, with a
    star beside the total."""
    top_right = {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1]}
    return [
        ui("PlayerName", dict(top_right, anchoredPosition=[-28, -14], sizeDelta=[380, 42]),
           label("", 30, WHITE, 1)),
        ui("Stars", dict(top_right, anchoredPosition=[-80, -54], sizeDelta=[220, 52]),
           label("0", 40, [1, 0.85, 0.2, 1], 1)),
        ui("StarIcon", dict(top_right, anchoredPosition=[-28, -56], sizeDelta=[48, 48]), image("Star")),
    ]


def result_window(path, button_target, continue_call, reward_call):
    """The result window's contents, in the order they are drawn. The crown
    and the sad picture carry their words; CONTINUE and x2 STARS sit side by
    side, and both click before they go on to their ad step
    (continue_call, reward_call: target and operation)."""
    def outcome(name, picture, size, text, color):
        return ui(name, {"anchoredPosition": [0, 180], "sizeDelta": size}, image(picture), children=[
            ui("Text", {"anchoredPosition": [0, -size[1] / 2 - 30], "sizeDelta": [500, 64]}, label(text, 54, color))],
            active=False)

    def caption(name, pos, text):
        return ui(name, {"anchoredPosition": pos, "sizeDelta": [240, 50]}, label(text, 32, [0.8, 0.85, 1, 1], -1))

    def value(name, pos, color):
        return ui(name, {"anchoredPosition": pos, "sizeDelta": [160, 50]}, label("0", 40, color, 1))

    def button(name, pos, color, text, call, active=True):
        target, operation = call
        calls = [{"target": button_target, "operation": "PlayButtonSound"},
                 {"target": target, "operation": operation}]
        return ui(name, {"anchoredPosition": pos, "sizeDelta": [240, 84]},
                  {"type": "Image", "color": color},
                  {"type": "Button", "image": f"{path}/{name}:Image", "calls": calls},
                  children=[ui("Text", {"sizeDelta": [240, 84]}, label(text, 40))], active=active)

    return [
        outcome("King", "Crown", [150, 120], "YOU WIN!", [1, 0.82, 0.2, 1]),
        outcome("Sad", "SadFace", [120, 120], "GRABBED!", [0.55, 0.75, 1, 1]),
        ui("Name", {"anchoredPosition": [0, 20], "sizeDelta": [500, 56]}, label("", 40)),
        caption("GrabsCaption", [-120, -40], "GRABS"),
        value("Grabs", [110, -40], WHITE),
        caption("StarsCaption", [-120, -100], "STARS"),
        value("Stars", [110, -100], [1, 0.85, 0.2, 1]),
        ui("StarIcon", {"anchoredPosition": [218, -100], "sizeDelta": [44, 44]}, image("Star")),
        button("Continue", [-132, -190], [0.15, 0.75, 0.3, 1], "CONTINUE", continue_call),
        button("Reward", [132, -190], [0.95, 0.55, 0.1, 1], "x2 STARS", reward_call),
    ]
