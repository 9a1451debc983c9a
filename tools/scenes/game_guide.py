"""What the "Game" scene tells the player about the levels: the chapters of the level list, the tips and the
hint of a level (LevelHints on the controller, reading assets/levels/hints.json, which make_hints.py writes),
and the ghost line that shows the first leg of a winning shot when the player asks for the hint."""

from scenelib import comp, obj, ref

# Four chapters of fifteen levels, in the order of the level templates; each is one page of the level list.
LEVELS_PER_CHAPTER = 15
CHAPTERS = [
    ("chapter_1", "First Bounces"),
    ("chapter_2", "Forks and Shadows"),
    ("chapter_3", "New Tricks"),
    ("chapter_4", "Master Shots"),
]

HINTS_TABLE = "levels/hints.json"
FAILS_BEFORE_HINT = 3

IN_GAME = "Canvas/In Game Screen"
HINT_BUTTON = IN_GAME + "/Hint Button"
GUIDE_LINE = IN_GAME + "/Hint Back"  # the pill that holds the line on how to aim, a tip or the hint's text

# The ghost: navy dashes (they read on every light floor and apart from the golden aim line) at the height of
# the ball's centre, and an orange ring where the leg ends.
GHOST_COLOR = [0.10, 0.12, 0.25, 0.85]
RING_COLOR = [1.0, 0.56, 0.20, 1]


def route_ghost():
    line = dict(startWidth=0.1, endWidth=0.1, startColor=GHOST_COLOR, endColor=GHOST_COLOR)
    return obj("Route Ghost",
               comp("RouteGhost", dashTemplate=ref("Route Ghost/Dash"), endRing=ref("Route Ghost/End Ring", "LineRenderer"),
                    player=ref("Ball", "PlayerControl"), clearance=0.45, dashLength=0.3, gapLength=0.2,
                    ringRadius=0.32, maxLength=30),
               children=[
                   obj("Dash", comp("LineRenderer", **line), active=False),
                   obj("End Ring", comp("LineRenderer", startWidth=0.06, endWidth=0.06, startColor=RING_COLOR,
                                        endColor=RING_COLOR), active=False),
               ])


def level_hints():
    """LevelHints, on the CameraController's object: the controller tells it about each level it builds."""
    return comp("LevelHints", hintsFile=HINTS_TABLE, failsBeforeHint=FAILS_BEFORE_HINT,
                hintButton=ref(HINT_BUTTON), aimHint=ref(GUIDE_LINE + "/Hint"), tipLabel=ref(GUIDE_LINE + "/Tip", "Text"),
                routeHint=ref(GUIDE_LINE + "/Route Hint"), routeGhost=ref("Route Ghost", "RouteGhost"), ball=ref("Ball"),
                randomLevelTip="tip_random_level")
