"""The kit's services as every first scene holds them: TamberManager with the managers under it, the
AudioPlayer and GameConfig; plus the managers and the sound player a scene may also hold on its own.

TamberManager, AudioPlayer and GameConfig survive scene loads by themselves; the other managers sit under
TamberManager's object, so they survive with it (a later copy of one of them removes itself)."""

import glob
import os
import re

from scenelib import ASSETS, ROOT, asset, comp, obj, ref

APP_ID = "com.chainshot.game"  # the app's id, sent with the ads update request
MIXER = "audio/Main.mixer.json"


def registered_types():
    """Every component name registered by the kit and the game, so scenes leave out what is not built yet."""
    names = set()
    for folder in ("kit", "game"):
        for path in glob.glob(os.path.join(ROOT, folder, "**", "*.cpp"), recursive=True):
            with open(path, encoding="utf-8") as f:
                names.update(re.findall(r'Register<\w+>\(\s*"([^"]+)"', f.read()))
    return names


TYPES = registered_types()


def optional(type_name, **fields):
    """The component if it is built; None otherwise (the caller drops it)."""
    if type_name not in TYPES:
        print("scenes: %s is not built yet; left out" % type_name)
        return None
    return comp(type_name, **fields)


def existing(*candidates):
    """The first of these asset paths that exists, else None."""
    for candidate in candidates:
        if os.path.exists(os.path.join(ASSETS, candidate)):
            return candidate
    return None


def localization_manager():
    """The text tables: Chinese for a Chinese device, English otherwise."""
    return obj("LocalizationManager",
               comp("Tamber.Localization.LocalizationManager", defaultyLanguage="NONE",
                    localizationChineseSimplified=asset("texts/localization_zh_hans.json"),
                    localizationOthers=asset("texts/localization_en.json")))


def audio_manager(**settings):
    """The volume levels of the mixer's groups; `settings` name its parameters and stored keys."""
    return obj("AudioManager", comp("Tamber.Audio.AudioManager", audioMixer=asset(MIXER), **settings))


def audio_player():
    """The sound player with its music source and three effect sources, as every scene that plays sound
    holds it; the first one met survives scene loads."""
    def source(name, group, loop):
        return obj(name, comp("AudioSource", loop=loop, output={"mixer": MIXER, "group": group}))

    return obj("AudioPlayer",
               comp("Tamber.Audio.AudioPlayer",
                    musicAudioSource=ref("AudioPlayer/Music", "AudioSource"),
                    sfxAudioSourcePool=[ref("AudioPlayer/SFX %d" % i, "AudioSource") for i in range(3)],
                    bgmClip=asset("sounds/music.wav"), buttonClip=asset("sounds/click.wav")),
               children=[source("Music", "Music", True)] + [source("SFX %d" % i, "SFX", False) for i in range(3)])


def spread_manager():
    """The promotion manager with the shipped market description and promotion record; None when the
    manager is not built."""
    fields = {}
    for field, name in (("marketInfoFile", "config/market_info.json"),
                        ("spreadConfigFile", "config/spread_config.json")):
        if existing(name):
            fields[field] = asset(name)
    return optional("Tamber.Spread.SpreadManager", **fields)


def kit_services(scene_managers, game_config):
    """TamberManager with its managers, the AudioPlayer and GameConfig. `scene_managers` are the objects the
    scene puts after ServicesManager (the text tables and the volume levels), `game_config` GameConfig's
    fields."""
    managers = [
        obj("AdsManager", comp("Tamber.Bridge.AdsManager", configFile=asset("config/ads_config.json"),
                               appid=APP_ID)),
        obj("AnalyticsManager", comp("Tamber.Analytics.AnalyticsManager")),
        obj("ServicesManager", comp("Tamber.Bridge.ServicesManager")),
        *scene_managers,
        obj("StoredSettingsManager", comp("Tamber.Utils.StoredSettingsManager")),
        obj("FileReader", comp("Tamber.Utils.FileReader")),
        obj("TamberWebRequest", comp("Tamber.Utils.TamberWebRequest")),
    ]
    spread = spread_manager()
    if spread is not None:
        managers.append(obj("SpreadManager", spread))
    return [
        obj("TamberManager", comp("Tamber.Manager.TamberManager", settings=asset("config/TamberSettings.json")),
            children=managers),
        audio_player(),
        obj("GameConfig", comp("Tamber.Manager.GameConfig", **game_config)),
    ]
