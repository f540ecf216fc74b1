"""Level1: the first chapter's four levels, each in its own walled-off area of one map.

    Harbor       (0, 0)      a container quay at dusk; the boat at the north end is the way out
    Warehouse    (100, 0)    a racked storage hall; out through the loading bay into the yard
    Checkpoint   (0, 100)    a road block in open country; past the boom barrier, up the road
    PumpStation  (100, 100)  a fenced pumping station at sunset; the control room inside
"""
from kit import (Node, block, cylinder, container, crate, barrel, pallet_stack, jersey_barrier, sandbags, tree,
                 fence, wall_line, lamp_post, point_light, spot_light, plane, sphere, LevelScene)

CONCRETE = (0.78, 0.77, 0.74)
DARK_METAL = (0.2, 0.21, 0.23)
YELLOW = (0.88, 0.68, 0.12)
SODIUM = (1.0, 0.72, 0.4)
COOL = (0.85, 0.9, 1.0)


def harbor(scene):
    a = scene.area("Harbor", (0, 0), "Quays and containers: a concrete quay between the water and a long shed")
    block(a, "Quay", 0, -3, 0, 28, 3, 66, "Concrete", CONCRETE)
    block(a, "Seabed", -40, -5, 0, 52, 1, 90, None, (0.1, 0.14, 0.16), nav=False)
    plane(a, "Water", -44, -1.4, 0, 60, 100, "Water", (0.8, 0.92, 1.0))
    block(a, "EdgeStripe", -13.8, 0, 0, 0.4, 0.04, 66, None, (0.8, 0.66, 0.18), solid=False)
    for z in range(-28, 32, 8):
        cylinder(a, "Bollard#", -13.1, 0, z, 0.22, 0.6, color=(0.16, 0.16, 0.18))
    # The shed along the east side, with roller doors.
    wall_line(a, "Shed", 14.3, -33, 14.3, 33, 7.5, 0.6, "Corrugated", (0.55, 0.6, 0.63))
    block(a, "ShedEaves", 16, 7.5, 0, 4, 0.3, 66, "Metal", (0.35, 0.37, 0.4), solid=False)
    for z in (-20, -4, 12):
        block(a, "RollerDoor#", 13.95, 0, z, 0.1, 4.5, 5, "Corrugated", (0.32, 0.36, 0.4), solid=False)
    # Ends: a fence with the closed gate at the south, a fence at the north.
    fence(a, -14, -33, 14, -33)
    block(a, "GateHouse", 9, 0, -31, 3, 2.8, 2.4, "Concrete", (0.85, 0.85, 0.8))
    block(a, "GateHouseRoof", 9, 2.8, -31, 3.4, 0.2, 2.8, "Metal", DARK_METAL)
    fence(a, -14, 33, 14, 33)

    # Containers: a first block either side of the quay road, a crossing row, then loose stacks.
    for x, color, tiers in ((-10.5, "blue", 2), (-7.9, "red", 1)):
        for t in range(tiers):
            container(a, x, -16, 0, color if t == 0 else "grey", 12.2, t)
    container(a, 9.5, -17, 0, "green", 12.2)
    container(a, 9.5, -17, 0, "orange", 12.2, 1)
    container(a, 12, -17, 0, "teal", 12.2)
    container(a, -9, -4, 90, "orange")
    container(a, -3, -4, 90, "brown")
    container(a, -6, -4, 90, "white", tier=1)
    container(a, 7, -4, 90, "blue")
    container(a, 10.5, -4.5, 84, "red")
    container(a, -3, 9, 0, "red", 12.2)
    container(a, -3, 9, 0, "blue", 12.2, 1)
    container(a, -3, 9, 0, "green", 12.2, 2)
    container(a, -0.5, 9, 0, "grey", 12.2)
    container(a, 6, 5, 90, "white")
    container(a, 9.5, 11, 0, "orange", 12.2)
    container(a, 12, 11, 0, "teal", 12.2)
    container(a, 12, 11, 0, "red", 12.2, 1)
    container(a, -10.5, 11, 6, "green")
    for x, z, s, yaw in ((2.5, -22, 1.2, 10), (3.6, -22.4, 1.0, -15), (3, -21.3, 0.9, 30), (-5.5, 2, 1.2, 0),
                         (-4.4, 2.3, 1.1, 20), (5, 19, 1.2, 5), (6.2, 18.7, 1.2, -12), (5.6, 18.9, 1.0, 40)):
        crate(a, x, z, s, yaw)
    crate(a, 3, -21.7, 0.9, 25, y=1.2)
    for x, z, color in ((-12, -25, (0.62, 0.16, 0.12)), (-11.4, -25.6, (0.22, 0.38, 0.56)), (11, 24, (0.62, 0.16, 0.12)),
                        (11.6, 24.5, (0.62, 0.16, 0.12)), (11.1, 25.2, (0.3, 0.45, 0.3))):
        barrel(a, x, z, color)
    # The gantry crane over the quay, a container hanging from its spreader.
    crane = a.add(Node("Crane", pos=[0, 0, 21]))
    for x in (-12.2, 12.2):
        for z in (-2, 2):
            block(crane, "Leg#", x, 0, z, 0.9, 15, 0.9, "Metal", YELLOW)
    for z in (-2, 2):
        block(crane, "Girder#", 0, 15, z, 26, 1.2, 0.9, "Metal", YELLOW, solid=False)
    block(crane, "Boom", -14, 16.2, 0, 36, 0.9, 1.4, "Metal", YELLOW, solid=False)
    block(crane, "Trolley", -4, 14.6, 0, 2.4, 1.2, 4.6, "Metal", DARK_METAL, solid=False)
    block(crane, "Cable", -4, 9.4, 0, 0.08, 5.2, 0.08, None, DARK_METAL, solid=False)
    block(crane, "Hanging", -4, 6.6, 0, 2.44, 2.6, 6.1, "Corrugated", (0.82, 0.45, 0.14), 90, solid=False, tiling=[5, 2])
    block(crane, "Cab", 9, 13, 0, 2.2, 2, 2.2, "Metal", (0.85, 0.85, 0.82), solid=False)
    # The boat at the north end, with its gangway onto the quay.
    boat = a.add(Node("Boat", pos=[-21, 0, 24]))
    block(boat, "Hull", 0, -3.4, 0, 7, 4, 20, "Metal", (0.2, 0.26, 0.32))
    block(boat, "Deck", 0, 0.6, 0, 6.6, 0.1, 19.6, "Planks", (0.7, 0.62, 0.5), solid=False)
    block(boat, "Wheelhouse", 0, 0.7, 5, 4.4, 3, 5, "Metal", (0.88, 0.88, 0.86))
    block(boat, "Windows", 0, 2.6, 7.52, 3.6, 0.8, 0.05, None, (0.2, 0.35, 0.45), solid=False, unlit=True)
    block(boat, "Mast", 0, 3.7, 5, 0.2, 5, 0.2, None, DARK_METAL, solid=False)
    point_light(boat, "MastLight", 0, 8.8, 5, (1.0, 0.3, 0.25), 1.2, 8, bulb=0.2)
    block(boat, "Gangway", 6.2, 0.35, 2, 6, 0.12, 1.3, "Planks", (0.6, 0.52, 0.4), roll=-3, solid=False)
    for i, z in enumerate((-8, -3, 2)):
        block(boat, f"Hatch{i + 1}", 0, 0.7, z - 2, 4, 0.5, 3, "Metal", (0.4, 0.2, 0.14), solid=False)
    # Lights: sodium lamps along the shed, a floodlight on the crane.
    for z in (-26, -10, 4, 18, 30):
        lamp_post(a, 12.8, z, 6, SODIUM, 1.8, 13, arm_yaw=-90)
    spot_light(a, "CraneFloodlight", -11.6, 14.4, 18.6, 55, 160, COOL, 2.0, 26, 60)

    g = scene.group("Harbor", area="Harbor", origin=(0, 0), spawn=(5, 0, -29), spawn_yaw=0,
                    note="from the gate, between the container stacks, to the boat")
    g.mood(ambient=(0.34, 0.36, 0.42), fog_color=(0.52, 0.58, 0.66), fog_start=12, fog_end=95,
           sky=(0.28, 0.38, 0.54), horizon=(0.74, 0.7, 0.68), ground=(0.3, 0.3, 0.3),
           sun_rot=(18, -62, 0), sun_color=(1.0, 0.8, 0.6), sun_intensity=0.8)
    g.target(2, -12)
    g.target(1.5, -1)
    g.target(-7, 17)
    g.goal_volume(-11.5, 25.5, 4, 5)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", 3.6, -21.4, 12, 12)
    g.enemy("Walker", 1.5, -9.0, yaw=170, pack="A")
    g.enemy("Walker", 3.0, -8.2, yaw=170, pack="A")
    g.wake("B", -9.0, 20.8, 12, 12)
    g.enemy("Walker", -12.9, 28.2, yaw=152, pack="B")
    g.enemy("Runner", -11.8, 29.4, yaw=152, pack="B")
    tutorial(g, look_z=-25.5, done_z=-21.5)


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=None):
    r = {"type": "RectLayout", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max)}
    if pivot:
        r["pivot"] = list(pivot)
    r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r


def label(text, size, color, align="MiddleCenter"):
    return {"type": "Text", "text": text, "fontSize": size, "font": "DejaVuSans-Bold", "alignment": align,
            "color": list(color), "raycastTarget": False}


def hint_panel(path, name, title, half, keys, pad, touch):
    """One hint: a full-screen catcher that dims the paused game and lights the half of the
    screen the hint is about (it goes at the first touch that counts), and a card at the top with
    the hint in the words of the device in use (it stays until the tutorial hides it)."""
    panel = Node(name, active=False, components=[rect((0, 0), (1, 1))])
    left = half == "left"
    catcher = panel.add(Node("Catcher", components=[rect((0, 0), (1, 1)), {
        "type": "Image", "color": [0.02, 0.03, 0.05, 0.35]}, {"type": "TutClick"}]))
    lit = catcher.add(Node("Half", components=[
        rect((0, 0) if left else (0.5, 0), (0.5, 1) if left else (1, 1), size=(-24, -24)),
        {"type": "Image", "color": [0.35, 0.75, 1.0, 0.16], "raycastTarget": False}]))
    lit.add(Node("Label", components=[rect((0, 0.5), (1, 0.5), (0, -40), (0, 90)), label(title, 64, (0.8, 0.92, 1, 0.9))]))
    card = panel.add(Node("Card", components=[
        rect((0.5, 1), (0.5, 1), (0, -122), (820, 132), pivot=(0.5, 1)),
        {"type": "Image", "color": [0.04, 0.05, 0.07, 0.86], "raycastTarget": False}]))
    card.add(Node("Title", components=[rect((0, 1), (1, 1), (0, -12), (-40, 44), pivot=(0.5, 1)),
                                        label(title, 32, (1, 0.82, 0.3, 1))]))
    card.add(Node("Body", components=[rect((0, 0), (1, 0), (0, 18), (-40, 56), pivot=(0.5, 0)),
                                       label("", 24, (1, 1, 1, 0.95)),
                                       {"type": "DeviceHint", "keys": keys, "pad": pad, "touch": touch}]))
    return panel


def tutorial(g, look_z, done_z):
    """The first play's two hints: moving (paused a second after the level starts), then looking
    (paused once the player has walked to `look_z`); both cards go at `done_z`. Each volume spans
    the quay, so there is no way round it."""
    path = f"Groups/{g.area}/Tutorial"
    t = Node("Tutorial", comment="The tutorial: shown on the first play only (the game manager's tutFinished, saved)",
             # Under the HUD: the pause menu, opened over a hint, shows whole.
             components=[{"type": "Canvas", "sortOrder": -1},
                         {"type": "Tutorial", "moveTut": f"{path}/MoveHint", "lookTut": f"{path}/LookHint"}])
    t.add(hint_panel(path, "MoveHint", "MOVE", "left",
                     "Press W A S D to walk and hold Shift to run",
                     "Push the left stick to walk",
                     "Touch the left half of the screen and drag to walk"))
    t.add(hint_panel(path, "LookHint", "LOOK", "right",
                     "Move the mouse to look around and aim",
                     "Push the right stick to look around and aim",
                     "Touch the right half of the screen and drag to look around"))
    me = {"object": path, "component": "Tutorial"}
    volumes = Node("TutorialVolumes")
    for name, z, calls in (("Look", look_z, ["UnPaused", "LookTut"]), ("Done", done_z, ["UnPaused", "Completed"])):
        volumes.add(Node(name, pos=[0, 1.5, z], layer=27, components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [28, 3, 1]},
            {"type": "TutorialVolume", "onEnter": [dict(me, call=c) for c in calls]}]))
    g.scripted += [t, volumes]


def warehouse(scene):
    a = scene.area("Warehouse", (100, 0), "A storage hall: pallet racks in rows, offices in a corner, the yard behind")
    block(a, "Floor", 0, -1, 4, 40, 1, 62, "Concrete", (0.66, 0.66, 0.64))
    for x0, z0, x1, z1, gaps in ((-18, -24, 18, -24, ()), (-18, -24, -18, 24, ()), (18, -24, 18, 24, ()),
                                 (-18, 24, 18, 24, ((26, 5, 5),))):
        wall_line(a, "Wall#", x0, z0, x1, z1, 9, 0.5, "Corrugated", (0.6, 0.62, 0.6), gaps)
    block(a, "Roof", 0, 9, 0, 37, 0.3, 49, "Metal", (0.3, 0.31, 0.33))
    for z in range(-21, 24, 6):
        block(a, "Truss#", 0, 8.2, z, 36, 0.5, 0.3, "Metal", (0.4, 0.38, 0.35), solid=False)
    for x in (-9, 0, 9):
        block(a, "Skylight#", x, 8.98, 0, 3, 0.02, 44, None, (0.7, 0.76, 0.8), solid=False, unlit=True)
    block(a, "SouthDoor", 0, 0, -23.7, 6, 5, 0.1, "Corrugated", (0.7, 0.5, 0.14), solid=False)
    block(a, "Stripe", 0, 0, -12, 0.15, 0.02, 22, None, (0.85, 0.7, 0.15), solid=False)
    # Pallet racks: three rows of two runs with a cross aisle between them.
    for x in (-14.5, -9.5, -4.5):
        for z0, z1 in ((-18, -3), (5, 19)):
            rack = a.add(Node("Rack#", pos=[x, 0, (z0 + z1) / 2],
                              components=[{"type": "BoxCollider", "size": [2.2, 5, z1 - z0], "center": [0, 2.5, 0],
                                           "navigationStatic": True}]))
            length = z1 - z0
            for side in (-1, 1):
                for i in range(int(length // 3) + 1):
                    block(rack, "Upright", side * 1.0, 0, -length / 2 + i * length / int(length // 3), 0.12, 5, 0.12,
                          None, (0.18, 0.3, 0.6), solid=False)
            slots = int(length // 1.5)

            def loads(name, y, height, filled, color):
                # Neighbouring loads of a shelf are one box, a crate face per slot.
                i = 0
                while i < slots:
                    if not filled(i):
                        i += 1
                        continue
                    j = i
                    while j + 1 < slots and filled(j + 1):
                        j += 1
                    count = j - i + 1
                    zz = -length / 2 + 0.75 + (i + j) / 2 * 1.5
                    block(rack, name, 0, y, zz, 1.1, height, count * 1.5 - 0.3, "Crate", color, solid=False,
                          tiling=[count, 1])
                    i = j + 1

            for level, y in enumerate((1.6, 3.2, 4.8)):
                block(rack, "Beam", 0, y, 0, 2.2, 0.12, length, None, (0.9, 0.45, 0.1), solid=False)
                loads("Load", y + 0.12, 1.1 if level < 2 else 0.8,
                      lambda i, level=level: (i * 7 + level * 3 + int(x)) % 5 != 0,
                      (0.95, 0.88, 0.78) if level % 2 else (0.82, 0.86, 0.94))
            loads("FloorLoad", 0, 1.2, lambda i: i % 3 != 1, (0.9, 0.84, 0.74))
    # The open floor: pallets waiting, a forklift, the office block.
    for x, z, yaw in ((6, -15, 0), (7.5, -15, 0), (6, -13.3, 5), (9, -6, 90), (10.5, -6, 90), (5, 8, 0), (6.4, 8.2, 10)):
        pallet_stack(a, x, z, yaw)
    lift = a.add(Node("Forklift", pos=[4, 0, 0], rot=[0, 35, 0]))
    block(lift, "Body", 0, 0.2, 0, 1.2, 1.3, 2.2, "Metal", YELLOW)
    block(lift, "Cage", 0, 1.5, -0.3, 1.1, 1.0, 1.2, None, DARK_METAL, solid=False)
    block(lift, "Mast", 0, 0, 1.2, 0.9, 2.6, 0.15, "Metal", DARK_METAL)
    block(lift, "Forks", 0, 0.1, 1.8, 0.8, 0.08, 1.1, None, DARK_METAL, solid=False)
    for x in (-0.55, 0.55):
        for z in (-0.7, 0.7):
            cylinder(lift, "Wheel", x, 0.3, z, 0.3, 0.25, color=(0.1, 0.1, 0.1), solid=False, axis="x")
    office = a.add(Node("Office", pos=[12.5, 0, 18]))
    block(office, "Walls", 0, 0, 0, 10, 3.2, 8, "Concrete", (0.86, 0.86, 0.82))
    block(office, "Window", -5.02, 1.1, 0, 0.05, 1.2, 6, None, (0.35, 0.5, 0.6), solid=False, unlit=True)
    block(office, "Door", -5.02, 0, 3, 0.05, 2.1, 1, None, (0.4, 0.3, 0.2), solid=False)
    block(office, "Top", 0, 3.2, 0, 10.4, 0.2, 8.4, "Metal", DARK_METAL)
    for x, z in ((0, -20), (-2, 22), (15, -20), (16, 0)):
        barrel(a, x, z, (0.22, 0.38, 0.56))
    # The yard behind the loading bay.
    block(a, "Yard", 8, -1, 30, 14, 1, 12, "Asphalt", (0.9, 0.9, 0.9))
    wall_line(a, "YardWall", 1, 24, 1, 36, 3, 0.4, "Concrete", (0.8, 0.78, 0.74))
    wall_line(a, "YardWall", 15, 24, 15, 36, 3, 0.4, "Concrete", (0.8, 0.78, 0.74))
    wall_line(a, "YardWall", 1, 36, 15, 36, 3, 0.4, "Concrete", (0.8, 0.78, 0.74))
    truck = a.add(Node("Truck", pos=[12, 0, 31]))
    block(truck, "Cargo", 0, 0.9, -1, 2.5, 2.8, 7, "Corrugated", (0.85, 0.85, 0.85), tiling=[6, 2])
    block(truck, "Cab", 0, 0.5, 3.5, 2.4, 2.4, 2, "Metal", (0.55, 0.12, 0.1))
    # Ceiling lamps over the aisles and the floor, a warm lamp over the yard.
    for x in (-9.5, 0.5, 9.5):
        for z in (-16, -6, 4, 14):
            point_light(a, "CeilingLamp#", x, 7.6, z, (1.0, 0.94, 0.82), 1.5, 12, bulb=0.4)
    point_light(a, "YardLamp", 3, 4.2, 26, SODIUM, 1.7, 12)

    g = scene.group("Warehouse", area="Warehouse", origin=(100, 0), spawn=(2, 0, -21), spawn_yaw=0,
                    note="up the hall, across the racks, out through the loading bay")
    g.mood(ambient=(0.3, 0.3, 0.32), fog_color=(0.22, 0.23, 0.25), fog_start=18, fog_end=75,
           sky=(0.2, 0.27, 0.4), horizon=(0.55, 0.52, 0.5), ground=(0.2, 0.2, 0.2),
           sun_rot=(65, 25, 0), sun_color=(0.82, 0.88, 1.0), sun_intensity=0.4)
    g.target(1.5, -10)
    g.target(-7, 1)
    g.target(2, 14)
    g.goal_volume(8, 30, 5, 6)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", 1.8, -16.1, 12, 12)
    g.enemy("Walker", 1.4, -7.0, yaw=177, pack="A")
    g.enemy("Walker", 2.9, -6.3, yaw=177, pack="A")
    g.wake("B", -2.3, -5.0, 12, 12)
    g.enemy("Runner", -8.8, 3.4, yaw=142, pack="B")
    g.enemy("Walker", -7.9, 4.8, yaw=142, pack="B")
    g.wake("C", 4.7, 21.2, 12, 12)
    g.enemy("Walker", 9.1, 32.8, yaw=201, pack="C")
    g.enemy("Runner", 10.8, 32.8, yaw=201, pack="C")


def checkpoint(scene):
    a = scene.area("Checkpoint", (0, 100), "A road block in open country: chicane, booth, boom barrier, tower")
    block(a, "Verge", 0, -1, 0, 42, 1, 72, "Ground", (0.95, 0.95, 0.9))
    plane(a, "Road", 0, 0.015, 0, 10, 72, "Asphalt")
    for z in range(-33, 36, 6):
        block(a, "Dash#", 0, 0.02, z, 0.18, 0.01, 3, None, (0.92, 0.92, 0.88), solid=False)
    for x in (-4.7, 4.7):
        block(a, "Edge#", x, 0.02, 0, 0.15, 0.01, 72, None, (0.92, 0.92, 0.88), solid=False)
    for x in (-20, 20):
        fence(a, x, -35, x, 35)
    fence(a, -20, -35, 20, -35)
    fence(a, -20, 35, 20, 35)
    for i, (x, z) in enumerate(((-24, -30), (-25, -18), (-23.5, -5), (-25, 8), (-24, 21), (-25.5, 32), (24, -28),
                                (25, -14), (23.5, -2), (25, 12), (24, 26), (26, 34), (-15, 30), (15, -30), (16, 24))):
        tree(a, x, z, 6 + (i % 3), 4 + (i % 2))
    # Chicane of concrete barriers on the way in.
    for x, z, yaw in ((-2.5, -14, 90), (0.5, -14, 90), (2.6, -8, 90), (-0.4, -8, 90), (-6.5, -14, 0), (6.3, -8, 0)):
        jersey_barrier(a, x, z, yaw)
    for x, z in ((-4, -18), (-3, -18), (-2, -18), (2, -18), (3, -18), (4, -18)):
        cylinder(a, "Cone#", x, 0, z, 0.18, 0.6, color=(0.95, 0.4, 0.08), solid=False)
    # The barrier: a striped boom across the road, the booth on the right, sandbags either side.
    boom = a.add(Node("Boom", pos=[-5.3, 0, 0]))
    block(boom, "Post", 0, 0, 0, 0.5, 1.2, 0.5, "Metal", (0.85, 0.85, 0.82))
    for i in range(5):
        block(boom, "Arm", 0.6 + i * 2 + 1, 0.85, 0, 2, 0.18, 0.18, None,
              (0.85, 0.12, 0.1) if i % 2 == 0 else (0.95, 0.95, 0.92))
    block(boom, "Rest", 10.6, 0, 0, 0.3, 1.0, 0.3, "Metal", (0.85, 0.85, 0.82))
    booth = a.add(Node("Booth", pos=[8.7, 0, -1]))
    block(booth, "Walls", 0, 0, 0, 2.6, 2.6, 2.6, "Concrete", (0.9, 0.9, 0.86))
    block(booth, "Roof", 0, 2.6, 0, 3.2, 0.2, 3.2, "Metal", DARK_METAL)
    block(booth, "Window", -1.32, 1.1, 0, 0.05, 0.9, 2, None, (0.3, 0.45, 0.55), solid=False, unlit=True)
    sandbags(a, -9, 2, 4.5, 0)
    sandbags(a, -11.5, 4.5, 4, 90)
    sandbags(a, 12.5, 2.5, 4, 0)
    # The watch tower with its searchlight, a truck waiting beyond the barrier.
    tower = a.add(Node("Tower", pos=[-13, 0, 8]))
    for x in (-1.4, 1.4):
        for z in (-1.4, 1.4):
            block(tower, "Leg#", x, 0, z, 0.25, 5, 0.25, "Planks", (0.6, 0.5, 0.38))
    block(tower, "Floor", 0, 5, 0, 3.4, 0.2, 3.4, "Planks", (0.6, 0.5, 0.38), solid=False)
    block(tower, "Rail", 0, 5.2, 1.65, 3.4, 1, 0.1, "Planks", (0.55, 0.45, 0.34), solid=False)
    block(tower, "Rail2", 1.65, 5.2, 0, 0.1, 1, 3.4, "Planks", (0.55, 0.45, 0.34), solid=False)
    block(tower, "Roof", 0, 7.4, 0, 3.8, 0.15, 3.8, "Metal", DARK_METAL, solid=False)
    spot_light(tower, "Searchlight", 1.2, 6.3, 1.2, 30, 120, COOL, 2.2, 28, 45)
    truck = a.add(Node("Truck", pos=[-2.4, 0, 15], rot=[0, 180, 0]))
    block(truck, "Cargo", 0, 0.9, -1, 2.5, 2.6, 6, None, (0.35, 0.4, 0.28))
    block(truck, "Cover", 0, 3.5, -1, 2.6, 0.3, 6.1, None, (0.42, 0.46, 0.32), solid=False)
    block(truck, "Cab", 0, 0.5, 3.2, 2.4, 2.3, 1.9, "Metal", (0.33, 0.38, 0.26))
    block(truck, "Windscreen", 0, 1.9, 4.16, 2.0, 0.7, 0.05, None, (0.25, 0.35, 0.42), solid=False, unlit=True)
    for z in (-3, 0, 3):
        for x in (-1.25, 1.25):
            cylinder(truck, "Wheel", x, 0.5, z, 0.5, 0.35, color=(0.08, 0.08, 0.08), solid=False, axis="x")
    for x, z in ((12, -20), (-12, -22), (13, 18)):
        crate(a, x, z, 1.2, 15)
    block(a, "RoadSign", 6.5, 0, -25, 0.1, 2.6, 0.1, None, DARK_METAL, solid=False)
    block(a, "SignFace", 6.5, 2.0, -25, 1.2, 0.8, 0.05, None, (0.9, 0.75, 0.1), solid=False)
    for z in (-20, 20):
        lamp_post(a, -6.2, z, 6, SODIUM, 1.6, 12, arm_yaw=90)
    point_light(a, "BoothLamp", 8.7, 3.3, -2.6, SODIUM, 1.5, 9, bulb=0.2)

    g = scene.group("Checkpoint", area="Checkpoint", origin=(0, 100), spawn=(1, 0, -30), spawn_yaw=0,
                    note="through the chicane, past the boom and the booth, up the road")
    g.mood(ambient=(0.42, 0.41, 0.4), fog_color=(0.76, 0.73, 0.66), fog_start=25, fog_end=120,
           sky=(0.42, 0.56, 0.76), horizon=(0.84, 0.8, 0.72), ground=(0.36, 0.34, 0.3),
           sun_rot=(52, -125, 0), sun_color=(1.0, 0.95, 0.86), sun_intensity=1.0)
    g.target(4, -11)
    g.target(6, 0)
    g.target(2, 18)
    g.goal_volume(0, 29, 6, 4)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", 2.3, -21.4, 12, 12)
    g.enemy("Walker", 4.5, -8.0, yaw=189, pack="A")
    g.enemy("Walker", 6.1, -7.7, yaw=189, pack="A")
    g.enemy("Runner", 3.0, -7.2, yaw=189, pack="A")
    g.wake("B", 4.9, -6.0, 12, 12)
    g.enemy("Walker", 6.5, 3.0, yaw=190, pack="B")
    g.enemy("Runner", 8.2, 3.3, yaw=190, pack="B")
    g.wake("C", 1.1, 22.9, 12, 12)
    g.enemy("Brute", -0.5, 32.0, yaw=170, pack="C")
    g.enemy("Walker", 0.9, 32.8, yaw=170, pack="C")
    g.enemy("Walker", -2.2, 32.3, yaw=170, pack="C")


def pump_station(scene):
    a = scene.area("PumpStation", (100, 100), "A fenced pumping station: tanks, pipes, a basin and the brick pump house")
    block(a, "Ground", 0, -1, 0, 48, 1, 56, "Ground", (0.92, 0.9, 0.82))
    block(a, "Apron", 0, 0, 1, 20, 0.05, 4, "Concrete", (0.7, 0.7, 0.68), solid=False)
    fence(a, -22, -26, 22, -26)
    fence(a, -22, 26, 22, 26)
    fence(a, -22, -26, -22, 26)
    fence(a, 22, -26, 22, 26)
    # The pump house: brick walls, a door on the south side, a flat roof.
    house = a.add(Node("PumpHouse", pos=[0, 0, 10]))
    brick = (0.95, 0.92, 0.9)
    wall_line(house, "SouthWall", -8, -6, 8, -6, 6, 0.4, "Brick", brick, ((5, 2.6, 2.8),))
    wall_line(house, "NorthWall", -8, 6, 8, 6, 6, 0.4, "Brick", brick)
    wall_line(house, "WestWall", -8, -6, -8, 6, 6, 0.4, "Brick", brick)
    wall_line(house, "EastWall", 8, -6, 8, 6, 6, 0.4, "Brick", brick)
    block(house, "Roof", 0, 6, 0, 17, 0.4, 13, "Concrete", (0.55, 0.55, 0.54))
    block(house, "Floor", 0, 0, 0, 15.6, 0.02, 11.6, "Concrete", (0.6, 0.62, 0.6), solid=False)
    block(house, "Sign", -3, 3.6, -6.22, 3, 0.6, 0.05, None, (0.12, 0.3, 0.55), solid=False)
    for x in (-5.5, -1, 3.5):
        block(house, "Window#", x, 3.6, 6.22, 1.6, 1.0, 0.05, None, (0.3, 0.45, 0.55), solid=False, unlit=True)
    for i, x in enumerate((-5, 0)):
        pump = house.add(Node(f"Pump{i + 1}", pos=[x, 0, 1]))
        block(pump, "Plinth", 0, 0, 0, 3.2, 0.4, 2, "Concrete", (0.55, 0.55, 0.55))
        cylinder(pump, "Casing", 0, 1.1, 0, 0.7, 2.6, "Metal", (0.2, 0.42, 0.6), axis="x")
        cylinder(pump, "Motor", 1.9, 1.1, 0, 0.5, 1.2, "Metal", (0.25, 0.27, 0.3), axis="x")
        cylinder(pump, "Riser", -0.6, 1.4, 0, 0.28, 4.2, "Metal", (0.45, 0.45, 0.42), solid=False)
    cylinder(house, "Manifold", -2.5, 4.8, 1, 0.35, 15, "Metal", (0.45, 0.45, 0.42), solid=False, axis="x")
    panel = house.add(Node("ControlPanel", pos=[4.5, 0, 5.3]))
    block(panel, "Cabinet", 0, 0, 0, 3, 2, 0.6, "Metal", (0.7, 0.72, 0.7))
    for i in range(4):
        block(panel, "Lamp", -1 + i * 0.6, 1.5, -0.31, 0.15, 0.15, 0.02, None,
              ((0.2, 0.9, 0.3) if i % 2 == 0 else (0.95, 0.3, 0.2)), solid=False, unlit=True)
    point_light(house, "HouseLamp1", -3, 5.3, 0, (1.0, 0.9, 0.75), 1.5, 10, bulb=0.3)
    point_light(house, "HouseLamp2", 4, 5.3, 2, (1.0, 0.9, 0.75), 1.5, 10, bulb=0.3)
    point_light(house, "DoorLamp", 2, 3.6, -6.6, SODIUM, 1.5, 8, bulb=0.2)
    # Tanks west and east of the house, a pipe run from each on supports.
    for side, x in ((-1, -15), (1, 15)):
        cylinder(a, "Tank#", x, 0, 12, 4, 7.5, "Metal", (0.7, 0.74, 0.72))
        cylinder(a, "TankTop#", x, 7.5, 12, 4.2, 0.3, "Metal", (0.5, 0.52, 0.5), solid=False)
        cylinder(a, "Pipe#", side * 9.5, 3.2, 7.5, 0.35, 7.5, "Metal", (0.6, 0.3, 0.18), solid=False, axis="x")
        for px in (side * 7.5, side * 10.5):
            block(a, "Support#", px, 0, 7.5, 0.3, 2.85, 0.3, "Metal", DARK_METAL)
    # The settling basin south-east of the house.
    basin = a.add(Node("Basin", pos=[10, 0, -10]))
    block(basin, "Fill", 0, 0, 0, 10, 0.5, 8, None, (0.2, 0.3, 0.34))
    plane(basin, "Water", 0, 0.55, 0, 9.2, 7.2, "Water", (0.7, 0.85, 0.8))
    for x, z, sx, sz in ((0, -4, 10.8, 0.4), (0, 4, 10.8, 0.4), (-5.2, 0, 0.4, 8), (5.2, 0, 0.4, 8)):
        block(basin, "Rim", x, 0, z, sx, 0.8, sz, "Concrete", (0.7, 0.7, 0.68))
    block(a, "Shed", -17, 0, -17, 5, 3, 4, "Corrugated", (0.35, 0.45, 0.38), yaw=90)
    block(a, "ShedRoof", -17, 3, -17, 5.6, 0.2, 4.6, "Metal", DARK_METAL, solid=False, yaw=90)
    for x, z in ((-8, -18), (-7, -18.4), (6, 18.5), (7, 19)):
        barrel(a, x, z, (0.3, 0.45, 0.3))
    for x, z in ((-18, -4), (18, -20), (4, -23)):
        crate(a, x, z, 1.2, 20)
    for x, z in ((-17, 22), (17, 22), (19, -3)):
        tree(a, x, z, 7, 4.5, (0.28, 0.36, 0.18))
    for x, z in ((-10, -4), (10, 2), (3, -19)):
        lamp_post(a, x, z, 5.5, SODIUM, 1.6, 11)
    spot_light(house, "RoofFlood", 7.5, 6.6, -6.3, 40, 200, COOL, 1.8, 20, 60)

    g = scene.group("PumpStation", area="PumpStation", origin=(100, 100), spawn=(-5, 0, -22), spawn_yaw=8,
                    note="from the fence, past the tanks, into the pump house's control room")
    g.mood(ambient=(0.36, 0.32, 0.34), fog_color=(0.66, 0.55, 0.52), fog_start=18, fog_end=100,
           sky=(0.32, 0.36, 0.6), horizon=(0.94, 0.62, 0.42), ground=(0.3, 0.27, 0.25),
           sun_rot=(12, 72, 0), sun_color=(1.0, 0.68, 0.44), sun_intensity=0.9)
    g.target(-11, -5)
    g.target(-3, 1)
    g.target(-3, 6.5)
    g.goal_volume(3.5, 13.5, 4, 3)
    # The enemies, pack by pack along the way to the goal: each pack sleeps until the player
    # walks into its wake volume (or shoots one of it).
    g.wake("A", -7.7, -14.3, 12, 12)
    g.enemy("Walker", -12.0, -2.2, yaw=161, pack="A")
    g.enemy("Walker", -10.7, -1.1, yaw=161, pack="A")
    g.enemy("Runner", -13.7, -2.1, yaw=161, pack="A")
    g.wake("B", -7.4, -2.3, 12, 12)
    g.enemy("Brute", -0.6, 2.8, yaw=233, pack="B")
    g.enemy("Walker", 0.8, 1.9, yaw=233, pack="B")
    g.wake("C", -3.0, 3.5, 12, 12)
    g.enemy("Runner", -3.0, 9.5, yaw=180, pack="C")
    g.enemy("Walker", -1.4, 10.1, yaw=180, pack="C")
    g.enemy("Walker", -4.6, 10.1, yaw=180, pack="C")
    g.wake("D", -0.1, 9.7, 12, 12)
    g.enemy("Brute", 5.5, 15.7, yaw=223, pack="D")
    g.enemy("Runner", 7.1, 15.0, yaw=223, pack="D")


def build():
    scene = LevelScene("Level1", __doc__)
    harbor(scene)
    warehouse(scene)
    checkpoint(scene)
    pump_station(scene)
    return scene
