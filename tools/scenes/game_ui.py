"""The interface of the "Game" scene: the home screen, the level list, the win and lose screens, the in-game
screen with its pause control, the pause popup and the settings panel, plus the level icon template. Every screen is a CanvasGroup that
CameraController fades; every text comes from the localization tables."""

import game_guide
from kit_services import audio_manager, audio_player, localization_manager
from scenelib import (asset, call, canvas, comp, label, obj, prefab, rect, ref, set_active, slider, stretch,
                      write_prefab)

CANVAS = "Canvas"
CONTROLLER = "CameraController"

# Palette: deep navy cards on a dimmed level, warm orange for the main action.
NAVY = (0.10, 0.12, 0.25, 0.94)
NAVY_LIGHT = (0.17, 0.20, 0.38, 1)
DIM = (0.03, 0.04, 0.10, 0.55)
ORANGE = (1.0, 0.56, 0.20, 1)
GREEN = (0.28, 0.78, 0.46, 1)
BLUE = (0.29, 0.56, 0.96, 1)
RED = (0.94, 0.37, 0.42, 1)
GOLD = (1.0, 0.83, 0.28, 1)
WHITE = (1, 1, 1, 1)
SOFT = (0.84, 0.88, 0.97, 1)
SHADOW = (0, 0, 0, 0.35)

BUTTON_SPRITE = {"asset": "pictures/ui/button.png", "border": [24, 24, 24, 24]}
PANEL_SPRITE = {"asset": "pictures/ui/panel.png", "border": [24, 24, 24, 24]}

# A slider's track and fill: the panel picture, sliced with rounder ends.
ROUNDED_TRACK = {"sprite": PANEL_SPRITE, "type": "Sliced", "pixelsPerUnitMultiplier": 1.4}

# Seconds from a level's outcome until its result screen begins to fade in (as CameraController waits).
RESULT_SCREEN_DELAY = 2.0

MUSIC_MAX = 0.0  # the default levels, in mixer decibels: full
# The volume sliders run from silent to full along the settings panel's loudness curve.
VOLUME_SILENT, VOLUME_FULL = 0.0, 1.0


def picture(name):
    return asset("pictures/ui/" + name + ".png")


def image(name, rect_component, color=WHITE, sprite=None, sliced=False, ppu=1.0, raycast=False, active=True,
          children=()):
    fields = {"color": list(color), "raycastTarget": raycast}
    if sprite is not None:
        fields["sprite"] = sprite
    if sliced:
        fields["type"] = "Sliced"
        if ppu != 1.0:
            fields["pixelsPerUnitMultiplier"] = ppu
    return obj(name, rect_component, comp("Image", **fields), children=children, active=active)


def card(name, rect_component, *children, color=NAVY):
    """A rounded panel holding a screen's content."""
    return image(name, rect_component, color, PANEL_SPRITE, sliced=True, raycast=True, children=children)


def text(name, rect_component, key, fallback, size, color=WHITE, shadow=True, align="MiddleCenter"):
    """A localized label; with `shadow` a soft drop shadow is drawn under it for legibility."""
    if not shadow:
        return label(name, rect_component, fallback, size, color, align=align, key=key)
    return obj(name, rect_component, children=[
        label("Shadow", rect((3, -4), (0, 0), [0, 0], [1, 1]), fallback, size, SHADOW, align=align, key=key),
        label("Face", stretch(), fallback, size, color, align=align, key=key),
    ])


def rounded_button(path, rect_component, color, on_click, key=None, fallback=None, size=46, icon=None,
                   icon_size=None, extra=(), children=()):
    """A rounded, tinted button with an optional label and icon."""
    name = path.rsplit("/", 1)[-1]
    kids = []
    if icon is not None:
        w, h = icon_size or (64, 64)
        kids.append(image("Icon", rect((0, 0), (w, h)), WHITE, picture(icon)))
    if key is not None:
        kids.append(label("Label", stretch(), fallback, size, WHITE, key=key))
    kids.extend(children)
    return obj(name, rect_component,
               comp("Image", color=list(color), sprite=BUTTON_SPRITE, type="Sliced"),
               comp("Button", targetGraphic=ref(path, "Image"), onClick=list(on_click),
                    pressedColor=[0.8, 0.8, 0.8, 1], disabledColor=[0.55, 0.58, 0.66, 1]),
               *extra, children=kids)


def camera_call(method):
    return call(CONTROLLER, CONTROLLER, method)


def screen(name, *children, interactable=False, active=False, alpha=0.0):
    """A full-screen group that starts hidden; CameraController fades it in and out."""
    return obj(name, stretch(), comp("CanvasGroup", alpha=alpha, interactable=interactable), children=children,
               active=active)


def dim(name="Dim"):
    """A full-screen shade over the level that also takes the clicks meant for what lies under it."""
    return image(name, stretch(), DIM, raycast=True)


def stage_label(name, rect_component, size=44):
    """The "STAGE n" pill; LevelText writes the number when it is shown."""
    stage = obj("Stage", stretch(), comp("Text", text="STAGE 1", fontSize=size, alignment="MiddleCenter",
                                         color=list(GOLD), raycastTarget=False), comp("LevelText"))
    return image(name, rect_component, (0.05, 0.06, 0.14, 0.6), PANEL_SPRITE, sliced=True, ppu=1.5,
                 children=[stage])


# --- screens ---------------------------------------------------------------------------------------------

def home_screen():
    base = CANVAS + "/Home Screen"
    top = ([0.5, 1], [0.5, 1])
    bottom = ([0.5, 0], [0.5, 0])
    return screen(
        "Home Screen",
        image("Top Shade", rect((0, 0), (0, 560), [0, 1], [1, 1], [0.5, 1]), (0.03, 0.04, 0.12, 0.75),
              picture("fade")),
        text("Title", rect((0, -180), (680, 150), *top), "game_title", "Chainshot", 112),
        # On a dark pill of its own, so it reads over every board colour.
        image("Subtitle Back", rect((0, -272), (560, 64), *top), (0.05, 0.06, 0.14, 0.7), PANEL_SPRITE,
              sliced=True, ppu=1.5, children=[
                  text("Subtitle", stretch(), "game_subtitle", "Topple every domino", 40, GOLD)]),
        stage_label("Stage Label", rect((0, 100), (300, 76), *bottom)),
        rounded_button(base + "/Start Button", rect((0, 370), (480, 136), *bottom), ORANGE,
                       [camera_call("StartGame")], "play", "Play", 62),
        rounded_button(base + "/Levels Button", rect((0, 220), (480, 104), *bottom), BLUE,
                       [camera_call("ShowList")], "levels", "Levels", 46),
        rounded_button(base + "/Settings Button", rect((-40, -40), (104, 104), [1, 1], [1, 1], [1, 1]),
                       NAVY_LIGHT, [set_active(CANVAS + "/Settings Screen", True)], icon="gear",
                       icon_size=(64, 64)),
    )


# The level list shows one chapter a page (five columns, three rows), headed by the chapter's number and title,
# with page buttons below.
LEVELS_PER_PAGE = game_guide.LEVELS_PER_CHAPTER


def list_screen():
    base = CANVAS + "/List Screen"
    pages = base + "/Pages"
    top = ([0.5, 1], [0.5, 1])
    listing = screen(
        "List Screen",
        image("Background", stretch(), (0.06, 0.07, 0.16, 0.985), raycast=True),
        text("Title", rect((0, -110), (680, 110), *top), "levels", "Levels", 84),
        # LevelListPages writes the chapter of the page shown.
        label("Chapter", rect((0, -205), (680, 50), *top), "Chapter 1", 34, GOLD),
        label("Chapter Title", rect((0, -258), (680, 64), *top), game_guide.CHAPTERS[0][1], 50),
        obj("Level List", rect((0, 105), (680, 430)),
            comp("GridLayoutGroup", cellSize=[118, 118], spacing=[18, 18], constraint="FixedColumnCount",
                 constraintCount=5, childAlignment="UpperCenter", padding=[0, 0, 10, 10])),
        obj("Pages", rect((0, -200), (680, 104)), children=[
            rounded_button(pages + "/Previous Button", rect((-220, 0), (220, 96)), NAVY_LIGHT,
                           [call(base, "LevelListPages", "PreviousPage")], "page_previous", "Previous", 40),
            label("Page Number", rect((0, 0), (200, 96)), "1 / 1", 44, SOFT),
            rounded_button(pages + "/Next Button", rect((220, 0), (220, 96)), NAVY_LIGHT,
                           [call(base, "LevelListPages", "NextPage")], "page_next", "Next", 40),
        ]),
        rounded_button(base + "/Back Button", rect((0, 110), (400, 104), [0.5, 0], [0.5, 0]), NAVY_LIGHT,
                       [camera_call("BackToMain")], "back", "Back", 46),
    )
    listing["components"].append(
        comp("LevelListPages", pageSize=LEVELS_PER_PAGE, previousButton=ref(pages + "/Previous Button", "Button"),
             nextButton=ref(pages + "/Next Button", "Button"), pageLabel=ref(pages + "/Page Number", "Text"),
             chapterTitles=[key for key, _ in game_guide.CHAPTERS], chapterLabel=ref(base + "/Chapter", "Text"),
             chapterTitle=ref(base + "/Chapter Title", "Text")))
    return listing


# An unearned star: the star's shape, sunk into the card or the tile it sits on.
EMPTY_STAR_ON_CARD = (0.22, 0.25, 0.44, 1)
EMPTY_STAR_ON_TILE = (0.10, 0.22, 0.52, 0.75)
STAR_NAMES = ("Star Left", "Star Middle", "Star Right")


def star_row(path, empty, **fields):
    """The StarRow over the three stars of the object at `path`: gold for the stars earned."""
    return comp("StarRow", stars=[ref(path + "/" + name, "Image") for name in STAR_NAMES],
                filledColor=list(GOLD), emptyColor=list(empty), **fields)


def stars():
    """The stars this win earned; CameraController shows them, and they pop in once the card is up."""
    path = CANVAS + "/Win Screen/Card/Stars"
    return obj("Stars", rect((0, 230), (420, 130)),
               star_row(path, EMPTY_STAR_ON_CARD, popSeconds=0.35, popDelay=RESULT_SCREEN_DELAY + 0.3,
                        popInterval=0.18, missingNote=ref(CANVAS + "/Win Screen/Card/Stars Rule")),
               children=[
                   image("Star Left", rect((-130, -14), (100, 100)), GOLD, picture("star")),
                   image("Star Middle", rect((0, 10), (130, 130)), GOLD, picture("star")),
                   image("Star Right", rect((130, -14), (100, 100)), GOLD, picture("star")),
               ])


def win_screen():
    base = CANVAS + "/Win Screen/Card"
    win = screen(
        "Win Screen",
        dim(),
        card("Card", rect((0, 0), (600, 640)),
             stars(),
             text("Title", rect((0, 110), (560, 100)), "level_complete", "Level complete!", 64),
             # Shown by the stars while one of them is empty: how to earn all three.
             label("Stars Rule", rect((0, 40), (560, 44)), "Win at the first try for three stars", 30, SOFT,
                   key="stars_rule", active=False),
             # In place of the title once the last level is won (AllLevelsDone).
             obj("All Done", rect((0, 110), (560, 140)), children=[
                 text("Title", rect((0, 25), (560, 80)), "all_levels_done", "Every level done!", 58, GOLD),
                 label("Next", rect((0, -35), (560, 44)), "Random levels from here on", 32, SOFT,
                       key="random_levels_follow"),
             ], active=False),
             rounded_button(base + "/Next Button", rect((0, -65), (440, 120)), GREEN,
                            [camera_call("CompleteLevel")], "next", "Next", 56),
             rounded_button(base + "/Restart Button", rect((-115, -207), (210, 96)), ORANGE,
                            [camera_call("RestartLevel")], "retry", "Retry", 40),
             rounded_button(base + "/Home Button", rect((115, -207), (210, 96)), NAVY_LIGHT,
                            [camera_call("BackToHome")], "home", "Home", 40)),
    )
    win["components"].append(comp("AllLevelsDone", cameraController=ref(CONTROLLER, CONTROLLER),
                                  notice=ref(base + "/All Done"), title=ref(base + "/Title")))
    return win


def lose_screen():
    base = CANVAS + "/Lose Screen/Card"
    return screen(
        "Lose Screen",
        dim(),
        card("Card", rect((0, 0), (600, 760)),
             text("Title", rect((0, 230), (560, 110)), "level_failed", "Level failed", 70, RED),
             text("Message", rect((0, 150), (540, 60)), "try_again", "Try again", 40, SOFT, shadow=False),
             # Why the shot failed, in place of "Try again" (LoseReason).
             label("Reason", rect((0, 145), (560, 90)), "Try again", 34, SOFT, active=False),
             rounded_button(base + "/Restart Button", rect((0, 20), (440, 120)), ORANGE,
                            [camera_call("RestartLevel")], "retry", "Retry", 56),
             rounded_button(base + "/Skip Button", rect((0, -125), (440, 112)), BLUE,
                            [camera_call("SkipLevel")], children=[
                                label("Label", rect((0, 16), (420, 56)), "Skip", 44, key="skip"),
                                label("Note", rect((0, -26), (420, 36)), "Watch a video", 28, SOFT,
                                      key="watch_video")]),
             # Shown by SkipLevel when no rewarded video is ready.
             label("No Video", rect((0, -332), (560, 40)), "No video available right now", 30, GOLD,
                   key="no_video", active=False),
             rounded_button(base + "/Home Button", rect((0, -255), (440, 96)), NAVY_LIGHT,
                            [camera_call("BackToHome")], "home", "Home", 40)),
    )


def lose_reason():
    """LoseReason, on the controller's object (always active, so it hears the loss): why the shot failed, on
    the lose screen."""
    base = CANVAS + "/Lose Screen/Card"
    return comp("LoseReason", reason=ref(base + "/Reason", "Text"), fallback=ref(base + "/Message"))


def in_game_screen():
    """Shown during play: the stage and how to aim, in the sky above the board, clear of the ball, the aim
    line and the banner ad along the bottom, and the pause control. A level's tip or, when asked for, its
    hint takes the place of the line on how to aim. Only the pause control and the Hint button (shown
    after three failed tries) take input; every other touch reaches the ball."""
    base = CANVAS + "/In Game Screen"
    hint = label("Hint", stretch(), "Drag sideways to aim, slide lower to fine-tune, let go to shoot", 32, SOFT, key="aim_hint")
    # LevelHints writes the tip of the level.
    tip = label("Tip", stretch(), "", 32, GOLD, active=False)
    route = label("Route Hint", stretch(), "Aim along the dotted line: it is the first leg of a winning shot", 32,
                  GOLD, key="hint_route", active=False)
    hint_button = rounded_button(game_guide.HINT_BUTTON, rect((-40, -40), (150, 104), [1, 1], [1, 1], [1, 1]), ORANGE,
                                 [call(CONTROLLER, "LevelHints", "ShowHint")], "hint", "Hint", 40)
    hint_button["active"] = False
    return obj("In Game Screen", stretch(), comp("CanvasGroup"), children=[
        stage_label("Stage Label", rect((0, -60), (300, 76), [0.5, 1], [0.5, 1]), 42),
        rounded_button(base + "/Pause Button", rect((40, -40), (104, 104), [0, 1], [0, 1], [0, 1]), NAVY_LIGHT,
                       [camera_call("PauseGame")], icon="pause", icon_size=(60, 60)),
        hint_button,
        image("Hint Back", rect((0, -210), (620, 100), [0.5, 1], [0.5, 1]), (0.05, 0.06, 0.14, 0.5), PANEL_SPRITE,
              sliced=True, ppu=1.5, children=[hint, tip, route]),
    ], active=False)


def pause_screen():
    """The pause popup: game time stands still while it shows."""
    base = CANVAS + "/Pause Screen/Card"
    return screen(
        "Pause Screen",
        dim(),
        card("Card", rect((0, 0), (600, 600)),
             text("Title", rect((0, 190), (560, 110)), "paused", "Paused", 72),
             rounded_button(base + "/Resume Button", rect((0, 40), (440, 120)), GREEN,
                            [camera_call("ResumeGame")], "resume", "Resume", 56),
             rounded_button(base + "/Restart Button", rect((0, -95), (440, 104)), ORANGE,
                            [camera_call("RestartLevel")], "retry", "Retry", 46),
             rounded_button(base + "/Home Button", rect((0, -215), (440, 96)), NAVY_LIGHT,
                            [camera_call("BackToHome")], "home", "Home", 40)),
    )


def volume_row(base, name, y, key, fallback, icon, toggle, changed):
    """One settings row: a caption, a toggle button showing the on/off icon, and a slider."""
    row = base + "/" + name
    return obj(name, rect((0, y), (520, 150)), children=[
        label("Caption", rect((0, 50), (520, 50)), fallback, 38, SOFT, align="MiddleLeft", key=key),
        rounded_button(row + "/Toggle", rect((-210, -25), (100, 88)), NAVY_LIGHT,
                       [call(CANVAS + "/Settings Screen", "Tamber.Audio.AudioController", toggle)], icon=icon,
                       icon_size=(60, 60)),
        slider(row + "/Slider", rect((60, -25), (360, 36)), VOLUME_FULL, VOLUME_SILENT, VOLUME_FULL,
               [call(CANVAS + "/Settings Screen", "Tamber.Audio.AudioController", changed)],
               track=dict(color=[0.04, 0.05, 0.12, 0.8], **ROUNDED_TRACK),
               fill=dict(color=list(ORANGE), **ROUNDED_TRACK),
               handle={"color": list(WHITE), "sprite": picture("circle")}, handle_inset=44, handle_size=(56, 56)),
    ])


def settings_screen():
    base = CANVAS + "/Settings Screen"
    card_path = base + "/Card"
    return obj(
        "Settings Screen", stretch(), comp("CanvasGroup"),
        comp("Tamber.Audio.AudioController",
             musicSlider=ref(card_path + "/Music/Slider", "Slider"),
             sfxSlider=ref(card_path + "/Effects/Slider", "Slider"),
             musicImage=ref(card_path + "/Music/Toggle/Icon", "Image"),
             sfxImage=ref(card_path + "/Effects/Toggle/Icon", "Image"),
             musicOn=picture("music_on"), musicOff=picture("music_off"),
             sfxOn=picture("speaker_on"), sfxOff=picture("speaker_off")),
        children=[
            dim(),
            card("Card", rect((0, 0), (600, 620)),
                 text("Title", rect((0, 230), (560, 100)), "settings", "Settings", 66),
                 volume_row(card_path, "Music", 90, "music", "Music", "music_on", "ToggleMusic",
                            "OnMusicChanged"),
                 volume_row(card_path, "Effects", -80, "effects", "Effects", "speaker_on", "ToggleSFX",
                            "OnSFXChanged"),
                 rounded_button(card_path + "/Close Button", rect((0, -230), (360, 100)), ORANGE,
                                [set_active(base, False)], "close", "Close", 46)),
        ],
        active=False)


# --- services the panels need in this scene ------------------------------------------------------------

def services():
    """Kit services the interface relies on that do not survive scene loads (the text tables and the
    volume levels)."""
    return [
        localization_manager(),
        audio_manager(musicMixerParameter="MusicVolume", sfxMixerParameter="SFXVolume",
                      musicPrefsKey="MUSIC_VOLUME", musicDefaultValue=MUSIC_MAX,
                      sfxPrefsKey="SFX_VOLUME", sfxDefaultValue=MUSIC_MAX),
    ]


# --- the level icon template ---------------------------------------------------------------------------

def level_icon():
    """One icon: blue and numbered when open, a gold ring on the level reached, three small stars under the
    number of the ones finished (gold for the best stars won); locked, a grey tile whose lock takes the
    press and shakes the icon."""
    root = "LevelIcon"
    return obj(root, rect((0, 0), (118, 118)),
               comp("Image", color=list(BLUE), sprite=BUTTON_SPRITE, type="Sliced", pixelsPerUnitMultiplier=1.2),
               comp("Button", targetGraphic=ref(root, "Image"),
                    onClick=[call(root, "LevelController", "OnClick")],
                    pressedColor=[0.8, 0.8, 0.8, 1], disabledColor=[0.42, 0.45, 0.55, 1]),
               comp("LevelController", button=ref(root, "Button"), lockIcon=ref(root + "/Lock"),
                    levelIndex=ref(root + "/Number", "Text"), index=0, finishedMark=ref(root + "/Stars"),
                    reachedMark=ref(root + "/Reached"), stars=ref(root + "/Stars", "StarRow")),
               children=[
                   image("Reached", rect((0, 0), (134, 134)), GOLD, BUTTON_SPRITE, sliced=True, ppu=1.0,
                         active=False, children=[
                             image("Inner", rect((0, 0), (114, 114)), ORANGE, BUTTON_SPRITE, sliced=True, ppu=1.2)]),
                   obj("Number", rect((0, 13), (118, 100)),
                       comp("Text", text="1", fontSize=54, alignment="MiddleCenter", color=list(WHITE),
                            raycastTarget=False)),
                   obj("Stars", rect((0, -30), (100, 34)), star_row(root + "/Stars", EMPTY_STAR_ON_TILE),
                       children=[image("Star Left", rect((-30, -2), (28, 28)), GOLD, picture("star")),
                                 image("Star Middle", rect((0, 2), (32, 32)), GOLD, picture("star")),
                                 image("Star Right", rect((30, -2), (28, 28)), GOLD, picture("star"))],
                       active=False),
                   obj("Lock", rect((0, 0), (118, 118)),
                       comp("Image", color=[1, 1, 1, 0], raycastTarget=True),
                       comp("Button", targetGraphic=ref(root + "/Lock", "Image"),
                            onClick=[call(root, "LevelController", "OnLockedClick")],
                            normalColor=[1, 1, 1, 0], pressedColor=[1, 1, 1, 0]),
                       children=[image("Picture", rect((0, 4), (60, 60)), (1, 1, 1, 0.9), picture("lock"))],
                       active=False),
               ])


def write_prefabs():
    write_prefab("ui/LevelIcon", level_icon())


# --- what game_scene.py assembles -----------------------------------------------------------------------

def ui_objects():
    write_prefabs()
    ui = canvas(CANVAS, in_game_screen(), home_screen(), list_screen(), win_screen(), lose_screen(),
                pause_screen(), settings_screen(), sorting=10)
    # A sound player for a game opened on its own; a surviving one wins.
    return services() + [audio_player(), ui]


def ui_fields():
    group = "CanvasGroup"
    return {
        "mainScreen": ref(CANVAS + "/Home Screen", group),
        "winScreen": ref(CANVAS + "/Win Screen", group),
        "loseScreen": ref(CANVAS + "/Lose Screen", group),
        "listScreen": ref(CANVAS + "/List Screen", group),
        "levelIconTemplate": prefab("ui/LevelIcon", "LevelController"),
        "levelListRoot": ref(CANVAS + "/List Screen/Level List"),
        "inGameScreen": ref(CANVAS + "/In Game Screen"),
        "pauseScreen": ref(CANVAS + "/Pause Screen", group),
        "settingsScreen": ref(CANVAS + "/Settings Screen"),
        "noVideoNotice": ref(CANVAS + "/Lose Screen/Card/No Video"),
        "winStars": ref(CANVAS + "/Win Screen/Card/Stars", "StarRow"),
    }
