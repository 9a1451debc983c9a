"""Writes assets/scenes/Start.json, the scene the app opens first: the kit's services and the GameStarter
that opens "Game" at the highest unlocked level with the home screen."""

import game_ui
from kit_services import kit_services
from scenelib import comp, obj, write_scene

NAME = "Start"


def services():
    return kit_services(game_ui.services(), {"mainSceneIndex": 0, "gameSceneIndex": 1, "loadingSceneIndex": 2})


def objects():
    return services() + [obj("GameStarter", comp("GameStarter"))]


def main():
    write_scene(NAME, objects())
    print("wrote assets/scenes/%s.json" % NAME)


if __name__ == "__main__":
    main()
