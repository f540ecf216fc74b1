"""Survival: the two survival levels in one walled depot at night. Their players start at one
of their group's spawn points (never the last); the waves will come through the gates.
"""
from kit import (Node, block, cylinder, container, crate, barrel, jersey_barrier, sandbags, fence, wall_line,
                 lamp_post, spot_light, point_light, LevelScene)

DARK_METAL = (0.2, 0.21, 0.23)
SODIUM = (1.0, 0.72, 0.4)
COOL = (0.85, 0.9, 1.0)


def build():
    scene = LevelScene("Survival", __doc__)
    a = scene.area("Depot", (0, 0), "A walled depot: containers and barriers for cover, gates on three sides")
    block(a, "Yard", 0, -1, 0, 64, 1, 64, "Asphalt", (0.85, 0.85, 0.85))
    gate = ((30, 6, 99),)
    wall_line(a, "NorthWall", -30, 30, 30, 30, 4, 0.6, "Concrete", (0.75, 0.74, 0.7), gate)
    wall_line(a, "EastWall", 30, -30, 30, 30, 4, 0.6, "Concrete", (0.75, 0.74, 0.7), gate)
    wall_line(a, "WestWall", -30, -30, -30, 30, 4, 0.6, "Concrete", (0.75, 0.74, 0.7), gate)
    wall_line(a, "SouthWall", -30, -30, 30, -30, 4, 0.6, "Concrete", (0.75, 0.74, 0.7))
    # Beyond each gate the road is closed by a container, so the yard stays the arena.
    container(a, 0, 33, 90, "red")
    container(a, 33, 0, 0, "blue")
    container(a, -33, 0, 0, "green")
    for x, z, yaw, color, tier in ((-12, 12, 0, "orange", 0), (-12, 12, 0, "grey", 1), (14, 14, 90, "teal", 0),
                                   (12, -12, 15, "red", 0), (-14, -14, 90, "blue", 0), (-14, -14, 90, "white", 1)):
        container(a, x, z, yaw, color, tier=tier)
    for x, z, yaw in ((-4, 6, 0), (4, 6, 0), (0, -6, 90), (8, 0, 0), (-8, 0, 0)):
        jersey_barrier(a, x, z, yaw)
    sandbags(a, 0, 0, 4, 0)
    sandbags(a, 20, -4, 4, 90)
    sandbags(a, -20, 4, 4, 90)
    for x, z in ((22, 22), (23, 21), (-22, -22), (-23, -21), (22, -22)):
        barrel(a, x, z, (0.55, 0.2, 0.12))
    for x, z in ((5, 20), (6, 21), (-20, 20)):
        crate(a, x, z, 1.2, 20)
    block(a, "Office", -20, 0, -24, 10, 3.2, 6, "Brick", (0.9, 0.86, 0.82))
    block(a, "OfficeWindows", -20, 1.2, -20.97, 8, 1.0, 0.05, None, (1.0, 0.85, 0.55), solid=False, unlit=True)
    for x, z in ((-26, 26), (26, 26), (26, -26), (-26, -26)):
        mast = a.add(Node("Mast#", pos=[x, 0, z]))
        block(mast, "Pole", 0, 0, 0, 0.3, 9, 0.3, "Metal", DARK_METAL)
    spot_light(a, "FloodNE", 25.5, 9, 25.5, 45, -135, COOL, 2.0, 40, 70)
    spot_light(a, "FloodSW", -25.5, 9, -25.5, 45, 45, COOL, 2.0, 40, 70)
    spot_light(a, "FloodNW", -25.5, 9, 25.5, 45, 135, SODIUM, 1.8, 40, 70)
    spot_light(a, "FloodSE", 25.5, 9, -25.5, 45, -45, SODIUM, 1.8, 40, 70)
    for x, z in ((0, 12), (0, -16)):
        lamp_post(a, x, z, 6, SODIUM, 1.6, 14)
    # Player spawn points around the middle; the last (in the office doorway) is never drawn.
    for x, z, yaw in ((-3, -3, 0), (3, -3, 0), (-3, 3, 180), (3, 3, 180)):
        scene.spawn_point(x, z, yaw)
    scene.spawn_point(-20, -20.4, 0)

    for name in ("HoldTheLine", "LastStand"):
        g = scene.group(name, kind="SurvivalLevels", area=name, note="hold the yard against the waves")
        g.mood(ambient=(0.22, 0.24, 0.3), fog_color=(0.1, 0.12, 0.16), fog_start=20, fog_end=90,
               sky=(0.03, 0.05, 0.12), horizon=(0.18, 0.2, 0.26), ground=(0.06, 0.06, 0.08),
               sun_rot=(45, 120, 0), sun_color=(0.55, 0.62, 0.85), sun_intensity=0.4)
    return scene
