#!/usr/bin/env python3
"""Writes assets/meshes/star.obj: a five-pointed star, 1 unit across, 0.2 thick, facing -Z (towards a
camera that looks along +Z). Caps are triangles, sides are quads; every face winds counter-clockwise
around its outward normal, as the engine's built-in shapes do."""
import math
import os

POINTS = 5
OUTER = 0.5
INNER = 0.21
HALF_DEPTH = 0.1


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def main():
    rim = []  # (x, y) around the star, counter-clockwise from the top point
    for i in range(POINTS * 2):
        angle = math.pi / 2 + i * math.pi / POINTS
        r = OUTER if i % 2 == 0 else INNER
        rim.append((r * math.cos(angle), r * math.sin(angle)))

    positions, normals, uvs, faces = [], [], [], []

    def vertex(p):
        positions.append(p)
        return len(positions)

    def uv(x, y):
        uvs.append((x / (2 * OUTER) + 0.5, y / (2 * OUTER) + 0.5))
        return len(uvs)

    def normal(n):
        normals.append(n)
        return len(normals)

    def face(corners, n):
        # Checks the winding against the normal before writing it.
        a, b, c = (positions[c[0] - 1] for c in corners[:3])
        assert dot(cross(sub(b, a), sub(c, a)), n) > 0, corners
        faces.append(corners)

    for z, n in ((-HALF_DEPTH, (0.0, 0.0, -1.0)), (HALF_DEPTH, (0.0, 0.0, 1.0))):
        ni = normal(n)
        centre = (vertex((0.0, 0.0, z)), uv(0, 0))
        ring = [(vertex((x, y, z)), uv(x, y)) for x, y in rim]
        for i in range(len(ring)):
            a, b = ring[i], ring[(i + 1) % len(ring)]
            # Rising angle winds counter-clockwise around +Z; the front cap (-Z) goes the other way.
            corners = [centre, a, b] if n[2] > 0 else [centre, b, a]
            face([(p, t, ni) for p, t in corners], n)

    for i in range(len(rim)):
        (x0, y0), (x1, y1) = rim[i], rim[(i + 1) % len(rim)]
        edge = (x1 - x0, y1 - y0)
        length = math.hypot(*edge)
        n = (edge[1] / length, -edge[0] / length, 0.0)  # outward for a counter-clockwise rim
        ni = normal(n)
        quad = [vertex((x0, y0, -HALF_DEPTH)), vertex((x1, y1, -HALF_DEPTH)), vertex((x1, y1, HALF_DEPTH)),
                vertex((x0, y0, HALF_DEPTH))]
        face([(p, None, ni) for p in quad], n)

    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.normpath(os.path.join(root, "assets", "meshes", "star.obj"))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write("# A five-pointed star, written by tools/render/make_star_mesh.py\n")
        f.write("o Star\n")
        for p in positions:
            f.write("v %.5f %.5f %.5f\n" % p)
        for t in uvs:
            f.write("vt %.5f %.5f\n" % t)
        for n in normals:
            f.write("vn %.5f %.5f %.5f\n" % n)
        for corners in faces:
            f.write("f " + " ".join("%d/%s/%d" % (p, t if t else "", n) if t else "%d//%d" % (p, n)
                                    for p, t, n in corners) + "\n")
    print("wrote", os.path.relpath(out, root))


if __name__ == "__main__":
    main()
