"""The world of the "Game" scene: camera and its moves, light, floor and theme border, the ball, the level
root, the domino detector and the outcome effects; plus the fields CameraController reads from them.

    python3 tools/scenes/game_world.py                       writes the effect templates and materials
    python3 tools/scenes/game_world.py --placeholder-levels  also writes three simple level templates where
                                                             no template of that name exists yet
"""

import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from scenelib import ASSETS, asset, call, comp, obj, prefab, ref, write_prefab  # noqa: E402

# Where the camera stands during play: the whole playing area (x -4..4, z -2.5..8, the ball at z -4) and
# the border fit a portrait 9:16 screen with room for the interface's top bar.
PLAY_POSITION = [0, 16.8, -4.3]
PLAY_ROTATION = [70, 0, 0]
# Where it stands for the home screen: further back and lower, so the level is seen at a slant.
HOME_POSITION = [0, 15.5, -11.5]
HOME_ROTATION = [55, 0, 0]
# Pacing of a way out and back in: the wipe closes while the scene waits its 1.25 s to reload (so the view
# never sits covered and still for long), opens quickly, and the ball takes input as the camera arrives.
CAMERA_MOVE_SECONDS = 0.35
PLAY_DELAY_SECONDS = CAMERA_MOVE_SECONDS  # from the move's start until the ball takes input
WIPE_IN_SECONDS = 0.25
WIPE_OUT_SECONDS = 1.1  # covered a little before the reload

# The ball's turning gains, in degrees per screen width of sideways drag: fast with the finger level with
# where it pressed (half the width from the ball reaches 120 degrees), fine once it has moved a quarter of the
# width down the screen (a degree is 54 px of a 1080-px phone), blended in between.
BALL_TURN_SPEED = 240
BALL_FINE_TURN_SPEED = 20
BALL_FINE_FROM = 0.08
BALL_FINE_AT = 0.25
BALL_REFLECTIONS = 3
BALL_AIM_LENGTH = 30

# Theme colours; colour i goes with the floor texture pictures/themes/theme<i>.png. The theme maker writes
# the colours that match its textures to pictures/themes/colors.json; these stand in until it has run.
BORDER_COLORS = [
    [0.93, 0.33, 0.36, 1],  # coral red
    [0.98, 0.62, 0.18, 1],  # tangerine
    [0.22, 0.74, 0.52, 1],  # jade
    [0.16, 0.58, 0.91, 1],  # sky blue
    [0.55, 0.38, 0.90, 1],  # violet
    [0.95, 0.36, 0.66, 1],  # pink
]
_THEME_COLORS = os.path.join(ASSETS, "pictures", "themes", "colors.json")
if os.path.exists(_THEME_COLORS):
    with open(_THEME_COLORS, encoding="utf-8") as _f:
        BORDER_COLORS = json.load(_f)
THEME_TEXTURES = ["pictures/themes/theme%d.png" % i for i in range(len(BORDER_COLORS))]

# Floor quad over the playing area and the ball's start, and the border frame around it (world units).
FLOOR_CENTER_Z = 1.85
FLOOR_SIZE = [9.0, 13.5]
BORDER_SIZE = [10.4, 14.9]

CONTROLLER = "CameraController"
LEVELS_FOLDER = os.path.join(ASSETS, "prefabs", "levels")

WIN_EFFECTS = ["effects/Win0", "effects/Win1", "effects/Win2"]
LOSE_EFFECTS = ["effects/Lose0", "effects/Lose1"]


# --- pieces -----------------------------------------------------------------------------------------

def box(size=(1, 1, 1), trigger=False):
    fields = {"size": list(size)}
    if trigger:
        fields["isTrigger"] = True
    return comp("BoxCollider", **fields)


def mesh(kind, material, **fields):
    return comp("MeshRenderer", mesh=kind, material=asset(material), **fields)


def particles(**fields):
    """A particle system with the settings given; it waits to be played unless playOnAwake says so."""
    return comp("ParticleSystem", **fields)


def camera_rig():
    # Two animations of one type cannot be told apart by a scene reference on one object, so the move
    # sits on the rig and the rotation on the camera itself.
    camera = obj(
        "Main Camera",
        comp("Camera", fieldOfView=60, clearFlags="Skybox", farClipPlane=200),
        comp("CameraWipe", inColor=BORDER_COLORS[0], inDuration=WIPE_IN_SECONDS, outColor=BORDER_COLORS[0],
             outDuration=WIPE_OUT_SECONDS, style="Fade",
             onInComplete=[call(CONTROLLER, "CameraController", "OnCameraSwapInCompleted")],
             onOutStart=[call(CONTROLLER, "CameraController", "Reload")]),
        comp("TweenAnimation", kind="LocalRotation", **{"from": HOME_ROTATION}, to=PLAY_ROTATION,
             duration=CAMERA_MOVE_SECONDS, ease="InOutSine"),
        tag="MainCamera", rotation=HOME_ROTATION)
    return obj("Camera Rig",
               comp("TweenAnimation", kind="LocalPosition", **{"from": HOME_POSITION}, to=PLAY_POSITION,
                    duration=CAMERA_MOVE_SECONDS, ease="InOutSine"),
               children=[camera], position=HOME_POSITION)


def light_and_sky():
    return [
        obj("Directional Light",
            comp("Light", color=[1, 0.96, 0.9, 1], intensity=0.95, shadows=True, shadowStrength=0.6),
            rotation=[55, -30, 0]),
        obj("RenderSettings",
            comp("RenderSettings", skybox=asset("materials/Sky.json"), ambientColor=[0.42, 0.43, 0.5, 1])),
    ]


def ground():
    """The solid ground, the theme-coloured border frame and the textured floor quad over the play area."""
    return [
        # Wide enough that nothing rolls off it; unseen beyond the border.
        obj("Ground", box(), position=[0, -0.5, FLOOR_CENTER_Z], scale=[40, 1, 40]),
        obj("Border", mesh("Cube", "materials/Border.json", castShadows=False),
            position=[0, -0.1, FLOOR_CENTER_Z], scale=[BORDER_SIZE[0], 0.2, BORDER_SIZE[1]]),
        obj("Quad", mesh("Quad", "materials/Quad.json", castShadows=False),
            position=[0, 0.005, FLOOR_CENTER_Z], rotation=[90, 0, 0], scale=[FLOOR_SIZE[0], FLOOR_SIZE[1], 1]),
        walls(),
    ]


WALL_HEIGHT = 1.0


def walls():
    """The board's sides: unseen solid walls over the border band, from the floor's edge outwards. The ball
    stops against them and the aim line ends on them, so the line never runs off the board."""
    band_x = (BORDER_SIZE[0] - FLOOR_SIZE[0]) / 2
    band_z = (BORDER_SIZE[1] - FLOOR_SIZE[1]) / 2
    half_x, half_z = FLOOR_SIZE[0] / 2, FLOOR_SIZE[1] / 2
    y = WALL_HEIGHT / 2

    def wall(name, x, z, size_x, size_z):
        return obj(name, box((size_x, WALL_HEIGHT, size_z)), position=[round(x, 4), y, round(FLOOR_CENTER_Z + z, 4)])

    return obj("Walls", children=[
        wall("Left", -half_x - band_x / 2, 0, band_x, BORDER_SIZE[1]),
        wall("Right", half_x + band_x / 2, 0, band_x, BORDER_SIZE[1]),
        wall("Far", 0, half_z + band_z / 2, BORDER_SIZE[0], band_z),
        wall("Near", 0, -half_z - band_z / 2, BORDER_SIZE[0], band_z),
    ])


def hit_spark():
    """Where the ball strikes a mirror or a domino: a quick golden flash that swells and fades, and a spray
    of hot orange sparks; saturated colours so it reads on every floor theme."""
    flash = obj("Flash", particles(duration=0.05, startLifetime=0.18, startSpeed=0, startSize=0.8, endSize=2.2,
                                   startColor=[1, 0.9, 0.35, 0.95], endColor=[1, 0.55, 0.1, 0], rateOverTime=0,
                                   burstCount=1, maxParticles=2))
    return obj("Hit Particle",
               particles(duration=0.1, startLifetime=0.4, startSpeed=6, startSize=0.26, endSize=0.05,
                         startColor=[1, 0.8, 0.1, 1], endColor=[1, 0.3, 0.0, 0], gravityModifier=0.5,
                         rateOverTime=0, burstCount=32, coneAngle=90, maxParticles=64),
               children=[flash], rotation=[270, 0, 0])


def ball():
    hit = hit_spark()
    return obj(
        "Ball",
        comp("SphereCollider", radius=0.5),
        comp("Rigidbody", mass=1, freezeRotation=[True, True, True], continuousCollision=True),
        mesh("Sphere", "materials/Ball.json"),
        comp("LineRenderer", startWidth=0.07, endWidth=0.07, startColor=[1, 0.93, 0.35, 1],
             endColor=[1, 0.55, 0.15, 0.85]),
        comp("PlayerControl", enabled=False, speed=8, hitClip=asset("sounds/hit.wav"),
             hitParticle=ref("Ball/Hit Particle", "ParticleSystem")),
        comp("InputControls", enabled=False, speed=BALL_TURN_SPEED, fineSpeed=BALL_FINE_TURN_SPEED,
             fineFrom=BALL_FINE_FROM, fineAt=BALL_FINE_AT),
        comp("RayCastReflection", enabled=False, nReflections=BALL_REFLECTIONS, maxLength=BALL_AIM_LENGTH),
        children=[hit], tag="Player", position=[0, 0.35, -4], scale=0.7)


def detector():
    # Covers x -5..5, z -3.5..9 at the height of a standing domino's top: a fallen domino leaves it.
    return obj("Detector", box((10, 0.28, 12.5), trigger=True),
               comp("Detector", balltime=2, hitClip=asset("sounds/hit.wav")),
               layer=2, position=[0, 0.56, 2.75])


# Bursts of the scene that play on every win: two confetti cannons at the far corners and one over the
# middle.
WIN_PARTICLES = ["Win Particles/Confetti Left", "Win Particles/Confetti Right", "Win Particles/Sparkles"]


def win_particles():
    def cannon(name, x, yaw, colour, end):
        return obj(name, particles(duration=0.6, startLifetime=2.0, startSpeed=11, startSize=0.28, endSize=0.12,
                                   startColor=colour, endColor=end, gravityModifier=0.8, rateOverTime=120,
                                   burstCount=60, coneAngle=20, maxParticles=260),
                   position=[x, 0.4, 7.5], rotation=[300, yaw, 0])

    return obj("Win Particles", children=[
        cannon("Confetti Left", -4.2, 25, [1, 0.85, 0.2, 1], [0.95, 0.3, 0.6, 0]),
        cannon("Confetti Right", 4.2, -25, [0.3, 0.85, 1, 1], [0.6, 1, 0.4, 0]),
        obj("Sparkles", particles(duration=0.3, startLifetime=1.2, startSpeed=5, startSize=0.22, endSize=0.02,
                                  startColor=[1, 1, 0.8, 1], endColor=[1, 0.8, 0.3, 0], gravityModifier=0.3,
                                  rateOverTime=0, burstCount=90, coneAngle=180, maxParticles=90),
            position=[0, 2.5, 3]),
    ])


def world_objects():
    """The root objects of the "Game" scene's world."""
    return [
        camera_rig(),
        *light_and_sky(),
        *ground(),
        obj("GameUI", comp("GameUI", player=ref("Ball"))),
        ball(),
        obj("Level Root"),
        detector(),
        # Outcome effects appear here, over the middle of the playing area.
        obj("Emoji Root", position=[0, 2.5, 2.5]),
        win_particles(),
    ]


def level_templates():
    """Level templates present on disk, LevelNN from 00 on, without a gap."""
    names = []
    while os.path.exists(os.path.join(LEVELS_FOLDER, "Level%02d.json" % len(names))):
        names.append("levels/Level%02d" % len(names))
    return names


def world_fields():
    """The CameraController fields that point into the world or name its assets."""
    return {
        "wipeCamera": ref("Camera Rig/Main Camera", "CameraWipe"),
        "cameraMoveAnim": ref("Camera Rig", "TweenAnimation"),
        "cameraRotateAnim": ref("Camera Rig/Main Camera", "TweenAnimation"),
        "dominoRoot": ref("Level Root"),
        "levelTemplates": [prefab(name) for name in level_templates()],
        "borderMaterial": asset("materials/Border.json"),
        "quadMaterial": asset("materials/Quad.json"),
        "borderColors": BORDER_COLORS,
        "quadTextures": [asset(path) for path in THEME_TEXTURES],
        "detector": ref("Detector", "Detector"),
        "emojiRoot": ref("Emoji Root"),
        "winningParticles": [ref(path, "ParticleSystem") for path in WIN_PARTICLES],
        "winningParticleTemplates": [prefab(name) for name in WIN_EFFECTS],
        "failedParticleTemplates": [prefab(name) for name in LOSE_EFFECTS],
        "winClip": asset("sounds/win.wav"),
        "loseClip": asset("sounds/lose.wav"),
        "playDelay": PLAY_DELAY_SECONDS,
    }


# --- outcome effect templates -----------------------------------------------------------------------

def burst(name, colour, end, position=(0, 0, 0), rotation=(270, 0, 0), **settings):
    fields = dict(playOnAwake=True, duration=0.2, startLifetime=1.6, startSpeed=6, startSize=0.25, endSize=0.1,
                  startColor=colour, endColor=end, gravityModifier=0.6, rateOverTime=0, burstCount=50,
                  coneAngle=60, maxParticles=120)
    fields.update(settings)
    return obj(name, particles(**fields), position=position, rotation=rotation)


def win_effects():
    confetti = [([1, 0.3, 0.35, 1], [1, 0.6, 0.2, 0]), ([0.25, 0.8, 1, 1], [0.4, 0.4, 1, 0]),
                ([0.5, 1, 0.4, 1], [1, 1, 0.3, 0]), ([1, 0.9, 0.2, 1], [1, 0.4, 0.7, 0])]
    return {
        # Confetti: four colours thrown up and drifting down.
        "Win0": obj("Win Confetti", children=[
            burst("Confetti %d" % i, c, e, rotation=(280, i * 90, 0), startSpeed=7, coneAngle=35)
            for i, (c, e) in enumerate(confetti)]),
        # Stars: a golden ring of sparks that hangs in the air.
        "Win1": obj("Win Stars", children=[
            burst("Star Ring", [1, 0.95, 0.5, 1], [1, 0.7, 0.1, 0], startSpeed=4, coneAngle=180, burstCount=80,
                  gravityModifier=0.05, startLifetime=1.8, startSize=0.3, endSize=0.0),
            burst("Star Core", [1, 1, 1, 1], [1, 0.9, 0.4, 0], startSpeed=1.5, coneAngle=180, burstCount=30,
                  gravityModifier=0, startLifetime=1.2, startSize=0.45, endSize=0.05),
        ]),
        # Fireworks: three bursts at different heights.
        "Win2": obj("Win Fireworks", children=[
            burst("Burst %d" % i, c, e, position=p, startSpeed=5, coneAngle=180, burstCount=60,
                  gravityModifier=0.35, startLifetime=1.4, startSize=0.2, endSize=0.03)
            for i, (p, (c, e)) in enumerate(zip([(-2.5, 1, 1), (2.5, 1.5, 2), (0, 2.5, 0)], confetti))]),
    }


def lose_effects():
    return {
        # Grey smoke: slow, large, fading puffs rising over the level.
        "Lose0": obj("Lose Smoke", children=[
            burst("Smoke", [0.55, 0.55, 0.58, 0.8], [0.3, 0.3, 0.32, 0], duration=1.2, rateOverTime=30,
                  burstCount=12, startSpeed=1.2, coneAngle=40, gravityModifier=-0.05, startLifetime=2.5,
                  startSize=0.6, endSize=1.6, maxParticles=80),
        ]),
        # Rain: blue-grey drops falling from a cloud above the level.
        "Lose1": obj("Lose Rain", children=[
            burst("Cloud", [0.45, 0.47, 0.52, 0.9], [0.35, 0.36, 0.4, 0], duration=1.5, rateOverTime=20,
                  burstCount=10, startSpeed=0.4, coneAngle=180, gravityModifier=0, startLifetime=2.2,
                  startSize=0.9, endSize=1.3, position=(0, 1.5, 0), maxParticles=60),
            burst("Drops", [0.6, 0.7, 0.85, 0.9], [0.5, 0.6, 0.8, 0], duration=1.5, rateOverTime=70,
                  burstCount=0, startSpeed=3, coneAngle=25, gravityModifier=1.0, startLifetime=1.0,
                  startSize=0.07, endSize=0.05, position=(0, 1.2, 0), rotation=(90, 0, 0), maxParticles=120),
        ]),
    }


# --- materials --------------------------------------------------------------------------------------

def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data) + "\n")


def write_materials():
    write_json(os.path.join(ASSETS, "materials", "Border.json"),
               {"shader": "Standard", "colors": {"_Color": BORDER_COLORS[0]}, "floats": {"_Glossiness": 0.3}})
    write_json(os.path.join(ASSETS, "materials", "Quad.json"),
               {"shader": "Standard", "colors": {"_Color": [0.8, 0.8, 0.8, 1]},
                "floats": {"_Glossiness": 0.15, "_Tiling": 3},
                "textures": {"_MainTex": asset(THEME_TEXTURES[0])}})


# --- placeholder levels -----------------------------------------------------------------------------

def domino(name, x, z, yaw=0, active=True):
    """A standing domino; yaw 0 faces along x (it falls towards ±x)."""
    return obj(name, box(), comp("Rigidbody", mass=1), mesh("Cube", "materials/Domino.json"),
               tag="Dom", position=[x, 0.25, z], rotation=[0, yaw, 0], scale=[0.1, 0.5, 0.25], active=active)


def mirror(name, x, z, yaw, length=2):
    return obj(name, box(), mesh("Cube", "materials/Mirror.json"), tag="Mirror",
               position=[x, 0.5, z], rotation=[0, yaw, 0], scale=[length, 1, 0.1])


def obstacle(name, x, z, size=(1.2, 1, 0.3), **movement):
    return obj(name, box(), comp("Rigidbody", isKinematic=True), mesh("Cube", "materials/Obstacle.json"),
               comp("obstacleMovement", **movement), tag="Obstacle`",
               position=[x, 0.5, z], scale=list(size))


def placeholder_levels():
    """Three small levels to try the scene and the solver with, until the real templates exist."""
    # One mirror sends the straight shot left into a line of dominoes; an obstacle turns nearby.
    line = [domino("Domino (%d)" % i, -1.3 - 0.3 * i, 0) for i in range(9)]
    level0 = obj("Level00", children=[
        mirror("Mirror", 0, 0, 45), obstacle("Obstacle", -2.5, -2.5, myRotation=[0, 45, 0]),
        obj("Dominoes", children=line)])
    # A slanted shot at the head of a line running up the right side; its mirror image on the left is laid
    # out by the level set-up and does not count.
    source = [domino("Domino (%d)" % i, 1.5, 1 + 0.3 * i, yaw=90) for i in range(10)]
    mirrored = [domino("Domino (%d)" % i, 0, 0, yaw=90, active=False) for i in range(10)]
    level1 = obj("Level01", children=[
        obj("DominoLine", children=source), obj("DominoLine (1)", children=mirrored),
        obstacle("Obstacle", 0, 5, size=(2, 1, 0.3), speed=1.5, xDistance=2.5, xAxis=True)])
    # A mirror further up sends the straight shot right along a line; an obstacle slides across the way.
    line2 = [domino("Domino (%d)" % i, 1.3 + 0.3 * i, 2) for i in range(9)]
    level2 = obj("Level02", children=[
        mirror("Mirror", 0, 2, -45),
        obstacle("Obstacle", 2.5, -1, size=(1.5, 1, 0.3), speed=2, xDistance=3, xAxis=True),
        obj("Dominoes", children=line2)])
    return {"levels/Level00": level0, "levels/Level01": level1, "levels/Level02": level2}


def main(argv=()):
    write_materials()
    for name, root in {**win_effects(), **lose_effects()}.items():
        write_prefab("effects/" + name, root)
    if "--placeholder-levels" in argv:
        # Never over the level helper's templates.
        for name, root in placeholder_levels().items():
            if not os.path.exists(os.path.join(ASSETS, "prefabs", name + ".json")):
                write_prefab(name, root)


if __name__ == "__main__":
    main(sys.argv[1:])
