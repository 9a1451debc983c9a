"""The 60 level templates (assets/prefabs/levels/Level00.json .. Level59.json), each described in a few
lines: the route of the winning shot (ball, mirrors, head of the domino run), the run itself as straight
pieces and arcs, and the props around it. docs/levels.md tells how to add one and check it.

    python3 tools/scenes/levels.py        writes the templates and prints each level's route

Four chapters of fifteen (docs/levels.md has their bands). 0-14: straight shots, one bounce, obstacles from
9, sliders from 11, two bounces from 12. 15-29: forks with a mirrored branch ("DominoLine" /
"DominoLine (1)"), shadow traps from 17, gaps, small mirrors and gates. 30-44: a second mirror over a
shadow (30), a mirror up the board (31), spirals (33), a mirror on a rail (34), long snakes (35), sideways
shots (36), a cracked wall (37), a short aim line (41), then together. 45-59: a gate and its plate (45), a
mirror that turns (50), then everything together. The ball (scene "Game") casts 3 rays, so two bounces is
the most a level asks. tools/scenes/check_copies.py fails when two levels are one puzzle.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from scenelib import asset, comp, obj, write_prefab  # noqa: E402

BALL = (0.0, -4.0)  # the ball's start (x, z); it faces +z
GAP = 0.3  # distance between neighbouring dominoes
DOMINO_Y = 0.25
BALL_SPEED = 8.0
BALL_TIME = 2.0  # the detector's ball timer: the first domino must fall within it
# Seconds from the level's building to the release of the solver's shot (play begins as the camera
# arrives, then a press, a drag of four frames and the release): a moving mirror is placed for it.
RELEASE_SECONDS = 0.9
# Where a domino may stand: the floor inside the board's walls (x -4.5..4.5, z -4.9..8.6), less a margin
# so that one falling sideways still leaves the detector.
BOARD_X = 4.1
BOARD_Z = (-4.5, 8.2)


# --- geometry -----------------------------------------------------------------------------------------

def heading_of(dx, dz):
    """Heading in degrees of a direction on the floor: 0 is +z, 90 is +x."""
    return math.degrees(math.atan2(dx, dz))


def towards(a, b):
    return heading_of(b[0] - a[0], b[1] - a[1])


def unit(heading):
    r = math.radians(heading)
    return math.sin(r), math.cos(r)


def distance(a, b):
    return math.hypot(b[0] - a[0], b[1] - a[1])


def track(start, heading, *moves):
    """Domino poses (x, z, heading) along a run: ("f", length) goes straight, ("t", degrees, radius) arcs
    (positive turns right, towards +x when heading +z)."""
    x, z = start
    poses = [(x, z, heading)]
    for move in moves:
        if move[0] == "f":
            for _ in range(max(1, round(move[1] / GAP))):
                dx, dz = unit(heading)
                x, z = x + dx * GAP, z + dz * GAP
                poses.append((x, z, heading))
        else:
            _, turn, radius = move
            steps = max(1, round(abs(math.radians(turn)) * radius / GAP))
            step = turn / steps
            chord = 2 * radius * math.sin(abs(math.radians(step)) / 2)
            for _ in range(steps):
                dx, dz = unit(heading + step / 2)
                x, z = x + dx * chord, z + dz * chord
                heading += step
                poses.append((x, z, heading))
    return poses


def shifted(poses, dx, dz=0.0):
    return [(x + dx, z + dz, h) for x, z, h in poses]


def mirrored(poses):
    """The image across the plane x = 0, as the level set-up lays out "DominoLine (1)"."""
    return [(-x, z, -h) for x, z, h in poses]


def segment_distance(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    t = ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / (ax * ax + az * az)
    t = min(1.0, max(0.0, t))
    return math.hypot(p[0] - a[0] - ax * t, p[1] - a[1] - az * t)


def mirror_yaw(before, at, after):
    """Yaw of a mirror at `at` that turns a ray coming from `before` towards `after`: its face normal
    halves the turn."""
    ix, iz = unit(towards(before, at))
    ox, oz = unit(towards(at, after))
    return heading_of(ox - ix, oz - iz)


# --- pieces -------------------------------------------------------------------------------------------

def r3(v):
    return round(v, 4)


def box(trigger=False):
    fields = {"size": [1, 1, 1]}
    if trigger:
        fields["isTrigger"] = True
    return comp("BoxCollider", **fields)


def mesh(material):
    return comp("MeshRenderer", mesh="Cube", material=asset("materials/" + material + ".json"))


def domino(name, pose, active=True):
    x, z, heading = pose
    # A domino is thin along its own x axis and falls along it: yaw = heading - 90.
    return obj(name, box(), comp("Rigidbody", mass=1), mesh("Domino"), tag="Dom",
               position=[r3(x), DOMINO_Y, r3(z)], rotation=[0, r3(heading - 90), 0], scale=[0.1, 0.5, 0.25],
               active=active)


class Level:
    """One template under construction."""

    def __init__(self, index, note):
        self.index = index
        self.note = note
        self.dominoes = []  # the run's dominoes (group "Dominoes")
        self.source = []  # "DominoLine" children
        self.mirror_line = []  # "DominoLine (1)" children, inactive until the level set-up places them
        self.mirrors = []
        self.props = []
        self.route = [BALL]
        self.rules = []  # components of the level's "Rules" object

    # The winning shot passes these points: mirrors are placed on them facing the right way.
    def shot(self, *points, widths=None, head=None):
        """points: mirror centres in order; head: the first domino struck. Adds the mirrors."""
        self.route = [BALL, *points, head]
        for i, point in enumerate(points):
            yaw = mirror_yaw(self.route[i], point, self.route[i + 2])
            width = widths[i] if widths else 2.0
            self.mirrors.append(obj("Mirror" + ("" if i == 0 else " (%d)" % i), box(), mesh("Mirror"),
                                    tag="Mirror", position=[r3(point[0]), 0.5, r3(point[1])],
                                    rotation=[0, r3(yaw), 0], scale=[width, 1, 0.1]))
        return towards(self.route[-2], head)

    def mirror(self, at, before, after, width=2.0):
        """A further mirror at `at` that turns a ray from `before` towards `after`: a second way, or a decoy."""
        n = len(self.mirrors)
        self.mirrors.append(obj("Mirror" + ("" if n == 0 else " (%d)" % n), box(), mesh("Mirror"), tag="Mirror",
                                position=[r3(at[0]), 0.5, r3(at[1])],
                                rotation=[0, r3(mirror_yaw(before, at, after)), 0], scale=[width, 1, 0.1]))

    def run(self, poses, stop=True):
        self.dominoes += poses

    def fork(self, branch, stop=True):
        """A branch from the right side of a fork on x = 0 and its mirror image on the left; both must fall."""
        self.source += branch
        self.mirror_line += mirrored(branch)

    def catcher(self, width):
        """A low buffer straight on past the head of the run, clear of every domino: it ends the aim line
        of a shot that just misses the head, so such a shot still brushes the first domino. The wider it
        is, the more forgiving the level."""
        hx, hz = self.route[-1]
        ux, uz = unit(towards(self.route[-2], self.route[-1]))
        px, pz = uz, -ux
        everything = self.dominoes + self.source + self.mirror_line
        d = 1.0
        while d < 8:
            cx, cz = hx + ux * d, hz + uz * d
            ends = ((cx - px * width / 2, cz - pz * width / 2), (cx + px * width / 2, cz + pz * width / 2))
            inside = all(abs(x) <= 4.4 and -4.6 <= z <= 8.4 for x, z in ends)
            clear = all(segment_distance((x, z), *ends) >= 0.6 for x, z, _ in everything)
            if inside and clear:
                self.props.append(("Buffer", (cx, cz), (width, 0.4, 0.25), towards(self.route[-2], self.route[-1]),
                                   {}))
                return
            d += 0.1

    def block(self, at, size, yaw=0.0, **movement):
        """An obstacle: the ball stops dead on it. With movement fields it slides or turns."""
        self.props.append(("Obstacle", at, (size[0], 1, size[1]), yaw, movement))

    def slider(self, at, size, speed, reach):
        """An obstacle sliding to and fro along x between -reach and reach (one way takes 2 reach / speed
        seconds), on a rail drawn on the floor with a stop at each end."""
        self.block(at, size, speed=speed, xDistance=reach, xAxis=True)
        ends = reach + size[0] / 2
        self.props.append(("Rail", (0.0, at[1]), (2 * ends, 0.02, 0.1), 0.0, {}))
        for end in (-ends, ends):
            self.props.append(("Rail", (end, at[1]), (0.08, 0.02, size[1] + 0.3), 0.0, {}))

    def spinner(self, at, length, rate, yaw=0.0):
        """A bar turning `rate` degrees a second about its middle, over a ring drawn on the floor where its
        ends sweep."""
        self.block(at, (length, 0.3), yaw, myRotation=[0, rate, 0])
        radius, marks = length / 2 + 0.05, 16
        for k in range(marks):
            angle = 360.0 * k / marks
            dx, dz = unit(angle)
            self.props.append(("Rail", (at[0] + dx * radius, at[1] + dz * radius),
                               (2 * math.pi * radius / marks * 0.6, 0.02, 0.06), angle, {}))

    def corridor(self, before, width, length=1.8):
        """Two walls along the last leg of the shot, `before` short of the run's head: the ball must fly
        down the lane between them."""
        (ax, az), (hx, hz) = self.route[-2], self.route[-1]
        heading = towards((ax, az), (hx, hz))
        ux, uz = unit(heading)
        cx, cz = hx - ux * before, hz - uz * before
        for sign in (1, -1):
            off = sign * (width / 2 + 0.15)
            self.block((cx + uz * off, cz - ux * off), (length, 0.3), heading - 90)

    def shadow(self, at, size):
        self.props.append(("Shadow", at, (size[0], 1, size[1]), 0.0, {}))

    # --- the second half's ideas ---------------------------------------------------------------------

    def slide(self, i, travel=(0.0, 0.0), period=3.0, at=0.0, swing=0.0):
        """Mirror i slides along `travel` (from the middle of its rail to either end) and swings `swing`
        degrees either way, one to and fro every `period` seconds. At the solver's release (RELEASE_SECONDS
        after the level is built) it stands where it was placed, `at` of the way from the middle of its
        rail to the + end (-1..1); a rail on the floor shows how far it goes."""
        mirror = self.mirrors[i]
        x, _, z = mirror["position"]
        yaw = mirror["rotation"][1]
        mx, mz = x - travel[0] * at, z - travel[1] * at
        phase = (math.degrees(math.asin(at)) / 360.0 - RELEASE_SECONDS / period) % 1.0
        mirror["position"] = [r3(mx), 0.5, r3(mz)]
        mirror["rotation"] = [0, r3(yaw - swing * at), 0]
        mirror["components"] += [comp("Rigidbody", isKinematic=True),
                                 comp("MovingMirror", travel=[r3(travel[0]), 0, r3(travel[1])], swing=swing,
                                      period=period, phase=r3(phase))]
        reach = math.hypot(*travel)
        if reach > 0:
            self.props.append(("Rail", (mx, mz), (2 * reach + 0.3, 0.02, 0.1), heading_of(*travel) - 90, {}))
        if swing:
            # Two marks under the mirror at the ends of its swing.
            base = yaw - swing * at
            for end in (-swing, swing):
                self.props.append(("Rail", (mx, mz), (mirror["scale"][0], 0.02, 0.06), base + end, {}))

    def cracked(self, at, length, yaw):
        """A cracked wall: the aim line ends on it, the first thing into it breaks it and goes on through."""
        self.props.append(("Cracked Wall", at, (length, 1, 0.25), yaw, {}))

    def cracked_before(self, before, length=1.8):
        """A cracked wall across the last leg of the shot, `before` short of the run's head."""
        (ax, az), (hx, hz) = self.route[-2], self.route[-1]
        heading = towards((ax, az), (hx, hz))
        ux, uz = unit(heading)
        self.cracked((hx - ux * before, hz - uz * before), length, heading)

    def gate_before(self, plate, before, length=1.8):
        """A gate across the last leg of the shot, `before` short of the run's head, and its plate."""
        (ax, az), (hx, hz) = self.route[-2], self.route[-1]
        heading = towards((ax, az), (hx, hz))
        ux, uz = unit(heading)
        self.gate_switch(plate, (hx - ux * before, hz - uz * before), length, heading)

    def gate_switch(self, plate, bar, length, yaw):
        """A gate (a bar across `bar`, the aim line does not see it) that stops the ball until the ball
        crosses its switch plate at `plate`."""
        self.props.append(("Gate", bar, (length, 1, 0.25), yaw, {}))
        self.props.append(("Plate", plate, (0.9, 0.4, 0.9), yaw, {}))

    def aim_legs(self, legs):
        """The aim line shows only its first `legs` legs."""
        self.rules.append(comp("AimLegs", legs=legs))

    def gate(self, before, width, length=1.0):
        """A gap across the last leg of the shot, `before` short of the run's head: the narrower it is and
        the closer to the head, the finer the aim must be."""
        (ax, az), (hx, hz) = self.route[-2], self.route[-1]
        across = towards((ax, az), (hx, hz))
        ux, uz = unit(across)
        self.gap((hx - ux * before, hz - uz * before), across, width, length)

    def gap(self, centre, across, width, length=1.4):
        """Two obstacles on a line across the heading `across`, leaving an opening `width` wide."""
        dx, dz = unit(across + 90)
        off = width / 2 + length / 2
        for sign in (1, -1):
            self.block((centre[0] + sign * dx * off, centre[1] + sign * dz * off), (length, 0.3), across + 90 - 90)

    # --- output --------------------------------------------------------------------------------------

    def path_length(self):
        return sum(distance(a, b) for a, b in zip(self.route, self.route[1:]))

    def prop_objects(self):
        objects, counts = [], {}
        for kind, (x, z), size, yaw, movement in self.props:
            n = counts.get(kind, 0)
            counts[kind] = n + 1
            name = kind if n == 0 else "%s (%d)" % (kind, n)
            position = [r3(x), r3(size[1] / 2), r3(z)]
            rotation = [0, r3(yaw), 0]
            if kind == "Rail":
                objects.append(obj(name, mesh("Rail"), position=[r3(x), 0.01, r3(z)], rotation=rotation,
                                   scale=list(size)))
                continue
            if kind == "Cracked Wall":
                # Two dark cracks across it, so it reads as a wall that gives.
                cracks = [obj("Crack (%d)" % k, mesh("Crack"), position=[off, 0.05, 0], rotation=[0, 0, tilt],
                              scale=[0.05, 0.95, 1.08]) for k, (off, tilt) in enumerate(((-0.18, 18), (0.22, -14)))]
                objects.append(obj(name, box(trigger=True), comp("CrackedWall"), mesh("Cracked"), position=position,
                                   rotation=rotation, scale=list(size), children=cracks))
                continue
            if kind == "Gate":
                objects.append(obj(name, box(), comp("Rigidbody", isKinematic=True), mesh("Gate"), tag="Obstacle`",
                                   layer=2, position=position, rotation=rotation, scale=list(size)))
                continue
            if kind == "Plate":
                gate = "Gate" if n == 0 else "Gate (%d)" % n
                patch = obj("Patch", mesh("Gate"), position=[0, -0.47, 0], scale=[1, 0.05, 1])
                objects.append(obj(name, box(trigger=True),
                                   comp("GateSwitch", gate={"object": "Level%02d/Props/%s" % (self.index, gate)}),
                                   layer=2, position=[r3(x), 0.2, r3(z)], rotation=rotation, scale=list(size),
                                   children=[patch]))
                continue
            if kind == "Shadow":
                # A trap the aim line does not see (layer 2): whatever enters turns it solid. Its patch on
                # the floor is the only sign of it.
                patch = obj("Patch", mesh("Shadow"), position=[0, -0.48, 0], scale=[1, 0.03, 1])
                objects.append(obj(name, box(trigger=True), comp("ShadowLifeTime"), layer=2, position=position,
                                   rotation=rotation, scale=list(size), children=[patch]))
                continue
            components = [box(), comp("Rigidbody", isKinematic=True), mesh("Obstacle")]
            if movement:
                components.append(comp("obstacleMovement", **movement))
            objects.append(obj(name, *components, tag="Obstacle`", position=position, rotation=rotation,
                               scale=list(size)))
        return objects

    def root(self):
        children = [obj("Dominoes", children=[domino("Domino (%d)" % i, p) for i, p in enumerate(self.dominoes)])]
        if self.source:
            children.append(obj("DominoLine", children=[domino("Domino (%d)" % i, p)
                                                        for i, p in enumerate(self.source)]))
            children.append(obj("DominoLine (1)", children=[domino("Domino (%d)" % i, p, active=False)
                                                            for i, p in enumerate(self.mirror_line)]))
        if self.mirrors:
            children.append(obj("Mirrors", children=self.mirrors))
        props = self.prop_objects()
        if props:
            children.append(obj("Props", children=props))
        if self.rules:
            children.append(obj("Rules", *self.rules))
        return obj("Level%02d" % self.index, children=children)

    def check_on_board(self):
        """Every domino stands on the floor, clear of the walls along its edges."""
        for x, z, _ in self.dominoes + self.source + self.mirror_line:
            if not (abs(x) <= BOARD_X and BOARD_Z[0] <= z <= BOARD_Z[1]):
                raise SystemExit("Level%02d: a domino at (%.2f, %.2f) is off the board" % (self.index, x, z))

    def counted(self):
        """Every domino that must fall: both lines of a fork count."""
        return len(self.dominoes) + len(self.source) + len(self.mirror_line)


def trunk_to_centre(head_heading, bends, straight, head_z, guess_x=-1.0):
    """A run whose head faces `head_heading` and which bends onto x = 0, heading +z, for `straight` units
    before the fork: returns the poses, found by sliding the head sideways until the end sits on x = 0."""
    x = guess_x
    for _ in range(20):
        poses = track((x, head_z), head_heading, *bends, ("f", straight))
        x -= poses[-1][0]
    return track((x, head_z), head_heading, *bends, ("f", straight))


def fork_branch(end, splay=22.0, turn=68.0, radius=1.0, length=1.2):
    """The right branch of a fork after the trunk's last domino `end` (on x = 0, heading +z)."""
    _, z, _ = end
    return track((0.14, z + GAP), splay, ("t", turn, radius), ("f", length))


# --- the levels ---------------------------------------------------------------------------------------

def levels():
    out = []

    def new(note):
        level = Level(len(out), note)
        out.append(level)
        return level

    # 0-4: straight shots at a run.
    lv = new("straight ahead")
    lv.shot(head=(0, -1.4))
    lv.run(track((0, -1.4), 0, ("f", 4.2)))

    lv = new("slightly right, bending left")
    h = lv.shot(head=(1.2, -1.4))
    lv.run(track((1.2, -1.4), h, ("f", 0.9), ("t", -60, 1.8), ("f", 1.5)))

    lv = new("left, an S bend")
    h = lv.shot(head=(-1.4, -1.0))
    lv.run(track((-1.4, -1.0), h, ("f", 0.6), ("t", 70, 1.5), ("f", 0.3), ("t", -70, 1.5), ("f", 1.2)))

    lv = new("right, a U-turn")
    h = lv.shot(head=(2.0, 0.2))
    lv.run(track((2.0, 0.2), h, ("f", 0.9), ("t", -200, 1.1), ("f", 0.9)))

    lv = new("left, turning across")
    h = lv.shot(head=(-1.4, -0.8))
    lv.run(track((-1.4, -0.8), h, ("f", 0.6), ("t", 106, 1.4), ("f", 2.7)))

    # 5-11: one bounce.
    lv = new("one mirror ahead")
    h = lv.shot((0, -0.2), head=(-1.5, -0.2))
    lv.run(track((-1.5, -0.2), h, ("f", 2.1)))

    lv = new("mirror right, run bending left")
    h = lv.shot((2.8, -2.6), head=(2.2, 1.0))
    lv.run(track((2.2, 1.0), h, ("f", 0.9), ("t", -70, 1.5), ("f", 1.2)))

    lv = new("mirror left, run bending right")
    h = lv.shot((-3.0, 1.2), head=(-1.2, 3.2))
    lv.run(track((-1.2, 3.2), h, ("f", 0.6), ("t", 45, 2.0), ("f", 1.8)))

    lv = new("mirror far ahead, run coming back")
    h = lv.shot((0.6, 3.5), head=(2.0, 1.0))
    lv.run(track((2.0, 1.0), h, ("f", 0.6), ("t", 30, 1.5), ("f", 1.2)))

    lv = new("a wall in front of the run: bounce round it")
    h = lv.shot((-2.5, 0.0), head=(0.6, 1.4))
    lv.run(track((0.6, 1.4), h, ("f", 0.6), ("t", -66, 1.5), ("f", 2.0)))
    lv.block((0.95, -1.1), (1.6, 0.3), yaw=18)

    lv = new("bounce past two blocks")
    h = lv.shot((3.0, -1.0), head=(-0.3, 1.4))
    lv.run(track((-0.3, 1.4), h, ("f", 0.9), ("t", 52, 1.5), ("f", 1.5)))
    lv.block((0.2, -0.5), (1.0, 0.3))
    lv.block((-1.0, -0.3), (1.0, 0.3), yaw=20)

    lv = new("a slider across the middle")
    h = lv.shot((-2.8, -0.5), head=(0.4, 2.2))
    lv.run(track((0.4, 2.2), h, ("f", 0.6), ("t", -45, 1.5), ("f", 1.2)))
    lv.slider((-1.1, 1.2), (1.0, 0.3), speed=1.6, reach=1.6)
    lv.block((0.4, -1.2), (1.2, 0.3))

    # 12-19: two bounces.
    lv = new("two mirrors up the right side")
    h = lv.shot((2.8, -3.0), (2.8, 2.5), head=(0.9, 2.5))
    lv.run(track((0.9, 2.5), h, ("f", 2.4)))

    lv = new("two bounces round a wall")
    h = lv.shot((-2.5, -2.5), (-0.8, 1.8), head=(1.8, 1.1))
    lv.run(track((1.8, 1.1), h, ("f", 0.6), ("t", -100, 1.0), ("f", 1.5)))
    lv.block((0.9, -1.8), (1.6, 0.3), yaw=24)

    lv = new("two bounces, a spinner in the middle")
    h = lv.shot((2.6, -2.6), (2.3, 2.2), head=(-0.6, 2.9))
    lv.run(track((-0.6, 2.9), h, ("f", 0.6), ("t", -14, 2.0), ("f", 1.8)))
    lv.spinner((1.0, -0.3), 1.8, 100, yaw=115)
    lv.block((-0.5, -0.8), (1.2, 0.3))

    lv = new("two bounces into a fork, a block on the straight shot")
    m1, m2 = (-2.6, -3.2), (-2.6, 0.6)
    head_z = 1.6
    trunk = trunk_to_centre(towards(m2, (-1.0, head_z)), [("f", 0.3), ("t", -58, 1.4)], 0.9, head_z)
    lv.shot(m1, m2, widths=(1.2, 2.0), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1]))
    lv.block((0, -1.6), (2.0, 0.3))

    lv = new("fork from the right up the board, a block on the straight shot")
    m1, m2 = (2.6, -3.2), (2.6, 0.4)
    head_z = 1.4
    trunk = trunk_to_centre(towards(m2, (1.0, head_z)), [("f", 0.3), ("t", 58, 1.4)], 1.8, head_z, guess_x=1.0)
    lv.shot(m1, m2, widths=(1.2, 1.4), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1], turn=80, length=0.9))
    lv.block((0, -1.6), (1.6, 0.3))

    lv = new("two bounces, a shadow on the easy line")
    h = lv.shot((-2.5, -2.5), (-1.4, 1.2), head=(1.6, 2.2))
    lv.run(track((1.6, 2.2), h, ("f", 0.6), ("t", -71.6, 1.0), ("f", 1.8)))
    lv.shadow((1.0, -0.8), (1.4, 1.4))

    lv = new("fork behind a slider")
    m1, m2 = (2.7, -3.3), (2.7, 0.4)
    head_z = 1.5
    trunk = trunk_to_centre(towards(m2, (1.0, head_z)), [("f", 0.3), ("t", 58, 1.4)], 1.2, head_z, guess_x=1.0)
    lv.shot(m1, m2, widths=(0.8, 1.4), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1], turn=60, length=1.2))
    # A long bar across the board and the second leg: the ball passes only while its right end is clear.
    lv.slider((0.8, -1.5), (4.0, 0.3), speed=1.0, reach=1.0)

    lv = new("two bounces through a gap")
    h = lv.shot((-2.2, -3.0), (1.8, -0.2), head=(0.3, 2.3))
    lv.run(track((0.3, 2.3), h, ("f", 0.6), ("t", 31, 1.5), ("f", 1.5), ("t", 60, 1.2), ("f", 0.6)))
    lv.gap((-0.2, -1.6), towards((-2.2, -3.0), (1.8, -0.2)), 1.1)

    # 20-29: everything together, with less room.
    lv = new("small mirrors, long run")
    h = lv.shot((2.4, -3.2), (2.4, 1.0), widths=(1.2, 1.2), head=(0.6, 1.6))
    lv.run(track((0.6, 1.6), h, ("f", 0.6), ("t", 100, 1.0), ("f", 0.6), ("t", -100, 1.0), ("f", 0.9)))
    lv.block((0.8, -1.0), (1.6, 0.3), yaw=-15)

    lv = new("fork, shadow over the middle")
    m1, m2 = (-2.6, -3.2), (-2.6, 0.6)
    head_z = 1.6
    trunk = trunk_to_centre(towards(m2, (-1.0, head_z)), [("f", 0.3), ("t", -58, 1.4)], 0.9, head_z)
    lv.shot(m1, m2, widths=(0.8, 1.4), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1], turn=90, length=0.9))
    lv.shadow((0.4, -1.4), (1.6, 1.2))

    lv = new("a slider, a block and a gate")
    h = lv.shot((-2.8, -0.5), head=(1.2, 3.5))
    lv.run(track((1.2, 3.5), h, ("f", 0.6), ("t", -45, 1.5), ("f", 1.2), ("t", -90, 1.0), ("f", 0.6)))
    lv.gate(1.0, 1.2)
    lv.slider((-0.9, 1.3), (1.0, 0.3), speed=1.3, reach=1.3)
    lv.block((0.4, -1.2), (1.2, 0.3))
    lv.block((1.0, 0.6), (1.2, 0.3), yaw=45)

    lv = new("narrow gap, then two bounces")
    h = lv.shot((2.4, -2.8), (-2.0, 0.2), head=(0.4, 2.4))
    lv.run(track((0.4, 2.4), h, ("f", 0.9), ("t", -47, 2.0), ("f", 1.2)))
    lv.gap((0.8, -3.6), towards(BALL, (2.4, -2.8)), 1.05, length=0.8)
    lv.gate(1.5, 1.2)

    lv = new("spinner by the second mirror")
    h = lv.shot((2.6, -2.6), (2.3, 2.2), widths=(1.4, 1.4), head=(-0.6, 2.9))
    lv.run(track((-0.6, 2.9), h, ("f", 0.6), ("t", -30, 1.5), ("f", 1.5)))
    # Its arms cross the last leg; the block takes the straight shot.
    lv.spinner((0.9, 3.05), 1.4, 120, yaw=150)
    lv.block((0.1, 0.3), (1.6, 0.3))
    lv.block((1.0, -2.2), (1.0, 0.3), yaw=30)

    lv = new("fork behind a gap, on a tight bend")
    m1, m2 = (2.6, -3.2), (2.6, 0.4)
    head_z = 1.4
    trunk = trunk_to_centre(towards(m2, (1.0, head_z)), [("f", 0.9), ("t", 58, 0.9)], 0.9, head_z, guess_x=1.0)
    lv.shot(m1, m2, widths=(1.4, 1.4), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1], turn=75, length=1.2))
    lv.gap((2.6, -1.4), 0, 1.5, length=0.9)
    lv.block((0, -1.2), (1.8, 0.3))

    lv = new("shadow and slider")
    h = lv.shot((-2.5, -2.5), (-1.4, 1.2), widths=(tune(lv, 1.2), tune(lv, 1.2)), head=(1.6, 2.2))
    lv.run(track((1.6, 2.2), h, ("f", 0.6), ("t", -71.6, 1.0), ("f", 1.5), ("t", -90, 0.9), ("f", 0.6)))
    lv.shadow((1.0, -0.9), (1.4, 1.2))
    lv.slider((0.0, 0.0), (1.4, 0.3), speed=2.0, reach=2.0)

    lv = new("two gaps")
    h = lv.shot((-2.2, -3.0), (1.8, -0.2), widths=(1.4, 1.4), head=(0.3, 2.3))
    lv.run(track((0.3, 2.3), h, ("f", 0.6), ("t", 31, 1.5), ("f", 1.2), ("t", 80, 1.0), ("f", 0.9)))
    lv.gap((-0.2, -1.6), towards((-2.2, -3.0), (1.8, -0.2)), 1.0)
    lv.gap((1.05, 1.05), towards((1.8, -0.2), (0.3, 2.3)), 1.0, length=0.9)

    lv = new("fork, spinner and shadow")
    m1, m2 = (-2.7, -3.3), (-2.7, 0.4)
    head_z = 1.5
    trunk = trunk_to_centre(towards(m2, (-1.0, head_z)), [("f", 0.3), ("t", -58, 1.4)], 2.4, head_z)
    lv.shot(m1, m2, widths=(1.2, 1.2), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1], turn=70, length=1.2))
    lv.gate(1.0, 1.15)
    lv.block((0.5, -1.2), (1.4, 0.3))
    # Its arms cross the second leg.
    lv.spinner((-1.45, -1.4), 1.4, 100, yaw=135)
    lv.shadow((1.9, -0.4), (1.0, 1.0))

    lv = new("the last: small mirrors, a gap, a slider and a shadow")
    h = lv.shot((2.4, -2.8), (-2.0, 0.2), widths=(1.2, 1.2), head=(0.4, 2.4))
    lv.run(track((0.4, 2.4), h, ("f", 0.9), ("t", -47, 2.0), ("f", 0.9), ("t", 100, 1.0), ("f", 0.6)))
    lv.gap((0.8, -3.6), towards(BALL, (2.4, -2.8)), 1.0, length=0.8)
    lv.slider((-0.4, -1.3), (0.8, 0.3), speed=2.0, reach=2.0)
    lv.shadow((-1.1, -2.7), (1.2, 1.0))
    lv.gate(1.5, 1.15)
    # 30-59: new ideas, each alone first, then together: what the aim line does not show (shadow traps on a
    # route that looks open, a second mirror, a cracked wall, a gate, a line of one or two legs) and when
    # to let go (mirrors on rails).
    def two_ways(lv, real, decoy, head, moves, trap):
        """Two mirrors that both send the ball at the run's head; a shadow lies on the decoy's last leg."""
        h = lv.shot(real, head=head)
        lv.run(track(head, h, *moves))
        lv.mirror(decoy, BALL, head, width=1.6)
        lv.shadow(((decoy[0] + head[0]) * trap, (decoy[1] + head[1]) * trap), (1.0, 1.0))
        return h

    lv = new("which mirror? the right one's route crosses a shadow")
    two_ways(lv, (-2.8, -1.2), (2.8, -1.2), (0, 2.6), [("f", 0.9), ("t", -36, 1.5), ("f", 2.4)], 0.5)
    lv.block((0, -1.5), (1.4, 0.3))
    lv.gate(1.2, tune(lv, 1.6))

    lv = new("a mirror up the board, the run coming back")
    h = lv.shot((2.4, 4.6), widths=(1.0,), head=(-0.6, 3.0))
    lv.run(track((-0.6, 3.0), h, ("f", 0.6), ("t", -62, 1.5), ("f", 1.2)))
    lv.block((-1.5, -0.9), (1.4, 0.3))
    lv.gate(0.6, tune(lv, 1.6))

    lv = new("two bounces, or one over a shadow")
    h = lv.shot((-2.6, -3.0), (-2.6, 3.2), widths=(1.4, 1.4), head=(-0.4, 4.6))
    lv.run(track((-0.4, 4.6), h, ("f", 0.6), ("t", -57.5, 1.5), ("f", 1.8)))
    lv.mirror((2.6, -1.0), BALL, (-0.4, 4.6), width=1.6)
    lv.shadow((1.1, 1.8), (1.0, 1.0))
    lv.block((0, -0.6), (1.4, 0.3))
    lv.gate(1.2, tune(lv, 1.4))

    lv = new("a spiral")
    h = lv.shot((2.8, -2.4), widths=(1.6,), head=(0.6, 1.2))
    lv.run(track((0.6, 1.2), h, ("f", 0.3), ("t", -230, 1.2), ("f", 1.5)))
    lv.gate(2.4, tune(lv, 1.6))

    lv = new("a mirror on a rail: let go when the line finds the run")
    h = lv.shot((2.4, -0.6), widths=(1.6,), head=(-1.0, 2.6))
    lv.run(track((-1.0, 2.6), h, ("f", 0.6), ("t", -150, 0.9), ("f", 0.9)))
    lv.slide(0, travel=(0, 1.4), period=4.0, at=0.0)
    lv.block((-1.3, 0.2), (3.2, 0.3))

    lv = new("a long snake across the board")
    h = lv.shot((-3.2, -3.4), widths=(1.2,), head=(-3.0, 0.8))
    lv.run(track((-3.0, 0.8), h, ("f", 1.5), ("t", 180, 0.7), ("f", 1.2), ("t", -180, 0.7), ("f", 1.2),
                 ("t", 180, 0.7), ("f", 1.2), ("t", -180, 0.7), ("f", 1.5)))
    lv.block((0, -1.8), (1.6, 0.3))
    lv.gate(1.2, tune(lv, 1.4))

    lv = new("a sideways shot off a mirror beside the ball")
    h = lv.shot((-3.5, -3.6), widths=(1.4,), head=(-2.6, 1.6))
    lv.run(track((-2.6, 1.6), h, ("f", 0.6), ("t", 60, 1.6), ("f", 1.8)))
    lv.block((0, -1.0), (2.0, 0.3))
    lv.gate(1.2, tune(lv, 1.6))

    lv = new("a cracked wall: the line stops on it, the ball breaks through")
    h = lv.shot(head=(1.0, 2.8))
    lv.run(track((1.0, 2.8), h, ("f", 0.6), ("t", 60, 0.8), ("t", -120, 0.8), ("t", 60, 0.8), ("f", 0.6)))
    lv.cracked((0.5, -0.6), 2.0, h)
    lv.corridor(2.6, tune(lv, 1.7))

    lv = new("two bounces, the second mirror on a rail")
    h = lv.shot((-2.6, -2.8), (-2.4, 2.6), widths=(1.6, 1.6), head=(1.0, 4.2))
    lv.run(track((1.0, 4.2), h, ("f", 0.9), ("t", 90, 0.9), ("f", 0.6), ("t", 90, 0.9), ("f", 0.6)))
    lv.slide(1, travel=(0.9, 0), period=3.0, at=0.5)
    lv.block((0.8, -0.4), (2.4, 0.3))
    lv.block((-0.9, -1.3), (1.2, 0.3), yaw=-24)

    lv = new("a bounce into a cracked wall: past it the ball goes straight")
    h = lv.shot((2.8, -2.0), widths=(1.6,), head=(-0.6, 4.0))
    lv.run(track((-0.6, 4.0), h, ("f", 0.9), ("t", -90, 0.7), ("f", 0.3), ("t", 90, 0.7), ("f", 0.9)))
    lv.cracked_before(2.0, 2.2)
    lv.block((-1.0, -0.2), (2.2, 0.3))

    lv = new("a lane, and a shadow on the other way")
    two_ways(lv, (2.8, -1.4), (-2.8, -1.4), (-0.4, 3.0), [("f", 0.6), ("t", 50, 1.4), ("f", 2.1)], 0.5)
    lv.block((0, -1.6), (1.4, 0.3))
    lv.corridor(1.4, tune(lv, 1.7))

    lv = new("the aim line shows one leg: judge the bounce")
    h = lv.shot((-2.6, -1.6), widths=(1.6,), head=(1.6, 2.4))
    lv.run(track((1.6, 2.4), h, ("f", 0.6), ("t", -180, 0.8), ("f", 1.2)))
    lv.block((0.9, -0.2), (2.4, 0.3))
    lv.aim_legs(1)

    lv = new("sideways, a fork, a lane, a shadow and a slider")
    m1, m2 = (-3.5, -3.6), (-3.0, 1.6)
    head_z = 2.4
    trunk = trunk_to_centre(towards(m2, (-1.2, head_z)), [("f", 0.3), ("t", -66, 1.4)], 0.9, head_z)
    lv.shot(m1, m2, widths=(1.2, 1.2), head=trunk[0][:2])
    lv.run(trunk, stop=False)
    lv.fork(fork_branch(trunk[-1], turn=70, length=1.2))
    lv.mirror((2.4, -1.0), BALL, trunk[0][:2], width=1.2)
    lv.shadow((0.9, 0.7), (1.0, 1.0))
    lv.block((0, -1.2), (1.6, 0.3))
    # A long bar across the board and the second leg: the ball passes only while its left end is clear.
    lv.slider((-0.4, -0.1), (4.4, 0.3), speed=1.0, reach=1.0)
    lv.corridor(0.9, tune(lv, 1.7), length=1.0)

    lv = new("one leg shown, two bounces")
    h = lv.shot((2.9, -2.4), (1.8, 3.2), widths=(1.6, 1.6), head=(-0.4, 1.8))
    lv.run(track((-0.4, 1.8), h, ("f", 0.3), ("t", 45, 1.2), ("f", 0.6), ("t", -90, 0.8), ("f", 0.6)))
    lv.block((-1.6, -0.6), (2.4, 0.3))
    lv.aim_legs(1)

    lv = new("the chapter's last: a mirror on a rail, a cracked wall, one leg shown")
    h = lv.shot((-2.8, -1.4), widths=(1.6,), head=(1.8, 4.6))
    lv.run(track((1.8, 4.6), h, ("f", 0.3), ("t", -100, 0.7), ("f", 0.9), ("t", 100, 0.7), ("f", 0.9)))
    lv.slide(0, travel=(0, 1.0), period=3.0, at=-0.6)
    lv.cracked_before(1.6)
    lv.block((1.0, 0.2), (2.4, 0.3))
    lv.aim_legs(1)

    lv = new("a plate opens the gate")
    h = lv.shot((2.6, -1.4), widths=(1.6,), head=(-0.6, 3.0))
    lv.run(track((-0.6, 3.0), h, ("f", 0.6), ("t", -90, 1.0), ("f", 0.6), ("t", -90, 1.0), ("f", 0.6)))
    lv.gate_switch((1.43, -2.57), (0.22, 1.87), 1.8, h)
    lv.block((-1.0, -0.4), (2.4, 0.3))

    lv = new("two mirrors reach the run: only one crosses the plate")
    h = lv.shot((-2.8, -1.0), widths=(1.6,), head=(0, 3.0))
    lv.run(track((0, 3.0), h, ("f", 0.6), ("t", 75, 0.8), ("f", 0.3), ("t", -150, 0.8), ("f", 0.6)))
    lv.mirror((2.8, -1.0), BALL, (0, 3.0), width=1.6)
    lv.gate_switch((-1.4, -2.5), (0, 2.2), 2.4, 0)
    lv.block((0, -1.5), (1.4, 0.3))

    lv = new("a mirror on a rail sends the ball over the plate")
    h = lv.shot((2.6, -2.0), (-2.0, 1.2), widths=(1.6, 1.6), head=(0.6, 3.6))
    lv.run(track((0.6, 3.6), h, ("f", 0.9), ("t", -45, 1.0), ("f", 0.3), ("t", -45, 1.0), ("f", 0.3), ("t", -45, 1.0),
                 ("f", 0.6)))
    lv.slide(0, travel=(0.8, 0), period=3.5, at=0.3)
    lv.gate_before((0.3, -0.4), 1.0)
    lv.block((1.0, 2.0), (1.6, 0.3))

    lv = new("two legs shown, then a cracked wall")
    h = lv.shot((-2.8, -2.6), (-2.2, 2.6), widths=(1.6, 1.6), head=(0.6, 2.0))
    lv.run(track((0.6, 2.0), h, ("f", 0.3), ("t", -80, 0.5), ("t", 160, 0.5), ("t", -80, 0.5), ("f", 0.3)))
    lv.cracked_before(1.4)
    lv.block((1.0, -0.4), (2.4, 0.3))
    lv.aim_legs(2)
    lv.block((-0.9, 0.2), (1.4, 0.3))

    lv = new("over the plate, through the wall, past the open gate")
    h = lv.shot((2.7, -1.8), widths=(1.6,), head=(-1.2, 3.6))
    lv.run(track((-1.2, 3.6), h, ("f", 0.6), ("t", -30, 2.0), ("f", 0.3), ("t", 150, 0.6), ("f", 0.9)))
    lv.gate_before((1.35, -2.9), 0.9)
    lv.cracked_before(2.2)
    lv.block((-1.2, -0.4), (2.4, 0.3))

    lv = new("a mirror that turns to and fro")
    h = lv.shot((-2.6, -0.8), widths=(1.6,), head=(1.4, 3.4))
    lv.run(track((1.4, 3.4), h, ("f", 0.3), ("t", -60, 0.6), ("f", 0.6), ("t", 60, 0.6), ("f", 0.6), ("t", -60, 0.6),
                 ("f", 0.6), ("t", 60, 0.6), ("f", 0.3)))
    lv.slide(0, swing=14, period=3.0, at=0.7)
    lv.block((1.4, 0.4), (2.2, 0.3))

    lv = new("two legs shown, the second mirror on a rail")
    h = lv.shot((2.8, -3.0), (2.6, 1.6), widths=(1.6, 1.6), head=(-1.6, 3.8))
    lv.run(track((-1.6, 3.8), h, ("f", 1.2), ("t", -120, 0.9), ("f", 0.9)))
    lv.slide(1, travel=(0, 0.8), period=3.0, at=0.0)
    lv.block((-1.4, -0.2), (2.4, 0.3))
    lv.aim_legs(2)

    lv = new("three ways in, one open")
    two_ways(lv, (2.8, -1.0), (-2.8, -1.0), (0.4, 3.0), [("f", 0.6), ("t", -30, 1.5), ("f", 1.5), ("t", 90, 0.9),
                                                         ("f", 0.6)], 0.5)
    lv.mirror((0.0, 8.0), BALL, (0.4, 3.0), width=1.2)
    lv.shadow((0.2, 5.8), (1.0, 1.0))
    lv.block((0, -1.6), (1.2, 0.3))
    lv.corridor(1.0, tune(lv, 1.7), length=1.0)

    lv = new("over the plate by two bounces, or one over a shadow")
    h = lv.shot((-2.7, -3.0), (-2.5, 2.8), widths=(1.6, 1.6), head=(0.0, 5.4))
    lv.run(track((0.0, 5.4), h, ("f", 0.6), ("t", 100, 0.5), ("f", 0.3), ("t", -100, 0.5), ("f", 0.3), ("t", 100, 0.5),
                 ("f", 0.6)))
    lv.mirror((2.6, 0.6), BALL, (0.0, 5.4), width=1.6)
    lv.shadow((1.3, 3.0), (1.4, 1.4))
    lv.gate_switch((-2.6, -0.1), (-0.62, 4.75), 2.0, h)
    lv.block((0.4, 1.6), (1.6, 0.3))
    lv.block((3.0, 4.0), (1.2, 0.3))

    lv = new("one leg shown: the plate and the gate lie out of sight")
    h = lv.shot((2.6, -2.6), (2.9, 2.6), widths=(1.6, 1.6), head=(0.0, 4.4))
    lv.run(track((0.0, 4.4), h, ("f", 0.3), ("t", -45, 0.6), ("t", 90, 0.6), ("t", -90, 0.6), ("t", 45, 0.6),
                 ("f", 0.3)))
    lv.gate_switch((2.75, 0.0), (0.85, 3.87), 1.8, h)
    lv.block((-0.8, 0.6), (2.2, 0.3))
    lv.aim_legs(1)

    lv = new("sideways into a spiral")
    h = lv.shot((3.5, -3.6), widths=(1.4,), head=(0.6, 1.2))
    lv.run(track((0.6, 1.2), h, ("f", 0.3), ("t", -230, 1.2), ("f", 1.5)))
    lv.block((0, -1.6), (1.4, 0.3))
    lv.gate(2.4, tune(lv, 1.4))

    lv = new("a mirror on a rail, the plate, a cracked wall and the gate")
    h = lv.shot((-2.7, -2.0), widths=(1.6,), head=(2.4, 4.8))
    lv.run(track((2.4, 4.8), h, ("f", 0.6), ("t", -135, 0.7), ("f", 0.6), ("t", 135, 0.7), ("f", 0.6)))
    lv.slide(0, travel=(0.8, 0), period=2.5, at=0.4)
    lv.gate_switch((-1.35, -3.0), (1.68, 3.84), 1.8, h)
    lv.cracked_before(2.4)
    lv.block((1.6, 0.8), (1.6, 0.3))

    lv = new("one leg shown, a mirror on a rail, a cracked wall")
    h = lv.shot((-2.8, -2.2), (-2.0, 2.8), widths=(1.6, 1.6), head=(1.4, 2.4))
    lv.run(track((1.4, 2.4), h, ("f", 0.3), ("t", -90, 0.5), ("f", 1.2), ("t", 90, 0.5), ("f", 0.3), ("t", 90, 0.5),
                 ("f", 1.2)))
    lv.slide(1, travel=(0, 0.7), period=3.0, at=0.2)
    lv.cracked_before(1.4, 1.6)
    lv.block((1.4, -0.4), (2.4, 0.3))
    lv.aim_legs(1)
    lv.block((-0.8, 0.6), (1.2, 0.3), yaw=-12)

    lv = new("two mirrors on rails: let go when they line up")
    h = lv.shot((2.4, -2.9), (-1.8, 0.8), widths=(1.6, 1.6), head=(1.2, 3.4))
    lv.run(track((1.2, 3.4), h, ("f", 0.6), ("t", -45, 0.7), ("f", 0.6), ("t", 90, 0.7), ("f", 0.6), ("t", -90, 0.7),
                 ("f", 0.6)))
    lv.slide(0, travel=(0, 0.7), period=3.0, at=0.5)
    lv.slide(1, travel=(0, 0.8), period=2.0, at=-0.4)
    lv.block((1.2, 1.4), (1.6, 0.3))

    lv = new("the last: two legs shown, a mirror on a rail, the plate, a cracked wall and the gate")
    h = lv.shot((-2.4, -3.0), (2.2, -0.2), widths=(1.6, 1.6), head=(-0.8, 3.6))
    lv.run(track((-0.8, 3.6), h, ("f", 0.3), ("t", -60, 1.2), ("f", 0.3), ("t", 120, 0.6), ("f", 0.3), ("t", -60, 1.2),
                 ("f", 0.6)))
    lv.slide(1, travel=(0, 0.7), period=2.8, at=0.3)
    lv.gate_switch((-0.1, -1.6), (-0.18, 2.82), 1.6, h)
    lv.cracked_before(2.2, 1.6)
    lv.block((-1.2, 0.2), (2.2, 0.3))
    lv.aim_legs(2)
    for level in out:
        level.catcher(CATCHER_WIDTHS[min(level.index // 5, len(CATCHER_WIDTHS) - 1)])
        level.check_on_board()
    return out


# The width each level tunes (a gate, a lane, a gap or its mirrors, wherever its description calls tune),
# found with the solver for the level's band; a level not listed takes the width its description gives.
TUNING = {26: 1.06, 30: 0.96, 31: 1.36, 32: 1.064, 33: 0.96, 35: 0.97, 36: 0.96, 40: 1.122, 42: 1.292, 52: 0.935,
          55: 0.84}


def tune(level, width):
    return TUNING.get(level.index, width)


# The buffer past a run's head, per group of five levels: how forgiving a near miss is.
CATCHER_WIDTHS = [3.2, 2.6, 2.0, 1.6, 1.2, 1.0]


def main():
    for level in levels():
        write_prefab("levels/Level%02d" % level.index, level.root())
        print("Level%02d  %-52s  dominoes %2d (%2d mirrored)  mirrors %d  path %.1f  aim %.1f" % (
            level.index, level.note, level.counted(), len(level.mirror_line), len(level.mirrors),
            level.path_length(), towards(BALL, level.route[1])))


if __name__ == "__main__":
    main()
