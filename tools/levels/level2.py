"""Level2: the second chapter's four levels, each in its own walled-off area of one map.

    Rooftops   (0, 0)      flat roofs of a city block at night, joined by plank bridges; the helipad
    Tunnels    (100, 0)    service tunnels under the city; out by the lit stair at the far end
    Outskirts  (0, 100)    the edge of town in the morning: a farm, a barn, fields; the bus stop
    Bunker     (100, 100)  a concrete bunker behind trenches on a grey afternoon; its command room
"""
from kit import (Node, block, cylinder, crate, barrel, sandbags, tree, fence, wall_line, lamp_post, point_light,
                 spot_light, plane, sphere, jersey_barrier, container, LevelScene)

DARK_METAL = (0.2, 0.21, 0.23)
SODIUM = (1.0, 0.72, 0.4)
COOL = (0.85, 0.9, 1.0)
WARM = (1.0, 0.9, 0.75)

ROOF = 12.0  # height of the rooftops


def roof(a, name, x0, z0, x1, z1, height=ROOF, openings=(), color=(0.62, 0.6, 0.58)):
    """A building whose flat roof is walked on, with a parapet; `openings` are the parapet sides
    and offsets left open for bridges: (side, offset, width), side one of 'n', 's', 'e', 'w'."""
    b = a.add(Node(name))
    sx, sz = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    block(b, "Block", cx, 0, cz, sx, height, sz, "Brick", color)
    block(b, "Roof", cx, height, cz, sx, 0.05, sz, "Concrete", (0.55, 0.55, 0.53), solid=False)
    for side, (ax, az, bx, bz) in (("s", (x0, z0, x1, z0)), ("n", (x0, z1, x1, z1)), ("w", (x0, z0, x0, z1)),
                                   ("e", (x1, z0, x1, z1))):
        gaps = tuple((offset, width, 99) for s, offset, width in openings if s == side)
        wall_line(b, f"Parapet{side.upper()}", ax, az, bx, bz, 1.0, 0.3, "Concrete", (0.7, 0.68, 0.64), gaps, y=height)
    # Rows of lit and dark windows on the street faces.
    for i in range(3):
        y = 2.5 + i * 3.2
        block(b, f"WindowsS{i + 1}", cx, y, z0 - 0.03, sx - 2, 1.2, 0.04, None,
              (1.0, 0.82, 0.5) if i % 2 == 0 else (0.18, 0.22, 0.3), solid=False, unlit=True)
        block(b, f"WindowsW{i + 1}", x0 - 0.03, y, cz, 0.04, 1.2, sz - 2, None,
              (0.18, 0.22, 0.3) if i % 2 == 0 else (1.0, 0.82, 0.5), solid=False, unlit=True)
    return b


def bridge(a, x0, z0, x1, z1, width=2.4, y=ROOF):
    import math
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    b = block(a, "Bridge#", (x0 + x1) / 2, y - 0.15, (z0 + z1) / 2, width, 0.2, length, "Planks",
              (0.75, 0.65, 0.5), yaw=round(yaw, 2))
    return b


def rooftops(scene):
    a = scene.area("Rooftops", (0, 0), "Flat roofs of a city block at night, joined by plank bridges")
    block(a, "Street", 0, -1, 0, 80, 1, 90, "Asphalt", (0.8, 0.8, 0.8), nav=False)
    roof(a, "BuildingA", -10, -32, 6, -14, openings=(("n", 10, 3),))
    roof(a, "BuildingB", -12, -8, 4, 8, openings=(("s", 12, 3), ("e", 11, 3)))
    roof(a, "BuildingC", 10, -6, 24, 12, openings=(("w", 9, 3), ("n", 6, 3)), color=(0.5, 0.55, 0.6))
    roof(a, "BuildingD", 8, 18, 26, 34, openings=(("s", 8, 3),), color=(0.7, 0.62, 0.52))
    bridge(a, 0, -14.3, 0, -7.7)
    bridge(a, 3.7, 3, 10.3, 3)
    bridge(a, 16, 11.7, 16, 18.3)
    # Roof clutter: air conditioners, vents, a stair hut, a water tank on legs, antennas.
    for x, z, s in ((-6, -28, (2, 1.2, 1.5)), (-5.5, -20, (2, 1.2, 1.5)), (3, -26, (1.4, 1, 1.4)), (-8, 4, (2.4, 1.4, 1.8)),
                    (1, -4, (1.6, 1.1, 1.6)), (20, 8, (2, 1.3, 2)), (13, 0, (1.4, 1, 1.4)), (22, 30, (2.2, 1.3, 1.6))):
        block(a, "AirCon#", x, ROOF, z, *s, "Metal", (0.7, 0.72, 0.72))
    block(a, "StairHut", -6, ROOF, -2, 3.5, 2.8, 3, "Concrete", (0.7, 0.68, 0.64))
    block(a, "StairDoor", -6, ROOF, -3.52, 1, 2.1, 0.05, None, (0.35, 0.25, 0.18), solid=False)
    point_light(a, "HutLamp", -6, ROOF + 2.5, -3.8, SODIUM, 1.5, 8, bulb=0.2)
    tank = a.add(Node("WaterTank", pos=[19, ROOF, -1]))
    for x in (-1.2, 1.2):
        for z in (-1.2, 1.2):
            block(tank, "Leg#", x, 0, z, 0.2, 3, 0.2, "Planks", (0.45, 0.35, 0.25))
    cylinder(tank, "Barrel", 0, 3, 0, 1.8, 3, "Planks", (0.55, 0.42, 0.3), solid=False)
    for x, z in ((-2, -16), (12, 15)):
        block(a, "Antenna#", x, ROOF, z, 0.1, 4, 0.1, None, DARK_METAL, solid=False)
        point_light(a, "AntennaLight#", x, ROOF + 4.1, z, (1, 0.2, 0.15), 0.8, 5, bulb=0.15)
    # The helipad on the last roof.
    block(a, "Helipad", 17, ROOF, 27, 9, 0.05, 9, "Concrete", (0.4, 0.42, 0.45), solid=False)
    block(a, "HBar1", 15.5, ROOF + 0.06, 27, 0.6, 0.01, 4, None, (0.95, 0.95, 0.9), solid=False)
    block(a, "HBar2", 18.5, ROOF + 0.06, 27, 0.6, 0.01, 4, None, (0.95, 0.95, 0.9), solid=False)
    block(a, "HBar3", 17, ROOF + 0.06, 27, 3, 0.01, 0.6, None, (0.95, 0.95, 0.9), solid=False)
    # The city around: taller blocks with lit windows, street lamps far below.
    for i, (x, z, sx, h, sz) in enumerate(((-30, -20, 14, 30, 16), (-30, 10, 12, 22, 18), (-26, 34, 16, 26, 12),
                                           (38, -22, 14, 34, 20), (40, 14, 12, 20, 18), (30, 44, 18, 28, 10),
                                           (-2, 50, 20, 36, 12), (6, -50, 24, 24, 12))):
        block(a, f"Tower{i + 1}", x, 0, z, sx, h, sz, "Concrete", (0.45, 0.47, 0.52), solid=False)
        for j in range(int(h // 4)):
            block(a, f"Lights{i + 1}_{j + 1}", x, 2 + j * 4, z, sx + 0.06, 0.9, sz + 0.06, None,
                  (0.95, 0.78, 0.45) if (i + j) % 3 else (0.25, 0.3, 0.38), solid=False, unlit=True)
    for x, z in ((-16, -10), (8, -10), (-16, 14), (30, 2)):
        lamp_post(a, x, z, 6, SODIUM, 1.6, 12)
    spot_light(a, "RoofFlood", 24.5, ROOF + 3, 20, 35, -45, COOL, 1.8, 20, 60)

    g = scene.group("Rooftops", area="Rooftops", origin=(0, 0), spawn=(-2, ROOF, -29), spawn_yaw=0,
                    note="from roof to roof over the plank bridges to the helipad")
    g.mood(ambient=(0.24, 0.26, 0.34), fog_color=(0.12, 0.14, 0.2), fog_start=20, fog_end=110,
           sky=(0.04, 0.06, 0.14), horizon=(0.22, 0.22, 0.3), ground=(0.08, 0.08, 0.1),
           sun_rot=(40, 150, 0), sun_color=(0.6, 0.68, 0.9), sun_intensity=0.45)
    g.target(0, -18, ROOF)
    g.target(0, -2, ROOF)
    g.target(13, 3, ROOF)
    g.target(16, 20, ROOF)
    g.goal_volume(17, 27, 5, 5, y=ROOF)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", -1.1, -24.1, 12, 12, y=12)
    g.enemy("Walker", 0.5, -15.0, yaw=190, y=12, pack="A")
    g.enemy("Runner", 2.2, -14.7, yaw=190, y=12, pack="A")
    g.wake("B", 5.9, 0.2, 12, 12, y=12)
    g.enemy("Walker", 15.8, 4.1, yaw=249, y=12, pack="B")
    g.enemy("Walker", 16.9, 2.8, yaw=249, y=12, pack="B")
    g.wake("C", 16.4, 23.1, 12, 12, y=12)
    g.enemy("Runner", 17.4, 30.0, yaw=188, y=12, pack="C")
    g.enemy("Walker", 19.1, 30.3, yaw=188, y=12, pack="C")
    g.enemy("Walker", 15.9, 30.8, yaw=188, y=12, pack="C")


def tunnels(scene):
    a = scene.area("Tunnels", (100, 0), "Service tunnels: concrete, pipes, cable trays and caged lamps")
    block(a, "Floor", 0, -1, 0, 60, 1, 74, "Concrete", (0.5, 0.5, 0.48))
    h, t, c = 4.5, 0.6, (0.68, 0.68, 0.65)
    # The run: south leg up x = -16, the cross tunnel along z = 8, north leg up x = 16.
    walls = (
        (-19, -34, -19, 11), (-13, -34, -13, 5), (-19, -34, -13, -34),
        (-13, 5, 19, 5), (19, 5, 19, 36), (13, 11, 13, 36), (13, 36, 19, 36),
    )
    for x0, z0, x1, z1 in walls:
        wall_line(a, "Wall#", x0, z0, x1, z1, h, t, "Concrete", c)
    wall_line(a, "Wall#", -19, 11, 13, 11, h, t, "Concrete", c, ((19.5, 4.4, 99),))
    # A side passage off the cross tunnel, ending at a caved-in heap.
    wall_line(a, "SideWall#", -2, 11, -2, 22, h, t, "Concrete", c)
    wall_line(a, "SideWall#", 3, 11, 3, 22, h, t, "Concrete", c)
    for x, z, s in ((0.5, 20.5, 2.2), (-0.8, 19.5, 1.4), (1.8, 19.8, 1.2)):
        block(a, "Rubble#", x, 0, z, s, s * 0.6, s, "Concrete", (0.55, 0.53, 0.5), yaw=x * 20)
    block(a, "Ceiling", 0, h, 0, 40, 0.4, 72, "Concrete", (0.45, 0.45, 0.43))
    # The north leg ends at a stair up into daylight.
    for i in range(6):
        block(a, "Step#", 16, 0, 30 + i * 0.5, 5.4, 0.15 * (i + 1), 0.5, "Concrete", (0.6, 0.6, 0.58), solid=False)
    block(a, "Daylight", 16, 1.2, 35.6, 5.2, 3.3, 0.05, None, (1.0, 0.97, 0.88), solid=False, unlit=True)
    point_light(a, "DaylightSpill", 16, 3, 33, (1.0, 0.96, 0.86), 2.0, 12, bulb=0)
    # Pipes, cable trays and a channel along the legs; caged lamps every few metres.
    for x, z0, z1 in ((-18.4, -33, 10), (18.4, 10, 35)):
        cylinder(a, "Pipe#", x, 3.6, (z0 + z1) / 2, 0.25, z1 - z0, "Metal", (0.5, 0.35, 0.22), solid=False, axis="z")
        cylinder(a, "Pipe#", x, 3.0, (z0 + z1) / 2, 0.15, z1 - z0, "Metal", (0.35, 0.45, 0.5), solid=False, axis="z")
    for x, z0, z1 in ((-13.6, -33, 4), (13.6, 12, 35)):
        block(a, "CableTray#", x, 3.4, (z0 + z1) / 2, 0.5, 0.1, z1 - z0, "Metal", DARK_METAL, solid=False)
    block(a, "Channel", -16, 0, -12, 0.6, 0.02, 44, None, (0.12, 0.14, 0.15), solid=False)
    block(a, "Channel2", 0, 0, 8, 32, 0.02, 0.6, None, (0.12, 0.14, 0.15), solid=False)
    for z in range(-30, 11, 8):
        point_light(a, "Lamp#", -16, 4.0, z, (1.0, 0.86, 0.6), 1.6, 9, bulb=0.3)
    for x in range(-8, 13, 8):
        point_light(a, "Lamp#", x, 4.0, 8, (1.0, 0.86, 0.6), 1.6, 9, bulb=0.3)
    for z in (16, 24):
        point_light(a, "Lamp#", 16, 4.0, z, (1.0, 0.86, 0.6), 1.6, 9, bulb=0.3)
    for x, z in ((-14.2, -20), (-17.6, -4), (10, 9.8), (14.3, 20)):
        barrel(a, x, z, (0.5, 0.4, 0.2))
    for x, z in ((-17.5, -26), (-6, 6.4), (17.4, 14)):
        crate(a, x, z, 1.0, 15)
    block(a, "Junction", -16, 0, 8, 5, 2.2, 0.6, "Metal", (0.4, 0.42, 0.4), solid=False)

    g = scene.group("Tunnels", area="Tunnels", origin=(100, 0), spawn=(-16, 0, -31), spawn_yaw=0,
                    note="up the south leg, along the cross tunnel, up the north leg to the stair")
    g.mood(ambient=(0.18, 0.18, 0.2), fog_color=(0.08, 0.08, 0.09), fog_start=10, fog_end=45,
           sky=(0.1, 0.1, 0.12), horizon=(0.12, 0.12, 0.13), ground=(0.08, 0.08, 0.08),
           sun_rot=(80, 0, 0), sun_color=(0.7, 0.72, 0.8), sun_intensity=0.15)
    g.target(-16, -8)
    g.target(-14, 8)
    g.target(10, 8)
    g.target(16, 22)
    g.goal_volume(16, 29, 5, 3)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", -16.0, -20.6, 12, 12)
    g.enemy("Walker", -16.0, -5.0, yaw=180, pack="A")
    g.enemy("Walker", -14.4, -4.4, yaw=180, pack="A")
    g.wake("B", -15.1, -0.8, 12, 12)
    g.enemy("Runner", -8.0, 8.4, yaw=270, pack="B")
    g.enemy("Walker", -4.0, 8.8, yaw=270, pack="B")
    g.wake("C", 12.7, 14.3, 12, 12)
    g.enemy("Brute", 17.2, 24.8, yaw=203, pack="C")
    g.enemy("Walker", 18.9, 24.7, yaw=203, pack="C")
    g.enemy("Runner", 15.9, 25.9, yaw=203, pack="C")
    g.wake("D", 16.0, 25.1, 12, 12)
    g.enemy("Walker", 16.0, 32.0, yaw=180, pack="D")
    g.enemy("Walker", 17.6, 32.6, yaw=180, pack="D")


def outskirts(scene):
    a = scene.area("Outskirts", (0, 100), "The edge of town: a farm track, a house, a barn and fields")
    block(a, "Fields", 0, -1, 0, 56, 1, 76, "Ground", (1, 1, 0.92))
    plane(a, "Track", -3, 0.015, 0, 5, 76, "Ground", (0.85, 0.72, 0.55))
    for x0, z0, x1, z1 in ((-27, -37, 27, -37), (-27, 37, 27, 37), (-27, -37, -27, 37), (27, -37, 27, 37)):
        fence(a, x0, z0, x1, z1, 1.6, 5)
    # The farmhouse: brick, a pitched roof, a porch.
    house = a.add(Node("Farmhouse", pos=[10, 0, -12]))
    block(house, "Walls", 0, 0, 0, 10, 5, 8, "Brick", (0.95, 0.9, 0.85))
    block(house, "RoofL", 0, 5.9, -2.1, 10.8, 0.3, 5.2, "Planks", (0.45, 0.22, 0.16), pitch=-32, solid=False)
    block(house, "RoofR", 0, 5.9, 2.1, 10.8, 0.3, 5.2, "Planks", (0.45, 0.22, 0.16), pitch=32, solid=False)
    block(house, "Door", -5.02, 0, 0, 0.05, 2.2, 1.1, None, (0.35, 0.22, 0.14), solid=False)
    for z in (-2.5, 2.5):
        block(house, "Window#", -5.02, 1.4, z, 0.05, 1.1, 1.2, None, (0.55, 0.65, 0.7), solid=False, unlit=True)
    block(house, "Porch", -6, 0, 0, 2, 0.2, 4, "Planks", (0.6, 0.5, 0.38), solid=False)
    block(house, "Chimney", 3, 5, 2, 0.9, 3, 0.9, "Brick", (0.8, 0.75, 0.7), solid=False)
    # The barn and its hay.
    barn = a.add(Node("Barn", pos=[-15, 0, 12]))
    block(barn, "Walls", 0, 0, 0, 9, 6, 14, "Planks", (0.62, 0.2, 0.14))
    block(barn, "RoofL", -2.4, 6.7, 0, 5.6, 0.3, 14.6, "Metal", (0.3, 0.32, 0.34), roll=30, solid=False)
    block(barn, "RoofR", 2.4, 6.7, 0, 5.6, 0.3, 14.6, "Metal", (0.3, 0.32, 0.34), roll=-30, solid=False)
    block(barn, "Doors", 4.52, 0, 0, 0.05, 4, 4, "Planks", (0.85, 0.82, 0.75), solid=False)
    for x, z in ((-7, 3), (-7, 5), (-8, 4)):
        cylinder(a, "Hay#", x, 0.7, z, 0.7, 1.4, "Planks", (0.85, 0.72, 0.35), axis="x")
    # Fences between the fields, trees, a car that broke down, power poles.
    fence(a, 0.5, -30, 0.5, -6, 1.2, 5)
    fence(a, -6.5, 20, -6.5, 36, 1.2, 5)
    for i, (x, z) in enumerate(((-22, -30), (-20, -18), (-23, -6), (22, 4), (20, 16), (23, 28), (-22, 30), (6, 30),
                                (14, 26), (-10, -24))):
        tree(a, x, z, 6 + (i % 3), 4 + (i % 2) * 1.5, (0.3, 0.45, 0.2))
    car = a.add(Node("Car", pos=[-1.5, 0, 4], rot=[0, 12, 0]))
    block(car, "Body", 0, 0.3, 0, 1.8, 0.8, 4.2, "Metal", (0.25, 0.4, 0.6))
    block(car, "Cabin", 0, 1.1, -0.2, 1.6, 0.7, 2.2, "Metal", (0.25, 0.4, 0.6), solid=False)
    block(car, "Glass", 0, 1.15, 0.92, 1.5, 0.55, 0.04, None, (0.3, 0.4, 0.45), solid=False, unlit=True)
    block(car, "Bonnet", 0, 1.1, 1.9, 1.7, 0.05, 0.8, "Metal", (0.25, 0.4, 0.6), pitch=-40, solid=False)
    for x in (-0.9, 0.9):
        for z in (-1.3, 1.3):
            cylinder(car, "Wheel", x, 0.35, z, 0.35, 0.25, color=(0.06, 0.06, 0.06), solid=False, axis="x")
    for z in (-28, -10, 8, 26):
        pole = a.add(Node("Pole#", pos=[3, 0, z]))
        cylinder(pole, "Post", 0, 0, 0, 0.14, 8, "Planks", (0.45, 0.35, 0.25))
        block(pole, "Bar", 0, 7.4, 0, 2.2, 0.12, 0.12, "Planks", (0.45, 0.35, 0.25), solid=False)
    for i in range(3):
        block(a, f"Wire{i + 1}", 3 + (i - 1) * 1.0, 7.5, -1, 0.03, 0.03, 54, None, (0.1, 0.1, 0.1), solid=False)
    # The bus stop at the end of the track.
    stop = a.add(Node("BusStop", pos=[-3, 0, 32]))
    block(stop, "Shelter", 3.5, 0, 0, 0.1, 2.4, 3, "Metal", (0.4, 0.55, 0.45))
    block(stop, "Roof", 2.8, 2.4, 0, 1.6, 0.1, 3.2, "Metal", DARK_METAL, solid=False)
    block(stop, "Bench", 3.1, 0.45, 0, 0.5, 0.08, 2.4, "Planks", (0.6, 0.5, 0.38), solid=False)
    block(stop, "SignPost", 1.8, 0, -1.8, 0.08, 2.6, 0.08, None, DARK_METAL, solid=False)
    block(stop, "Sign", 1.8, 2.3, -1.8, 0.6, 0.6, 0.05, None, (0.95, 0.8, 0.1), solid=False)
    lamp_post(a, 0, 28, 5.5, SODIUM, 1.4, 10, arm_yaw=-90)

    g = scene.group("Outskirts", area="Outskirts", origin=(0, 100), spawn=(-3, 0, -33), spawn_yaw=0,
                    note="down the farm track past the house, the broken-down car and the barn to the bus stop")
    g.mood(ambient=(0.42, 0.42, 0.42), fog_color=(0.78, 0.8, 0.82), fog_start=20, fog_end=110,
           sky=(0.36, 0.56, 0.85), horizon=(0.86, 0.86, 0.84), ground=(0.36, 0.35, 0.3),
           sun_rot=(28, 40, 0), sun_color=(1.0, 0.92, 0.78), sun_intensity=1.0)
    g.target(-3, -14)
    g.target(2, 2)
    g.target(-4, 18)
    g.goal_volume(-2, 31, 5, 4)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", -3.0, -24.4, 12, 12)
    g.enemy("Walker", -3.0, -11.0, yaw=180, pack="A")
    g.enemy("Walker", -1.4, -10.4, yaw=180, pack="A")
    g.enemy("Runner", -4.6, -10.4, yaw=180, pack="A")
    g.wake("B", -0.8, -6.8, 12, 12)
    g.enemy("Brute", 2.9, 4.9, yaw=197, pack="B")
    g.enemy("Walker", 4.6, 5.0, yaw=197, pack="B")
    g.enemy("Walker", 1.5, 5.9, yaw=197, pack="B")
    g.wake("C", -0.7, 9.2, 12, 12)
    g.enemy("Runner", -5.1, 20.8, yaw=159, pack="C")
    g.enemy("Runner", -3.8, 21.9, yaw=159, pack="C")
    g.enemy("Walker", -6.8, 20.8, yaw=159, pack="C")
    g.wake("D", -3.1, 23.9, 12, 12)
    g.enemy("Walker", -1.5, 34.0, yaw=189, pack="D")
    g.enemy("Walker", 0.1, 34.3, yaw=189, pack="D")


def bunker(scene):
    a = scene.area("Bunker", (100, 100), "A concrete bunker behind trench lines, its command room inside")
    block(a, "Ground", 0, -1, 0, 52, 1, 76, "Ground", (0.8, 0.78, 0.7))
    for x0, z0, x1, z1 in ((-25, -37, 25, -37), (-25, 37, 25, 37), (-25, -37, -25, 37), (25, -37, 25, 37)):
        fence(a, x0, z0, x1, z1, 2.4, 5)
    # Two trench lines of sandbags with openings the way goes through.
    for x in (-18, -12, -6, 6, 12, 18):
        sandbags(a, x, -16, 5, 0)
    for x in (-15, -9, 3, 9, 15):
        sandbags(a, x, -4, 5, 0)
    for x, z in ((-21, -16), (21, -16)):
        sandbags(a, x, z, 3, 90)
    # Czech hedgehogs: crossed steel beams.
    for x, z in ((-14, -25), (-4, -27), (8, -24), (16, -28)):
        hog = a.add(Node("Hedgehog#", pos=[x, 0, z], components=[
            {"type": "BoxCollider", "size": [1.6, 1.2, 1.6], "center": [0, 0.6, 0], "navigationStatic": True}]))
        for i, (p, y, r) in enumerate(((45, 0, 0), (0, 45, 45), (-45, 90, 0))):
            block(hog, f"Beam{i + 1}", 0, 0.1, 0, 0.15, 1.8, 0.15, None, (0.25, 0.22, 0.2), solid=False, pitch=p,
                  yaw=y, roll=r)
    # The bunker: thick walls, a firing slit, a door on the south side, rooms inside.
    b = a.add(Node("Bunker", pos=[0, 0, 18]))
    grey = (0.62, 0.62, 0.6)
    wall_line(b, "South", -12, -8, 12, -8, 4.5, 1.2, "Concrete", grey, ((14, 2.6, 2.8),))
    wall_line(b, "North", -12, 8, 12, 8, 4.5, 1.2, "Concrete", grey)
    wall_line(b, "West", -12, -8, -12, 8, 4.5, 1.2, "Concrete", grey)
    wall_line(b, "East", 12, -8, 12, 8, 4.5, 1.2, "Concrete", grey)
    wall_line(b, "Inner", -12, 0, 12, 0, 4.5, 0.6, "Concrete", grey, ((18, 2.4, 2.6),))
    wall_line(b, "Divider", 0, -8, 0, 0, 4.5, 0.6, "Concrete", grey)
    block(b, "Roof", 0, 4.5, 0, 26, 1.2, 18, "Concrete", (0.5, 0.5, 0.48))
    block(b, "Slit", -6, 2.4, -8.62, 8, 0.4, 0.05, None, (0.05, 0.05, 0.05), solid=False, unlit=True)
    block(b, "Camouflage", 0, 5.7, 0, 27, 0.3, 19, None, (0.35, 0.38, 0.25), solid=False)
    # Inside: the door opens into the bunk room, whose far door leads into the command room.
    for x in (6.5, 8.5, 10.5):
        block(b, "Bunk#", x, 0, -5.8, 1.0, 0.6, 2.0, "Planks", (0.5, 0.42, 0.32))
    block(b, "MapTable", -7.5, 0, 4, 3, 1.0, 1.8, "Planks", (0.45, 0.35, 0.25))
    block(b, "Map", -7.5, 1.0, 4, 2.6, 0.01, 1.5, None, (0.75, 0.72, 0.55), solid=False)
    block(b, "Radios", 8, 0, 6.8, 3, 1.6, 0.6, "Metal", (0.3, 0.34, 0.28))
    for i in range(3):
        block(b, f"Dial{i + 1}", 7 + i, 1.2, 6.48, 0.2, 0.2, 0.02, None, (0.9, 0.7, 0.2), solid=False, unlit=True)
    for x, z in ((-8, -6.5), (-9, -5.5)):
        crate(b, x, z, 1.0, 10)
    point_light(b, "Lamp1", 5, 3.8, -4, WARM, 1.4, 8, bulb=0.25)
    point_light(b, "Lamp2", -5, 3.8, -4, WARM, 1.4, 8, bulb=0.25)
    point_light(b, "Lamp3", -6, 3.8, 4, WARM, 1.5, 9, bulb=0.25)
    point_light(b, "Lamp4", 6, 3.8, 4, (1.0, 0.4, 0.3), 1.2, 8, bulb=0.25)
    point_light(b, "DoorLamp", 2, 3.6, -8.9, SODIUM, 1.4, 8, bulb=0.2)
    for x, z in ((-20, 30), (20, 28), (-20, 6), (21, 8)):
        tree(a, x, z, 7, 4, (0.26, 0.32, 0.2))
    container(a, -16, 2, 20, "green")
    for x, z in ((16, 0), (17, 1), (-18, -30)):
        barrel(a, x, z, (0.3, 0.36, 0.25))
    spot_light(a, "Searchlight", -11, 6.5, 9, 35, 160, COOL, 2.0, 26, 45)

    g = scene.group("Bunker", area="Bunker", origin=(100, 100), spawn=(0, 0, -33), spawn_yaw=0,
                    note="through the obstacles and two trench lines, into the bunker's command room")
    g.mood(ambient=(0.38, 0.38, 0.38), fog_color=(0.6, 0.62, 0.62), fog_start=15, fog_end=90,
           sky=(0.45, 0.5, 0.56), horizon=(0.7, 0.72, 0.72), ground=(0.3, 0.3, 0.28),
           sun_rot=(40, -30, 0), sun_color=(0.92, 0.92, 0.9), sun_intensity=0.7)
    g.target(-3, -20)
    g.target(-3, -8)
    g.target(2, 6)
    g.target(6, 15.5)
    g.target(6, 20.5)
    g.goal_volume(-3, 22, 4, 3)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", -1.4, -27.1, 12, 12)
    g.enemy("Walker", -3.7, -17.1, yaw=167, pack="A")
    g.enemy("Walker", -2.3, -16.1, yaw=167, pack="A")
    g.wake("B", -3.0, -14.6, 12, 12)
    g.enemy("Runner", -3.0, -5.0, yaw=180, pack="B")
    g.enemy("Walker", -1.4, -4.4, yaw=180, pack="B")
    g.enemy("Walker", -4.6, -4.4, yaw=180, pack="B")
    g.wake("C", 3.8, 10.3, 12, 12)
    g.enemy("Brute", 7.2, 18.3, yaw=203, pack="C")
    g.enemy("Walker", 8.9, 18.2, yaw=203, pack="C")
    g.wake("D", 6.0, 17.8, 12, 12)
    g.enemy("Runner", 6.0, 23.5, yaw=180, pack="D")
    g.enemy("Walker", 7.6, 24.1, yaw=180, pack="D")
    g.enemy("Walker", 4.4, 24.1, yaw=180, pack="D")
    g.wake("E", 2.0, 21.2, 12, 12)
    g.enemy("Brute", -6.0, 22.5, yaw=99, pack="E")
    g.enemy("Runner", -6.3, 24.2, yaw=99, pack="E")
    g.enemy("Walker", -6.8, 21.0, yaw=99, pack="E")


def build():
    scene = LevelScene("Level2", __doc__)
    rooftops(scene)
    tunnels(scene)
    outskirts(scene)
    bunker(scene)
    return scene
