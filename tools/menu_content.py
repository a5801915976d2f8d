"""The menu scene as data, and the pictures only the menu shows: arenas seen
from above, grab-tool icons, the shop badges, the item frame and highlight,
and the speaker on and off. make_content.py calls in here.

Layout. The canvas scales by width and height alike (0.5), so one reference
unit is one pixel at 1280 x 720 and at 720 x 1280: everything sits in the
middle 720 x 720, except the rows pinned to the top corners. The top 100
units stay clear for the banner.

Every item button: its image shows the item, it carries one animator (on
while the item is selected); child 0 its frame, child 1 its highlight
(inactive), child 2 its shop badge (an image with an animator of its own),
child 3 its price label when the item has a price. Each tab is the parent of
its family's selection image and carries one animator.
"""
import hud_content
from hud_content import WHITE, GOLD, circle, ellipse, rect, polygon, line, arc, ui, label, image

MENU_BUTTONS = "MenuButtons:MenuButtons"
PANEL_STEP = 100      # reference units between item buttons
ITEM_SIZE = 90
FAMILIES = [
    # tab/panel name, tab text, select operation, toggle, items, first priced entry, columns
    ("Player", "CHARACTER", "SelectPlayer", "PlayerMenu", 20, 3, 7),
    ("Arena", "ARENA", "SelectArena", "ArenaMenu", 20, 1, 7),
    ("Tool", "GRAB TOOL", "SelectTool", "ToolMenu", 12, 1, 6),
]
PANEL_NAMES = {"Player": "PlayerMenuEmpty", "Arena": "ArenaMenuEmpty", "Tool": "ToolMenuEmpty"}
DIALOG_SORT_ORDER = 10  # the dialogs' canvas is drawn over the panels'
BANNER_STRIP = 100      # kept clear at the top


# ---- pictures --------------------------------------------------------------------

def arena_picture(arena_template):
    """An arena from above: its floor, walls, blocks, pillars and mud, north up."""
    half = 12.5
    scale = 100 / (2 * half)

    def at(p):
        return [round((p[0] + half) * scale, 2), round((half - p[2]) * scale, 2)]

    shapes = []
    for o in arena_template["root"]["children"]:
        r = o["components"][0]
        size = r.get("meshScale", [1, 1, 1])
        c = at(o["position"])
        if r["mesh"] == "cylinder":
            shapes.append(circle(c, round(size[0] / 2 * scale, 2), r["color"]))
        else:
            shapes.append(rect(c, [round(size[0] * scale, 2), round(size[2] * scale, 2)], r["color"]))
    return {"size": [96, 96], "view": [100, 100], "shapes": shapes}


def tool_picture(tool_template):
    """A grab tool's icon: the handle, then the head by its mesh."""
    r = tool_template["root"]["components"][0]
    color = r["color"][:3] + [1]
    head = (62, 36)
    shapes = [line((24, 82), head, 9, [0.45, 0.3, 0.2, 1])]
    mesh = r["mesh"]
    if mesh == "sphere":
        shapes += [circle(head, 22, color), circle(head, 22, [0, 0, 0, 0.35], outline=2.5)]
    elif mesh == "torus":
        shapes += [circle(head, 20, color, outline=10)]
    elif mesh == "box":
        shapes += [rect(head, (40, 28), color, 4, rotate=-40), rect(head, (40, 28), [0, 0, 0, 0.35], 4,
                                                                     outline=2.5, rotate=-40)]
    else:  # cone
        shapes += [polygon([(44, 56), (82, 18), (80, 54)], color)]
    return {"size": [96, 96], "view": [100, 100], "shapes": shapes}


def buy_badge():
    """An affordable item: a gold coin with a plus."""
    return {"size": [48, 48], "view": [100, 100], "shapes": [
        circle((50, 50), 46, [1, 0.85, 0.25, 1], gradient=[0.95, 0.6, 0.05, 1]),
        circle((50, 50), 44, [0.6, 0.35, 0.0, 1], outline=5),
        line((50, 28), (50, 72), 11, WHITE), line((28, 50), (72, 50), 11, WHITE)]}


def lock_badge():
    """A locked item: a padlock."""
    steel = [0.55, 0.58, 0.66, 1]
    return {"size": [48, 48], "view": [100, 100], "shapes": [
        arc((50, 42), 20, 180, 360, 10, steel),
        rect((50, 66), (64, 46), [0.3, 0.32, 0.4, 1], 8, gradient=[0.18, 0.19, 0.25, 1]),
        circle((50, 62), 6, [0.85, 0.85, 0.9, 1]), line((50, 64), (50, 76), 5, [0.85, 0.85, 0.9, 1])]}


def item_frame():
    return {"size": [96, 96], "view": [100, 100], "shapes": [
        rect((50, 50), (96, 96), [1, 1, 1, 0.9], 14, outline=4)]}


def highlight():
    """The selected item's glow, drawn over its frame."""
    return {"size": [112, 112], "view": [100, 100], "shapes": [
        rect((50, 50), (96, 96), [1, 0.9, 0.3, 0.45], 16, outline=10),
        rect((50, 50), (92, 92), GOLD, 14, outline=4)]}


def highlight_sparks():
    """Golden sparks drifting up from the selected item's edge, over its glow."""
    return {"type": "UiParticleEmitter", "rate": 22, "lifetime": 1.1, "speed": 22, "size": 15, "radius": 44,
            "gravity": -40, "color": [1, 0.92, 0.5, 1]}


def speaker(on):
    body = [0.95, 0.95, 1, 1]
    shapes = [circle((50, 50), 47, [0.2, 0.3, 0.6, 1], gradient=[0.1, 0.15, 0.35, 1]),
              rect((30, 50), (14, 24), body, 2), polygon([(36, 38), (56, 22), (56, 78), (36, 62)], body)]
    if on:
        shapes += [arc((56, 50), 14, -50, 50, 5, body), arc((56, 50), 26, -50, 50, 5, body)]
    else:
        red = [1, 0.3, 0.3, 1]
        shapes += [line((64, 38), (84, 62), 6, red), line((84, 38), (64, 62), 6, red)]
    return {"size": [80, 80], "view": [100, 100], "shapes": shapes}


def panel_back(w, h):
    return {"size": [w // 2, h // 2], "view": [w, h], "shapes": [  # drawn stretched: half size is sharp enough
        rect((w / 2, h / 2), (w - 4, h - 4), [0.1, 0.13, 0.28, 0.92], 22, gradient=[0.05, 0.06, 0.15, 0.92]),
        rect((w / 2, h / 2), (w - 4, h - 4), [0.55, 0.65, 1, 1], 22, outline=4)]}


def pictures(arenas, tools):
    out = {f"Arena{a:02d}": arena_picture(t) for a, t in enumerate(arenas)}
    out.update({f"Tool{t:02d}": tool_picture(x) for t, x in enumerate(tools)})
    out["BuyBadge"] = buy_badge()
    out["LockBadge"] = lock_badge()
    out["ItemFrame"] = item_frame()
    out["ItemHighlight"] = highlight()
    out["SoundOn"] = speaker(True)
    out["SoundOff"] = speaker(False)
    out["PanelBack"] = panel_back(720, 330)
    out["DialogBack"] = panel_back(520, 300)
    return out


def item_picture(family, n):
    return {"Player": f"Face{n:02d}", "Arena": f"Arena{n:02d}", "Tool": f"Tool{n:02d}"}[family]


# ---- the scene -------------------------------------------------------------------

def button(path, operation, arguments=None):
    d = {"type": "Button", "image": f"{path}:Image", "target": MENU_BUTTONS, "operation": operation}
    if arguments is not None:
        d["arguments"] = arguments
    return d


def text_button(parent, name, rect_fields, color, text, operation, size=36):
    path = f"{parent}/{name}"
    return ui(name, rect_fields, {"type": "Image", "color": color}, button(path, operation),
              children=[ui("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                           label(text, size))])


def item_button(family, select, panel_path, n, first_priced, columns, rows):
    name = f"Item{n:02d}"
    path = f"{panel_path}/{name}"
    col, row = n % columns, n // columns
    x = (col - (columns - 1) / 2) * PANEL_STEP
    y = ((rows - 1) / 2 - row) * (PANEL_STEP + 5)
    children = [
        ui("Frame", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, image("ItemFrame")),
        ui("Highlight", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [14, 14]}, image("ItemHighlight"),
           highlight_sparks(), active=False),
        ui("Badge", {"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-6, -6], "sizeDelta": [34, 34]},
           image("LockBadge"), {"type": "Animator", "animation": "pulse", "speed": 1.4, "amount": 0.12,
                                "enabled": False}),
    ]
    if n >= first_priced:
        children.append(ui("Price", {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                     "anchoredPosition": [0, 2], "sizeDelta": [0, 22]},
                           {"type": "Image", "color": [0, 0, 0, 0.55], "raycastTarget": False},
                           label("", 17, [1, 0.9, 0.4, 1])))
    return ui(name, {"anchoredPosition": [x, y], "sizeDelta": [ITEM_SIZE, ITEM_SIZE]},
              {"type": "Image", "sprite": item_picture(family, n)},
              button(path, select, [n]),
              {"type": "Animator", "animation": "pulse", "speed": 1.0, "amount": 0.06, "enabled": False},
              children=children)


def panel(family, select, items, first_priced, columns):
    rows = (items + columns - 1) // columns
    path = f"Canvas/{PANEL_NAMES[family]}"
    return ui(PANEL_NAMES[family], {"anchoredPosition": [0, -100], "sizeDelta": [720, 330]},
              {"type": "Image", "sprite": "PanelBack"},
              children=[item_button(family, select, path, n, first_priced, columns, rows) for n in range(items)],
              active=False)


def tab(family, text, toggle, index):
    name = f"{family}Tab"
    path = f"Canvas/{name}"
    return ui(name, {"anchoredPosition": [(index - 1) * 236, 110], "sizeDelta": [226, 80]},
              {"type": "Image", "color": [0.2, 0.28, 0.62, 1]}, button(path, toggle),
              {"type": "Animator", "animation": "pulse", "speed": 0.8, "amount": 0.03},
              children=[
                  ui("Selected", {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                  "anchoredPosition": [8, 0], "sizeDelta": [60, 60]},
                     image(item_picture(family, 0))),
                  ui("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                              "anchoredPosition": [74, 0], "sizeDelta": [-80, 0]}, label(text, 22, WHITE, -1)),
                  ui("New", {"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-8, -2],
                             "sizeDelta": [76, 34]},
                     {"type": "Image", "color": [0.9, 0.1, 0.2, 1], "raycastTarget": False},
                     label("NEW", 24), {"type": "Animator", "animation": "pulse", "speed": 1.6, "amount": 0.1},
                     active=False),
              ])


def dialogs():
    """The buy dialog and the not-enough-stars dialog, hidden, on a canvas
    drawn over the panels. Each dialog's buttons lie inside it."""
    def back(name, children):
        return ui(name, {"anchoredPosition": [0, -40], "sizeDelta": [520, 300]}, image("DialogBack", touchable=True),
                  children=children, active=False)

    buy = "Dialogs/BuyItem"
    none = "Dialogs/NotEnoughStars"
    return {"name": "Dialogs", "components": [{"type": "Canvas", "sortOrder": DIALOG_SORT_ORDER}], "children": [
        back("BuyItem", [
            ui("Have", {"anchoredPosition": [0, 80], "sizeDelta": [480, 56]}, label("", 40)),
            ui("Pay", {"anchoredPosition": [0, 20], "sizeDelta": [480, 56]}, label("", 40, GOLD)),
            text_button(buy, "Buy", {"anchoredPosition": [-120, -85], "sizeDelta": [200, 76]},
                        [0.15, 0.75, 0.3, 1], "BUY", "BuyItem"),
            text_button(buy, "Close", {"anchoredPosition": [120, -85], "sizeDelta": [200, 76]},
                        [0.75, 0.2, 0.2, 1], "CLOSE", "CancelItem"),
        ]),
        back("NotEnoughStars", [
            ui("Text", {"anchoredPosition": [0, 50], "sizeDelta": [480, 70]}, label("NOT ENOUGH STARS", 42)),
            text_button(none, "Close", {"anchoredPosition": [0, -85], "sizeDelta": [200, 76]},
                        [0.75, 0.2, 0.2, 1], "CLOSE", "CancelItem"),
        ]),
    ]}


def top_rows():
    """Balance top left, sound top right, the name and its field between,
    all below the banner strip."""
    top = BANNER_STRIP + 10
    left = {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]}
    right = {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1]}
    mid = {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1]}
    return [
        ui("StarIcon", dict(left, anchoredPosition=[24, -top], sizeDelta=[56, 56]), image("Star")),
        ui("Balance", dict(left, anchoredPosition=[88, -top], sizeDelta=[150, 56]), label("0", 44, GOLD, -1)),
        ui("Sound", dict(right, anchoredPosition=[-24, -top], sizeDelta=[72, 72]),
           {"type": "Image", "sprite": "SoundOn"}, button("Canvas/Sound", "OnOffSoundAndChangeImageBtn")),
        ui("PlayerName", dict(mid, anchoredPosition=[0, -top], sizeDelta=[360, 44]), label("", 34)),
        ui("NameField", dict(mid, anchoredPosition=[-75, -top - 48], sizeDelta=[210, 42]),
           {"type": "Image", "color": [1, 1, 1, 0.92]},
           {"type": "InputField", "placeholder": "your name", "characterLimit": 16}),
        text_button("Canvas", "Change", dict(mid, anchoredPosition=[112, -top - 48], sizeDelta=[150, 42]),
                    [0.95, 0.55, 0.1, 1], "CHANGE", "ChangePlName", 28),
    ]


def family_paths(family, items):
    path = f"Canvas/{PANEL_NAMES[family]}"
    return [f"{path}/Item{n:02d}" for n in range(items)]


def menu_scene(sounds):
    menu_sounds, match_sounds = sounds
    badges = {f: [f"{p}/Badge:Image" for p in family_paths(f, n)] for f, _, _, _, n, _, _ in FAMILIES}
    prices = {f: [f"{p}/Price:Label" for p in family_paths(f, n)[first:]] for f, _, _, _, n, first, _ in FAMILIES}
    canvas_children = top_rows()
    canvas_children += [tab(f, text, toggle, i) for i, (f, text, _, toggle, _, _, _) in enumerate(FAMILIES)]
    # Where the panels open; covered by them while one is open.
    canvas_children.append(ui("Title", {"anchoredPosition": [0, -100], "sizeDelta": [900, 120]},
                              label("GRAB ARENA", 96, [1, 0.92, 0.3, 1]),
                              {"type": "Animator", "animation": "pulse", "speed": 0.5, "amount": 0.03}))
    canvas_children += [panel(f, select, n, first, cols) for f, _, select, _, n, first, cols in FAMILIES]
    canvas_children.append(text_button("Canvas", "PlayButton",
                                       {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                        "anchoredPosition": [0, 10], "sizeDelta": [320, 80]},
                                       [0.15, 0.75, 0.3, 1], "PLAY", "PlayGame", 60))
    canvas_children[-1]["components"].append({"type": "Animator", "animation": "pulse", "speed": 1.2, "amount": 0.05})
    return {
        "name": "01 StartMenu",
        "buildIndex": 0,
        "objects": [
            {"name": "MenuButtons", "components": [{
                "type": "MenuButtons",
                "_myPlayerName": "Canvas/PlayerName:Label",
                "_changePlName": "Canvas/NameField:InputField",
                "_buyOrNoMoneyImg": badges["Player"],
                "_buyOrNoMoneyArenaImg": badges["Arena"],
                "_buyOrNoMoneyToolImg": badges["Tool"],
                "_buySprite": "BuyBadge",
                "_noMoneySprite": "LockBadge",
                "_buyItem": "Dialogs/BuyItem:Image",
                "_notEnoughStars": "Dialogs/NotEnoughStars:Image",
                "_particleEffect": "Canvas/PlayerMenuEmpty/Item00/Highlight",
                "_playerSelected": "Canvas/PlayerTab/Selected:Image",
                "_arenaSelected": "Canvas/ArenaTab/Selected:Image",
                "_toolSelected": "Canvas/ToolTab/Selected:Image",
                "_playerMenuEmpty": "Canvas/PlayerMenuEmpty",
                "_arenaMenuEmpty": "Canvas/ArenaMenuEmpty",
                "_toolMenuEmpty": "Canvas/ToolMenuEmpty",
                "_onOffSound": "Canvas/Sound:Button",
                "_soundOn": "SoundOn",
                "_soundOff": "SoundOff",
            }]},
            {"name": "Texts", "components": [{
                "type": "MenuText",
                "_starsNo": "Canvas/Balance:Label",
                "_myPlayerNameTxt": "Canvas/PlayerName:Label",
                "_starsRequredPlayer": prices["Player"],
                "_starsRequiredArena": prices["Arena"],
                "_starsRequiredTool": prices["Tool"],
            }]},
            {"name": "NewItems", "components": [{
                "type": "EnableUnlockItemsText",
                "_newImage": "Canvas/PlayerTab/New",
                "_newImageArena": "Canvas/ArenaTab/New",
                "_newImageTool": "Canvas/ToolTab/New",
            }]},
            {"name": "Audio", "components": [{"type": "ManageAudio", "_menuSounds": menu_sounds,
                                              "_inGameSounds": match_sounds}]},
            # Two banner places, empty until the banner is brought in.
            {"name": "Banner", "components": [{"type": "AdBannerManager"}]},
            {"name": "Main Camera", "position": [0, 4, -9], "rotation": [18, 0, 0],
             "components": [{"type": "Camera", "main": True, "fieldOfView": 50,
                             "background": [0.36, 0.62, 0.95, 1]}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": canvas_children},
            dialogs(),
        ],
    }


def match_new_item():
    """The match's single new-item badge, hidden until stars won make an
    item affordable."""
    return ui("NewItem", {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                          "anchoredPosition": [24, -BANNER_STRIP - 10], "sizeDelta": [250, 56]},
              {"type": "Image", "color": [0.9, 0.1, 0.2, 0.95], "raycastTarget": False},
              label("NEW ITEM!", 36), {"type": "Animator", "animation": "pulse", "speed": 1.6, "amount": 0.08},
              active=False)
