"""TargetRange: the three range levels in one open-air range. Their players start at one of their
group's spawn points behind the firing line (never the last, which stands by the armoury); each
level sets up its own lanes of target stands, farther and more of them as the levels go on.
"""
from kit import Node, block, cylinder, crate, sandbags, tree, fence, wall_line, lamp_post, LevelScene

DARK_METAL = (0.2, 0.21, 0.23)
BOARD = (0.85, 0.82, 0.7)


def stand(parent, x, z, color=BOARD):
    s = parent.add(Node("Stand#", pos=[x, 0, z]))
    for dx in (-0.45, 0.45):
        block(s, "Leg", dx, 0, 0, 0.08, 1.0, 0.08, "Planks", (0.55, 0.45, 0.32), solid=False)
    block(s, "Board", 0, 1.0, 0, 0.9, 1.2, 0.06, "Planks", color, solid=False)
    block(s, "Ring", 0, 1.55, -0.04, 0.3, 0.3, 0.02, None, (0.85, 0.15, 0.12), solid=False, unlit=True)
    return s


def build():
    scene = LevelScene("TargetRange", __doc__)
    a = scene.area("Range", (0, 0), "An open-air range: a covered firing line, lanes, earth berms")
    block(a, "Ground", 0, -1, 10, 44, 1, 80, "Ground", (0.95, 0.93, 0.85))
    block(a, "FiringLine", 0, 0, -14, 30, 0.05, 8, "Concrete", (0.7, 0.7, 0.68), solid=False)
    block(a, "Counter", 0, 0, -10.5, 28, 1.0, 0.5, "Planks", (0.6, 0.5, 0.38))
    for x in (-14, -7, 0, 7, 14):
        block(a, "RoofPost#", x, 0, -17.5, 0.25, 3.4, 0.25, "Metal", DARK_METAL)
        block(a, "LaneDivider#", x, 0, -8, 0.15, 1.2, 3, "Planks", (0.6, 0.5, 0.38))
    block(a, "Roof", 0, 3.4, -14, 30, 0.2, 8, "Corrugated", (0.45, 0.5, 0.45), solid=False)
    block(a, "BackBerm", 0, 0, 48, 44, 6, 4, "Ground", (0.8, 0.72, 0.55))
    for x in (-21, 21):
        block(a, "SideBerm#", x, 0, 16, 2, 3, 64, "Ground", (0.8, 0.72, 0.55))
    wall_line(a, "BackWall", -22, -22, 22, -22, 3, 0.4, "Concrete", (0.8, 0.78, 0.74))
    block(a, "Armoury", 14, 0, -19.5, 6, 3, 4, "Brick", (0.9, 0.85, 0.8))
    for x, z in ((-16, -19), (-15, -19.3)):
        crate(a, x, z, 1.0, 10)
    for i, (x, z) in enumerate(((-26, 0), (-26, 20), (-26, 40), (26, 5), (26, 25), (26, 45))):
        tree(a, x, z, 7, 4.5)
    lamp_post(a, -16, -15, 5, (1.0, 0.8, 0.55), 1.4, 10)
    lamp_post(a, 16, -15, 5, (1.0, 0.8, 0.55), 1.4, 10)
    # Player spawn points behind the counter; the last one (by the armoury) is never drawn.
    for x in (-9, -3, 3, 9):
        scene.spawn_point(x, -14, 0)
    scene.spawn_point(14, -16.5, 0)

    for name, distance, rows in (("RangeOne", 10, 1), ("RangeTwo", 20, 2), ("RangeThree", 30, 3)):
        g = scene.group(name, kind="TargetLevels", area=name, note=f"stands out to {distance} m")
        g.mood(ambient=(0.4, 0.42, 0.44), fog_color=(0.74, 0.78, 0.82), fog_start=30, fog_end=140,
               sky=(0.32, 0.52, 0.82), horizon=(0.78, 0.82, 0.86), ground=(0.34, 0.33, 0.3),
               sun_rot=(48, -40, 0), sun_color=(1.0, 0.95, 0.86), sun_intensity=1.0)
        for row in range(rows):
            z = -10 + distance * (row + 1) / rows
            for i, x in enumerate((-10.5, -3.5, 3.5, 10.5)):
                stand(g.extra, x + (row % 2) * 1.5, z)
    return scene
