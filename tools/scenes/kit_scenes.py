"""Writes the kit's scene-per-level game: the menu, six level scenes, the two loading screens, Continue,
and the build list assets/scenes/levels.json."""

import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from kit_services import audio_manager, existing, kit_services, localization_manager, optional  # noqa: E402
from scenelib import (ASSETS, GENERATED, ROOT, asset, button, call, canvas, comp, label, obj, panel, rect,  # noqa: E402
                      ref, set_active, slider, stretch, write_scene)

LEVEL_SCENES = ["LevelScene%02d" % n for n in range(1, 7)]
BUILD_LIST = ["Menu"] + LEVEL_SCENES + ["LevelsLoading", "Continue"]
CONTINUE_INDEX = BUILD_LIST.index("Continue")
LEVELS_LOADING_INDEX = BUILD_LIST.index("LevelsLoading")

# Palette shared by every kit screen.
NAVY = (0.07, 0.09, 0.18, 1)
PANEL = (0.1, 0.13, 0.26, 0.94)
DIM = (0.02, 0.03, 0.08, 0.72)
ORANGE = (0.96, 0.47, 0.2, 1)
TEAL = (0.17, 0.62, 0.72, 1)
GREEN = (0.27, 0.72, 0.45, 1)
PURPLE = (0.52, 0.38, 0.85, 1)
RED = (0.86, 0.3, 0.36, 1)
GREY = (0.32, 0.36, 0.5, 1)
GOLD = (1, 0.84, 0.3, 1)
SOFT = (0.8, 0.85, 1, 1)
WHITE = (1, 1, 1, 1)

UI = "Tamber.UI."
TWEENING = UI + "TweeningCanvas"
CONTROLLER = UI + "TweeningCanvasController"
MAIN_CONTROLLER = UI + "MainCanvasController"
GAME_CONTROLLER = UI + "GameCanvasController"
BACK_KEY = UI + "BackKeyController"


def present(*items):
    return [i for i in items if i is not None]


# Rounded pictures made for the game's own screens, used here when they exist.
BUTTON_SPRITE = existing("pictures/ui/button.png")
PANEL_SPRITE = existing("pictures/ui/panel.png")
PROMO_ICON = existing("pictures/spread/promo_icon.png")
PROMO_COVER = existing("pictures/spread/promo_cover_en.png")


def rounded(o, picture):
    """Slices `picture` (a rounded shape, 24 px corners) into the Image that is `o`'s second component."""
    if picture:
        fields = o["components"][1]["fields"]
        fields["sprite"] = {"asset": picture, "border": [24, 24, 24, 24]}
        fields["type"] = "Sliced"
    return o


def kit_button(path, rect_component, color, on_click, text, key=None, size=44, extra=(), children=()):
    """A menu button: rounded when the game's button picture exists, plain otherwise."""
    return rounded(button(path, rect_component, color, on_click, text=text, key=key, text_size=size, extra=extra,
                          children=children), BUTTON_SPRITE)


def card(name, rect_component, color, *children, extra=()):
    """A popup's panel: rounded when the game's panel picture exists."""
    return rounded(panel(name, rect_component, color, *children, extra=extra), PANEL_SPRITE)


def click():
    """The kit's click: every menu button plays it at pitch 1."""
    return call("AudioPlayer", "Tamber.Audio.AudioPlayer", "PlaySFX", 1.0)


def tweening_canvas(path, key, animation, children, default=False, open_duration=0.5, close_duration=0.35,
                    open_clip=None, close_sfx=False):
    """One animated screen: the group on `path` is faded or scaled; its "Content" child is shown and hidden."""
    name = path.rsplit("/", 1)[-1]
    fields = {"defaultCanvas": default, "key": key, "content": ref(path + "/Content"),
              "mainCanvas": ref(path, "CanvasGroup"), "animationType": animation,
              "openDuration": open_duration, "closeDuration": close_duration}
    if open_clip:
        fields["playSFXOnOpen"] = True
        fields["audioClipOnOpen"] = asset(open_clip)
    if close_sfx:
        fields["playSFXOnClose"] = True
    return obj(name, stretch(), comp("CanvasGroup"), comp(TWEENING, **fields),
               children=[obj("Content", stretch(), children=children)])


def dim(name="Dim"):
    """A full-screen shade behind a popup; it also takes the presses meant for what lies under it."""
    return panel(name, stretch(), DIM)


def title(name, y, text, key=None, size=64, color=WHITE, width=660):
    return label(name, rect((0, y), (width, size * 1.6)), text, size, color, key=key)


# --- kit singletons --------------------------------------------------------------------------------------

def kit_singletons():
    """The kit's services, with the menu's canvas names and the build list's scene indices in GameConfig."""
    return kit_services(
        [audio_manager(), localization_manager()],
        {"mainCanvasName": "Main", "showCategory": True, "categoryCanvasName": "Category", "showList": True,
         "listCanvasName": "List", "mainSceneIndex": 0, "gameSceneIndex": CONTINUE_INDEX,
         "loadingSceneIndex": LEVELS_LOADING_INDEX})


# --- the world around the interface ----------------------------------------------------------------------

def light():
    return obj("Directional Light", comp("Light", color=[1, 0.95, 0.88, 1], intensity=1.0, shadows=True,
                                         shadowStrength=0.7), rotation=(50, -35, 0))


def render_settings():
    return obj("RenderSettings", comp("RenderSettings", skybox=asset("materials/Sky.json"),
                                      ambientColor=[0.45, 0.47, 0.55, 1]))


def ground():
    return obj("Ground", comp("BoxCollider", size=[1, 1, 1]),
               comp("MeshRenderer", mesh="Cube", material=asset("materials/Ground.json")),
               position=(0, -0.5, 2.5), scale=(24, 1, 30))


def menu_backdrop():
    """A still spiral of dominoes behind the menu, and the ball beside it."""
    import math
    dominoes = []
    theta, radius = 0.0, 0.7
    while radius < 2.3:
        x, z = radius * math.cos(theta), 1.9 + radius * math.sin(theta)
        # The thin side faces along the spiral, so each domino would topple onto the next.
        yaw = -(math.degrees(theta) + 90)
        dominoes.append(obj("Domino (%d)" % len(dominoes),
                            comp("MeshRenderer", mesh="Cube", material=asset("materials/Domino.json")),
                            position=(round(x, 3), 0.25, round(z, 3)), rotation=(0, round(yaw % 360, 2), 0),
                            scale=(0.1, 0.5, 0.25)))
        theta += 0.3 / radius
        radius = 0.7 + 0.6 * theta / (2 * math.pi)
    return [
        obj("Main Camera", comp("Camera", fieldOfView=60, clearFlags="Skybox"), tag="MainCamera",
            position=(0, 7, -3.2), rotation=(56, 0, 0)),
        light(), render_settings(), ground(),
        obj("Spiral", children=dominoes),
        obj("Ball", comp("MeshRenderer", mesh="Sphere", material=asset("materials/Ball.json")),
            position=(2.3, 0.35, 3.5), scale=0.7),
    ]


# --- the menu ----------------------------------------------------------------------------------------------

MENU = "Menu Canvas"


def main_canvas():
    path = MENU + "/Main"
    content = path + "/Content"
    promo = content + "/Promo"
    icon = promo + "/Icon"
    children = [
        title("Title", 450, "Chainshot", key="game_title", size=116, color=GOLD),
        title("Subtitle", 350, "Topple every domino", key="game_subtitle", size=42, color=SOFT),
        kit_button(content + "/Play Button", rect((0, -220), (420, 130)), ORANGE,
                   [call(MENU, MAIN_CONTROLLER, "StartGame")], "Play", key="play", size=56),
        kit_button(content + "/Settings Button", rect((0, -370), (380, 100)), TEAL,
                   [click(), call(MENU, CONTROLLER, "PopupCanvas", "Settings")], "Settings", key="settings"),
    ]
    spread = optional("Tamber.Spread.SpreadController", spreadIcon=ref(icon, "Image"),
                      coverRoot=ref(MENU + "/Promo Cover"), spreadCover=ref(MENU + "/Promo Cover/Cover", "Image"))
    if spread:
        icon_fields = {"color": [1, 1, 1, 1]}
        if PROMO_ICON:
            icon_fields["sprite"] = asset(PROMO_ICON)
        children.append(obj("Promo", rect((100, 130), (170, 200), [0, 0], [0, 0]), children=[
            obj("Icon", rect((0, 0), (120, 120)), comp("Image", **icon_fields),
                comp("Button", targetGraphic=ref(icon, "Image"),
                     onClick=[call(icon, "Tamber.Spread.SpreadController", "DoView")]),
                spread),
            label("Label", rect((0, -88), (240, 44)), "More games", 26, SOFT, key="more_games"),
        ]))
    return tweening_canvas(path, "Main", "FADE", children, default=True, open_duration=0.45)


def category_canvas():
    path = MENU + "/Category"
    content = path + "/Content"
    names = [("Classic", "mode_classic", ORANGE), ("Mirrors", "mode_mirrors", TEAL),
             ("Challenge", "mode_challenge", PURPLE)]
    children = [title("Title", 420, "Choose a mode", key="choose_mode", size=64, color=GOLD)]
    for i, (text, key, color) in enumerate(names):
        children.append(kit_button(content + "/%s Button" % text, rect((0, 170 - i * 170), (460, 130)), color,
                                   [call(MENU, MAIN_CONTROLLER, "SelectCategory", i)], text, key=key, size=50))
    children.append(kit_button(content + "/Back Button", rect((0, -440), (300, 100)), GREY,
                               [call(MENU, MAIN_CONTROLLER, "CloseCategory")], "Back", key="back"))
    return tweening_canvas(path, "Category", "SCALE", children, open_duration=0.4, close_duration=0.3)


def list_canvas():
    path = MENU + "/List"
    content = path + "/Content"
    children = [title("Title", 420, "Levels", key="levels", size=64, color=GOLD)]
    colors = [ORANGE, TEAL, GREEN, PURPLE, RED, (0.9, 0.62, 0.2, 1)]
    for i in range(6):
        x, y = -210 + (i % 3) * 210, 170 - (i // 3) * 220
        children.append(kit_button(content + "/Level %d" % (i + 1), rect((x, y), (180, 180)), colors[i],
                                   [call(MENU, MAIN_CONTROLLER, "SelectList", i)], str(i + 1), size=72))
    children.append(kit_button(content + "/Back Button", rect((0, -440), (300, 100)), GREY,
                               [call(MENU, MAIN_CONTROLLER, "CloseList")], "Back", key="back"))
    return tweening_canvas(path, "List", "FADE", children, open_duration=0.4, close_duration=0.3)


def volume_row(path, y, text, key, toggle, changed):
    """A labelled volume slider from 0 (silent) to 1 (full) along the settings panel's loudness curve, with a
    toggle button whose label the settings panel keeps at "On" or "Off"."""
    name = path.rsplit("/", 1)[-1]
    return obj(name, rect((0, y), (520, 120)), children=[
        label("Label", rect((-70, 30), (380, 50)), text, 36, SOFT, align="MiddleLeft", key=key),
        kit_button(path + "/Toggle", rect((200, 30), (110, 56)), GREY, [toggle], "On", size=30),
        slider(path + "/Slider", rect((0, -30), (500, 30)), 1, 0, 1, [changed], track={"color": [1, 1, 1, 0.25]},
               fill={"color": list(TEAL)}, handle_inset=40, handle_size=(44, 20)),
    ])


def settings_canvas():
    path = MENU + "/Settings"
    box = path + "/Content/Panel"
    audio = "Tamber.Audio.AudioController"
    children = [
        dim(),
        card("Panel", rect((0, 0), (600, 620)), PANEL, *[
            title("Title", 220, "Settings", key="settings", size=56, color=GOLD, width=560),
            volume_row(box + "/Music", 70, "Music", "music", call(box, audio, "ToggleMusic"),
                       call(box, audio, "OnMusicChanged")),
            volume_row(box + "/Effects", -80, "Effects", "effects", call(box, audio, "ToggleSFX"),
                       call(box, audio, "OnSFXChanged")),
            kit_button(box + "/Close Button", rect((0, -230), (300, 96)), ORANGE,
                       [click(), call(MENU, CONTROLLER, "CloseCanvas", "Settings")], "Back", key="back"),
        ], extra=[comp(audio, musicSlider=ref(box + "/Music/Slider", "Slider"),
                       sfxSlider=ref(box + "/Effects/Slider", "Slider"),
                       musicLabel=ref(box + "/Music/Toggle/Label", "Text"),
                       sfxLabel=ref(box + "/Effects/Toggle/Label", "Text"))]),
    ]
    return tweening_canvas(path, "Settings", "DELAY", children, open_duration=0.2, close_duration=0.15)


def promo_cover():
    """The promoted app's full-screen cover, opened from the promotion icon."""
    path = MENU + "/Promo Cover"
    controls = path + "/Controls"
    cover_fields = {"color": [1, 1, 1, 1]}
    if PROMO_COVER:
        cover_fields["sprite"] = asset(PROMO_COVER)
    view = optional("Tamber.Spread.SpreadViewController", interfaceCanvasGroup=ref(controls, "CanvasGroup"),
                    spreadCover=ref(path + "/Cover", "Image"), spreadButton=ref(controls + "/Get Button"))
    return obj("Promo Cover", stretch(), comp("Image", color=[0.02, 0.03, 0.08, 0.86]), *present(view),
               active=False, children=[
                   obj("Cover", rect((0, 90), (450, 800)), comp("Image", **cover_fields)),
                   obj("Controls", stretch(), comp("CanvasGroup"), children=[
                       kit_button(controls + "/Get Button", rect((0, -430), (440, 120)), GREEN,
                                  [call(MENU + "/Main/Content/Promo/Icon", "Tamber.Spread.SpreadController",
                                        "DoSpread")], "Get it now", key="get_it_now", size=50),
                       kit_button(controls + "/Close Button", rect((-70, -70), (96, 96), [1, 1], [1, 1]), GREY,
                                  [click(), set_active(path, False)], "X", size=48),
                   ]),
               ])


def back_key(buttons, leave_from=None):
    """The Back key: presses the first of `buttons` (topmost screen first) that shows; with none showing it
    leaves the game from `leave_from`."""
    fields = {"backButtons": [ref(path, "Button") for path in buttons]}
    if leave_from:
        fields["leaveFrom"] = ref(leave_from)
    return comp(BACK_KEY, **fields)


def menu_scene():
    back = back_key([MENU + "/Promo Cover/Controls/Close Button", MENU + "/Settings/Content/Panel/Close Button",
                     MENU + "/List/Content/Back Button", MENU + "/Category/Content/Back Button"],
                    leave_from=MENU + "/Main/Content")
    menu = canvas(MENU, main_canvas(), category_canvas(), list_canvas(), settings_canvas(), promo_cover(),
                  extra=[comp(CONTROLLER), comp(MAIN_CONTROLLER), back])
    return kit_singletons() + menu_backdrop() + [menu]


# --- level scenes ------------------------------------------------------------------------------------------

GAME = "Game Canvas"


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def testlevel_content():
    """TestLevel's mirrors, obstacle and dominoes as one level root, for levels not designed yet."""
    scene = read_json(os.path.join(ASSETS, "scenes", "TestLevel.json"))
    keep = [o for o in scene["objects"] if o["name"] in ("Mirror", "Mirror (1)", "Obstacle", "Dominoes")]
    return {"name": "Level", "children": keep}


def level_content(number):
    """The level template assets/prefabs/levels/LevelNN.json inlined as a scene root (its paths stay valid)."""
    path = os.path.join(ASSETS, "prefabs", "levels", "Level%02d.json" % number)
    if os.path.exists(path):
        return read_json(path)["object"], True
    print("kit_scenes: %s is missing; LevelScene%02d uses TestLevel's content" % (os.path.relpath(path, ROOT),
                                                                                 number + 1))
    return testlevel_content(), False


def walk(node, active=True):
    """Every object of a tree with whether it is active in the hierarchy."""
    active = active and node.get("active", True)
    yield node, active
    for child in node.get("children", ()):
        yield from walk(child, active)


def count_dominoes(root):
    """Active objects tagged "Dom", as the level flow counts them; the mirror line's hidden ones join the count
    when the scene's GameMangaer lays them out."""
    return sum(1 for node, active in walk(root) if active and node.get("tag") == "Dom")


def has_object(root, name):
    return any(node.get("name") == name for node, _ in walk(root))


def reflections(root, default=3):
    """The bounces the ball's aim line needs: a template may say so on its root ("nReflections")."""
    for node, _ in walk(root):
        for c in node.get("components", ()):
            value = c.get("fields", {}).get("nReflections")
            if isinstance(value, int):
                return max(default, value)
    return root.get("nReflections", default) if isinstance(root.get("nReflections"), int) else default


def ball(n_reflections):
    """The player's ball as in TestLevel; its components wake when GameUI.Play runs."""
    return obj("Ball",
               comp("SphereCollider", radius=0.5),
               comp("Rigidbody", mass=1, freezeRotation=[True, True, True], continuousCollision=True),
               comp("MeshRenderer", mesh="Sphere", material=asset("materials/Ball.json")),
               comp("LineRenderer", startWidth=0.05, endWidth=0.05),
               comp("PlayerControl", enabled=False, speed=8, hitClip=asset("sounds/hit.wav"),
                    hitParticle=ref("Ball/Hit Particle", "ParticleSystem")),
               comp("InputControls", enabled=False, speed=100),
               comp("RayCastReflection", enabled=False, nReflections=n_reflections, maxLength=30),
               tag="Player", position=(0, 0.35, -4), scale=0.7,
               children=[obj("Hit Particle",
                             comp("ParticleSystem", duration=0.1, startLifetime=0.45, startSpeed=3, startSize=0.16,
                                  endSize=0.02, startColor=[1, 0.92, 0.55, 1], endColor=[1, 0.5, 0.1, 0],
                                  gravityModifier=0.6, rateOverTime=0, burstCount=24, coneAngle=80,
                                  maxParticles=48),
                             rotation=(270, 0, 0))])


def detector(dominoes):
    """The trigger over the playing area at the height of the dominoes' upper half."""
    return obj("Detector", comp("BoxCollider", size=[10, 0.28, 12.5], isTrigger=True),
               comp("Detector", domCount=dominoes, balltime=2, hitClip=asset("sounds/hit.wav")),
               layer=2, position=(0, 0.56, 2.75))


def popup_buttons(content, entries, y=-120):
    """A row of popup buttons: (name, text, key, colour, calls)."""
    width = 200 if len(entries) == 3 else 240
    gap = 20
    total = len(entries) * width + (len(entries) - 1) * gap
    out = []
    for i, (name, text, key, color, calls) in enumerate(entries):
        x = -total / 2 + width / 2 + i * (width + gap)
        out.append(kit_button(content + "/Panel/" + name, rect((x, y), (width, 110)), color, calls, text, key=key,
                              size=40))
    return out


def level_canvas(number, last):
    """The in-game canvases: title, in-game bar, pause, and the win and lose popups."""
    game_ui = lambda method: call("GameUI", "GameUI", method)  # noqa: E731
    gcc = lambda method: call(GAME, GAME_CONTROLLER, method)  # noqa: E731
    switch = lambda key: call(GAME, CONTROLLER, "SwitchCanvas", key)  # noqa: E731

    # The intro card keeps clear of the ball near the bottom of the board: Menu sits on the card, under Play.
    title_content = GAME + "/Title/Content"
    title_canvas = tweening_canvas(GAME + "/Title", "Title", "FADE", [
        card("Panel", rect((0, 60), (600, 620)), PANEL, *[
            label("Level", rect((0, 230), (560, 70)), "Level", 46, SOFT, key="level"),
            label("Number", rect((0, 140), (560, 130)), str(number), 120, GOLD),
            label("Hint", rect((0, 20), (540, 90)), "Drag sideways to aim, slide lower to fine-tune, let go to shoot", 30, WHITE, key="aim_hint"),
            kit_button(title_content + "/Panel/Play Button", rect((0, -110), (380, 120)), ORANGE,
                       [switch("InGame"), call("Starter", "DelayedEvent", "Begin")], "Play", key="play", size=52),
            kit_button(title_content + "/Panel/Menu Button", rect((0, -235), (260, 84)), GREY, [gcc("QuitGame")],
                       "Menu", key="menu", size=38),
        ]),
    ], default=True, open_duration=0.4, close_duration=0.3)

    in_game_content = GAME + "/InGame/Content"
    in_game = tweening_canvas(GAME + "/InGame", "InGame", "FADE", [
        panel("Bar", rect((0, -60), (720, 120), [0.5, 1], [0.5, 1]), (0.07, 0.09, 0.18, 0.55), *[
            label("Level", rect((-160, 0), (300, 80)), "Level", 40, SOFT, align="MiddleRight", key="level"),
            label("Number", rect((60, 0), (100, 80)), str(number), 48, GOLD, align="MiddleLeft"),
        ]),
        kit_button(in_game_content + "/Pause Button", rect((-70, -60), (100, 100), [1, 1], [1, 1]), TEAL,
                   [gcc("PauseGame"), switch("Pause")], "II", size=46),
    ], open_duration=0.3, close_duration=0.2)

    pause_content = GAME + "/Pause/Content"
    pause = tweening_canvas(GAME + "/Pause", "Pause", "SCALE", [
        dim(),
        card("Panel", rect((0, 0), (560, 640)), PANEL, *[
            title("Title", 220, "Paused", key="paused", size=60, color=GOLD, width=520),
            kit_button(pause_content + "/Panel/Resume Button", rect((0, 70), (380, 110)), GREEN,
                       [gcc("ResumeGame"), switch("InGame")], "Resume", key="resume"),
            kit_button(pause_content + "/Panel/Restart Button", rect((0, -60), (380, 110)), ORANGE,
                       [gcc("RestartGame"), game_ui("Retry")], "Restart", key="retry"),
            kit_button(pause_content + "/Panel/Quit Button", rect((0, -190), (380, 110)), GREY,
                       [gcc("QuitGame")], "Quit", key="quit"),
        ]),
    ], open_duration=0.35, close_duration=0.25)

    win_content = GAME + "/Win/Content"
    if last:
        win_buttons = [("Menu Button", "Menu", "menu", ORANGE, [gcc("QuitGame")]),
                       ("Retry Button", "Retry", "retry", TEAL, [game_ui("Retry")])]
        win_text = label("Done", rect((0, 60), (520, 70)), "Every level done!", 34, SOFT, key="all_levels_done")
    else:
        win_buttons = [("Next Button", "Next", "next", GREEN, [game_ui("Next")]),
                       ("Retry Button", "Retry", "retry", TEAL, [game_ui("Retry")]),
                       ("Home Button", "Home", "home", GREY, [game_ui("Home")])]
        win_text = label("Stars", rect((0, 60), (520, 80)), "\u2605 \u2605 \u2605", 64, GOLD)
    win = tweening_canvas(GAME + "/Win", "Win", "SCALE", [
        dim(),
        card("Panel", rect((0, 40), (680, 480)), PANEL,
              title("Title", 160, "Level complete!", key="level_complete", size=60, color=GOLD, width=640),
              win_text, *popup_buttons(win_content, win_buttons)),
    ], open_duration=0.5, close_duration=0.3, open_clip="sounds/win.wav")

    lose_content = GAME + "/Lose/Content"
    lose = tweening_canvas(GAME + "/Lose", "Lose", "FADE", [
        dim(),
        card("Panel", rect((0, 40), (640, 440)), PANEL,
              title("Title", 140, "Level failed", key="level_failed", size=60, color=(1, 0.55, 0.55, 1),
                    width=600),
              label("Hint", rect((0, 40), (560, 60)), "Try again", 36, SOFT, key="try_again"),
              *popup_buttons(lose_content, [("Retry Button", "Retry", "retry", ORANGE, [game_ui("Retry")]),
                                            ("Home Button", "Home", "home", GREY, [game_ui("Home")])],
                             y=-100)),
    ], open_duration=0.5, close_duration=0.3, open_clip="sounds/lose.wav")

    # Back as on the game's own screens: a result goes home (to the menu after the last level), the pause
    # popup resumes, play pauses, and the title card goes back to the menu.
    back = back_key([win_content + "/Panel/" + ("Menu Button" if last else "Home Button"),
                     lose_content + "/Panel/Home Button",
                     pause_content + "/Panel/Resume Button", in_game_content + "/Pause Button",
                     title_content + "/Panel/Menu Button"])
    return canvas(GAME, title_canvas, in_game, pause, win, lose,
                  extra=[comp(CONTROLLER), comp(GAME_CONTROLLER), back])


def game_world_parts():
    """The Game scene's world pieces (light, floor, border, ball, detector) and its camera's place in play,
    so both flows look alike; empty when that module is not there."""
    try:
        import game_world
        parts = {o["name"]: o for o in game_world.world_objects()}
    except Exception as e:  # the world module is another helper's and may be mid-change
        print("kit_scenes: the Game scene's world is not usable (%s); using our own" % e)
        return {}, (0, 14.5, -7.5), (58, 0, 0)
    return (parts, tuple(getattr(game_world, "PLAY_POSITION", (0, 16.8, -4.3))),
            tuple(getattr(game_world, "PLAY_ROTATION", (70, 0, 0))))


def set_field(o, type_name, **fields):
    for c in o.get("components", ()):
        if c["type"] == type_name:
            c.setdefault("fields", {}).update(fields)


def level_scene(index):
    content, designed = level_content(index)
    mirrored = has_object(content, "DominoLine (1)")
    parts, camera_position, camera_rotation = game_world_parts()
    the_ball = copy.deepcopy(parts.get("Ball")) or ball(3)
    for c in the_ball["components"]:
        if c["type"] == "RayCastReflection":
            c["fields"]["nReflections"] = reflections(content, c["fields"].get("nReflections", 3))
    the_detector = copy.deepcopy(parts.get("Detector")) or detector(0)
    set_field(the_detector, "Detector", domCount=count_dominoes(content))
    floor = [copy.deepcopy(parts[n]) for n in ("Ground", "Border", "Quad", "Walls") if n in parts] or [ground()]
    world = [
        obj("Main Camera", comp("Camera", fieldOfView=60, clearFlags="Skybox", farClipPlane=200), tag="MainCamera",
            position=camera_position, rotation=camera_rotation),
        copy.deepcopy(parts.get("Directional Light")) or light(),
        copy.deepcopy(parts.get("RenderSettings")) or render_settings(),
        *floor,
        obj("GameUI", comp("GameUI", player=ref("Ball"), TitlePanel=ref(GAME + "/Title/Content"),
                           InGamePanel=ref(GAME + "/InGame/Content"),
                           LevelCompletePanel=ref(GAME + "/Win/Content"),
                           LevelFailPanel=ref(GAME + "/Lose/Content"),
                           levelNumber=ref(GAME + "/Title/Content/Panel/Number"))),
        the_ball,
        content,
        the_detector,
        obj("Starter", comp("DelayedEvent", delay=0.3, onElapsed=[call("GameUI", "GameUI", "Play")])),
    ]
    manager = optional("GameMangaer", forthisLevel=mirrored)
    if manager:
        world.append(obj("GameMangaer", manager))
    return world + [level_canvas(index + 1, index == len(LEVEL_SCENES) - 1)], designed


# --- loading screens and Continue --------------------------------------------------------------------------

LOADING = "Loading Canvas"


def loading_scene():
    """The loading screen: the promoted app's cover pops in, then the title drops in from above the screen
    and the progress bar rises from below it, while the bar fills over maxDuration."""
    cover_fields = {"color": [1, 1, 1, 1]}
    if PROMO_COVER:
        cover_fields["sprite"] = asset(PROMO_COVER)
    bar = LOADING + "/Progress"
    loading = optional("Tamber.Loading.LoadingController", topObject=ref(LOADING + "/Top", "RectTransform"),
                       coverImage=ref(LOADING + "/Cover", "Image"), progressSlider=ref(bar, "Slider"),
                       progressText=ref(bar + "/Percent", "Text"), maxDuration=5)
    ui = canvas(LOADING,
                panel("Background", stretch(), NAVY),
                obj("Cover", rect((0, 10), (405, 720)), comp("Image", **cover_fields)),
                # Anchored at the top edge with its pivot at the bottom: at y 0 it sits just above the
                # screen; the slide to -250 brings it down into view.
                obj("Top", rect((0, 0), (720, 230), [0.5, 1], [0.5, 1], [0.5, 0]), children=[
                    label("Title", rect((0, 40), (680, 130)), "Chainshot", 92, GOLD, key="game_title"),
                    label("Subtitle", rect((0, -60), (680, 60)), "Topple every domino", 34, SOFT,
                          key="game_subtitle"),
                ]),
                # Anchored a little above the bottom edge; it starts below the screen and rises to y 0.
                obj("Progress", rect((0, -320), (560, 34), [0.5, 0.07], [0.5, 0.07]),
                    comp("Image", color=[1, 1, 1, 0.18]),
                    comp("Slider", interactable=False, minValue=0, maxValue=1, value=0,
                         fillRect=ref(bar + "/Fill Area/Fill")),
                    children=[
                        obj("Fill Area", stretch(), children=[obj("Fill", rect((0, 0), (0, 0)),
                                                                  comp("Image", color=list(ORANGE)))]),
                        label("Percent", rect((140, 50), (200, 50)), "0%", 34, WHITE, align="MiddleRight"),
                        label("Loading", rect((-130, 50), (300, 50)), "Loading...", 34, SOFT, align="MiddleLeft",
                              key="loading"),
                    ]))
    objects = [obj("Main Camera", comp("Camera", clearFlags="SolidColor", backgroundColor=list(NAVY)),
                   tag="MainCamera"), ui]
    if loading:
        objects.append(obj("Loading", loading))
    return objects


def continue_scene():
    starter = optional("StartScene")
    return [obj("StartScene", starter)] if starter else []


# --- output ------------------------------------------------------------------------------------------------

def write_build_list():
    path = os.path.join(ASSETS, "scenes", "levels.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps({"generated": GENERATED, "scenes": BUILD_LIST}) + "\n")


def main():
    write_scene("Menu", menu_scene())
    for i, name in enumerate(LEVEL_SCENES):
        objects, _ = level_scene(i)
        write_scene(name, objects)
    write_scene("LevelsLoading", loading_scene())
    write_scene("Loading", loading_scene())
    write_scene("Continue", continue_scene())
    write_build_list()
    print("kit_scenes: wrote Menu, %s, LevelsLoading, Loading, Continue and levels.json" % ", ".join(LEVEL_SCENES))


if __name__ == "__main__":
    main()
