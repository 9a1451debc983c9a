"""Writes assets/scenes/Game.json: the world of a level, its interface, and the CameraController that runs
one visit to the scene with the fields of both parts."""

import game_guide
import game_ui
import game_world
from scenelib import comp, obj, write_scene

NAME = "Game"


def objects():
    controller = obj("CameraController", comp("CameraController", **game_world.world_fields(),
                                              **game_ui.ui_fields()), game_guide.level_hints(),
                     game_ui.lose_reason())
    return game_world.world_objects() + [game_guide.route_ghost()] + game_ui.ui_objects() + [controller]


def main():
    write_scene(NAME, objects())
    print("wrote assets/scenes/%s.json" % NAME)


if __name__ == "__main__":
    main()
