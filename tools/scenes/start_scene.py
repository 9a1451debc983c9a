"""Writes assets/scenes/Start.json, the scene the app opens first: the kit's services and the GameStarter
that opens "Game" at the highest unlocked level with the home screen.

TamberManager, AudioPlayer and GameConfig survive scene loads by themselves; the other managers sit under
TamberManager's object, so they survive with it (a later copy of one of them removes itself)."""

import os

import game_ui
from scenelib import ASSETS, ROOT, asset, comp, obj, write_scene

NAME = "Start"


def registered(type_name):
    """Whether a kit component of that name is in the source tree (some kit parts arrive later)."""
    for folder, _, files in os.walk(os.path.join(ROOT, "kit")):
        for f in files:
            if f.endswith(".cpp"):
                with open(os.path.join(folder, f), encoding="utf-8") as source:
                    if ('Register<' in (text := source.read())) and ('"%s"' % type_name) in text:
                        return True
    return False


def spread_manager():
    """The promotion manager with the shipped market description and promotion record."""
    fields = {}
    for field, name in (("marketInfoFile", "config/market_info.json"),
                        ("spreadConfigFile", "config/spread_config.json")):
        if os.path.exists(os.path.join(ASSETS, name)):
            fields[field] = asset(name)
    return comp("Tamber.Spread.SpreadManager", **fields)


def services():
    managers = [
        obj("AdsManager", comp("Tamber.Bridge.AdsManager", configFile=asset("config/ads_config.json"))),
        obj("AnalyticsManager", comp("Tamber.Analytics.AnalyticsManager")),
        obj("ServicesManager", comp("Tamber.Bridge.ServicesManager")),
        *game_ui.services(),
        obj("StoredSettingsManager", comp("Tamber.Utils.StoredSettingsManager")),
        obj("FileReader", comp("Tamber.Utils.FileReader")),
        obj("TamberWebRequest", comp("Tamber.Utils.TamberWebRequest")),
    ]
    if registered("Tamber.Spread.SpreadManager"):
        managers.append(obj("SpreadManager", spread_manager()))
    return [
        obj("TamberManager", comp("Tamber.Manager.TamberManager", settings=asset("config/TamberSettings.json")),
            children=managers),
        game_ui.audio_player(),
        obj("GameConfig", comp("Tamber.Manager.GameConfig", mainSceneIndex=0, gameSceneIndex=1,
                               loadingSceneIndex=2)),
    ]


def objects():
    return services() + [obj("GameStarter", comp("GameStarter"))]


def main():
    write_scene(NAME, objects())
    print("wrote assets/scenes/%s.json" % NAME)


if __name__ == "__main__":
    main()
