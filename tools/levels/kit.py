"""The building kit of the level layouts: scene objects, the props the maps are made of, level
groups with their spawn point, targets, goal volume and enemies, and the YAML writer.

A layout (tools/levels/<scene>.py) defines `build()` returning a `LevelScene`. Positions are
world units with y up; yaw is degrees about y, 0 facing +z, 90 facing +x. Everything solid is a
navigation-static collider unless it says otherwise, so the navigation mesh is cut around it.
"""
import math

# ---------------------------------------------------------------------------------------------
# Scene objects


class Node:
    """One scene object: transform, components (dicts as the data loader reads them), children."""

    def __init__(self, name=None, pos=None, rot=None, scale=None, components=None, template=None,
                 tag=None, active=None, comment=None, layer=None):
        self.name = name
        self.layer = layer
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.components = list(components or [])
        self.template = template
        self.tag = tag
        self.active = active
        self.comment = comment
        self.children = []
        self._counts = {}

    def add(self, node):
        """Adds `node` as a child; a name ending in '#' is numbered within this parent."""
        if node.name and node.name.endswith("#"):
            base = node.name[:-1]
            self._counts[base] = self._counts.get(base, 0) + 1
            node.name = f"{base}{self._counts[base]}"
        self.children.append(node)
        return node

    def child(self, name, pos=None, rot=None, comment=None):
        return self.add(Node(name, pos=pos, rot=rot, comment=comment))


# ---------------------------------------------------------------------------------------------
# Materials and solids

# World units one texture repeat covers, by texture.
TEXTURE_SPAN = {"Ground": 4.0, "Concrete": 3.0, "Metal": 1.5, "Crate": 1.0, "Asphalt": 4.0, "Water": 6.0,
                "Corrugated": 1.2, "Brick": 2.0, "Planks": 2.0}


def material(texture=None, color=(1, 1, 1), tiling=None, unlit=False, emission=None, transparent=False):
    m = {}
    if color is not None:
        m["color"] = list(color) + ([1] if len(color) == 3 else [])
    else:
        m["color"] = [1, 1, 1, 1]
    if texture:
        m["texture"] = texture
    if tiling:
        m["tiling"] = [round(t, 2) for t in tiling]
    if emission:
        m["emission"] = list(emission) + ([1] if len(emission) == 3 else [])
    if unlit:
        m["unlit"] = True
    if transparent:
        m["transparent"] = True
    return m


def _tiling(texture, size):
    span = TEXTURE_SPAN.get(texture, 2.0)
    sx, sy, sz = size
    if sy < min(sx, sz) * 0.25:  # a slab: the top face matters
        return [max(1.0, sx / span), max(1.0, sz / span)]
    return [max(1.0, max(sx, sz) / span), max(1.0, sy / span)]


def renderer(mesh, mat):
    r = {"type": "MeshRenderer"}
    if mesh != "Box":
        r["mesh"] = mesh
    r["material"] = mat
    return r


def collider(kind="box", nav=True, size=None, trigger=False):
    c = {"type": "BoxCollider" if kind == "box" else kind}
    if size:
        c["size"] = list(size)
    if trigger:
        c["isTrigger"] = True
    if nav:
        c["navigationStatic"] = True
    return c


def block(parent, name, x, y, z, sx, sy, sz, texture=None, color=(1, 1, 1), yaw=0, solid=True, nav=True,
          tiling=None, unlit=False, emission=None, pitch=0, roll=0):
    """A box whose bottom face sits at height y, centred on (x, z)."""
    comps = []
    if solid:
        comps.append(collider(nav=nav))
    mat = material(texture, color, tiling or (_tiling(texture, (sx, sy, sz)) if texture else None), unlit, emission)
    comps.append(renderer("Box", mat))
    rot = [pitch, yaw, roll] if (yaw or pitch or roll) else None
    return parent.add(Node(name, pos=[x, y + sy / 2, z], rot=rot, scale=[sx, sy, sz], components=comps))


def cylinder(parent, name, x, y, z, radius, height, texture=None, color=(1, 1, 1), solid=True, nav=True,
             axis="y", yaw=0, unlit=False, emission=None):
    """An upright cylinder standing at height y (axis 'y'), or one lying along x or z centred at y."""
    comps = []
    if solid:
        comps.append(collider(nav=nav, size=[1, 2, 1]))
    tiling = [max(1.0, 2 * math.pi * radius / TEXTURE_SPAN.get(texture, 2.0)),
              max(1.0, height / TEXTURE_SPAN.get(texture, 2.0))] if texture else None
    comps.append(renderer("Cylinder", material(texture, color, tiling, unlit, emission)))
    if axis == "y":
        pos, rot = [x, y + height / 2, z], ([0, yaw, 0] if yaw else None)
    elif axis == "x":
        pos, rot = [x, y, z], [0, yaw, 90]
    else:
        pos, rot = [x, y, z], [90, yaw, 0]
    return parent.add(Node(name, pos=pos, rot=rot, scale=[2 * radius, height / 2, 2 * radius], components=comps))


def sphere(parent, name, x, y, z, diameter, color, texture=None, unlit=False, solid=False, emission=None):
    comps = [{"type": "SphereCollider"}] if solid else []
    comps.append(renderer("Sphere", material(texture, color, None, unlit, emission)))
    return parent.add(Node(name, pos=[x, y, z], scale=[diameter, diameter, diameter], components=comps))


def plane(parent, name, x, y, z, sx, sz, texture, color=(1, 1, 1), unlit=False):
    """A flat visual surface (no collider); the Plane mesh is 10 × 10 units."""
    tiling = [sx / TEXTURE_SPAN.get(texture, 2.0), sz / TEXTURE_SPAN.get(texture, 2.0)]
    return parent.add(Node(name, pos=[x, y, z], scale=[sx / 10, 1, sz / 10],
                           components=[renderer("Plane", material(texture, color, tiling, unlit))]))


# ---------------------------------------------------------------------------------------------
# Lights

def point_light(parent, name, x, y, z, color, intensity=1.6, range_=10, bulb=0.35):
    comps = [{"type": "Light", "lightType": "Point", "color": list(color) + [1], "intensity": intensity,
              "range": range_}]
    if bulb:
        comps.append(renderer("Sphere", material(None, color, unlit=True)))
    return parent.add(Node(name, pos=[x, y, z], scale=[bulb, bulb, bulb] if bulb else None, components=comps))


def spot_light(parent, name, x, y, z, pitch, yaw, color, intensity=1.8, range_=18, angle=55):
    node = parent.add(Node(name, pos=[x, y, z], rot=[pitch, yaw, 0], components=[
        {"type": "Light", "lightType": "Spot", "color": list(color) + [1], "intensity": intensity,
         "range": range_, "spotAngle": angle},
        renderer("Box", material(None, (0.22, 0.23, 0.25))),
    ]))
    node.scale = [0.6, 0.4, 0.5]
    node.add(Node("Lens", pos=[0, 0, 0.51], scale=[0.8, 0.8, 1],
                  components=[renderer("Quad", material(None, (0.95, 0.95, 0.9), unlit=True))]))
    return node


def lamp_post(parent, x, z, height=5.0, color=(1.0, 0.72, 0.4), intensity=1.7, range_=11, arm_yaw=0):
    """A street lamp: a post with an arm, the bulb and its light at the arm's end."""
    post = parent.add(Node("LampPost#", pos=[x, 0, z], rot=[0, arm_yaw, 0] if arm_yaw else None))
    cylinder(post, "Post", 0, 0, 0, 0.1, height, color=(0.2, 0.21, 0.23), nav=True)
    block(post, "Arm", 0, height - 0.1, 0.5, 0.12, 0.12, 1.1, color=(0.2, 0.21, 0.23), solid=False)
    point_light(post, "Bulb", 0, height - 0.25, 1.0, color, intensity, range_, bulb=0.3)
    return post


# ---------------------------------------------------------------------------------------------
# Props

CONTAINER_COLORS = {
    "red": (0.62, 0.2, 0.15), "blue": (0.16, 0.32, 0.56), "green": (0.2, 0.44, 0.3), "orange": (0.82, 0.45, 0.14),
    "grey": (0.62, 0.64, 0.66), "white": (0.86, 0.86, 0.84), "teal": (0.12, 0.46, 0.5), "brown": (0.45, 0.3, 0.2),
}


def container(parent, x, z, yaw=0, color="red", length=6.1, tier=0):
    """A shipping container (2.44 wide, 2.6 high, 6.1 or 12.2 long), `tier` containers up."""
    c = block(parent, "Container#", x, tier * 2.6, z, 2.44, 2.6, length, "Corrugated", CONTAINER_COLORS[color], yaw,
              tiling=[length / 1.2, 2])
    return c


def crate(parent, x, z, size=1.2, yaw=0, y=0):
    return block(parent, "Crate#", x, y, z, size, size, size, "Crate", yaw=yaw, tiling=[1, 1])


def barrel(parent, x, z, color=(0.22, 0.38, 0.56), y=0):
    return cylinder(parent, "Barrel#", x, y, z, 0.3, 0.9, "Metal", color)


def pallet_stack(parent, x, z, yaw=0, height=1.2):
    block(parent, "Pallet#", x, 0, z, 1.2, 0.15, 1.0, "Planks", (0.8, 0.7, 0.55), yaw, tiling=[1, 1])
    return block(parent, "Load#", x, 0.15, z, 1.1, height, 0.95, "Crate", (0.9, 0.85, 0.75), yaw, tiling=[1, 1])


def jersey_barrier(parent, x, z, yaw=0, length=3.0, color=(0.82, 0.8, 0.76)):
    return block(parent, "Barrier#", x, 0, z, 0.6, 0.95, length, "Concrete", color, yaw, tiling=[1, 0.5])


def sandbags(parent, x, z, length=3.0, yaw=0, height=1.1):
    """A low wall of sandbags: three courses of khaki bags, the top one set back."""
    wall = parent.add(Node("Sandbags#", pos=[x, 0, z], rot=[0, yaw, 0] if yaw else None,
                           components=[collider(size=[length, height, 0.9]) | {"center": [0, height / 2, 0]}]))
    course = height / 3
    for i in range(3):
        block(wall, "Course", 0, i * course, 0, length - i * 0.15, course, 0.9 - i * 0.15, None,
              (0.56 - i * 0.03, 0.5 - i * 0.02, 0.36), solid=False)
    return wall


def tree(parent, x, z, height=6.0, crown=4.0, color=(0.24, 0.38, 0.2)):
    t = parent.add(Node("Tree#", pos=[x, 0, z]))
    cylinder(t, "Trunk", 0, 0, 0, 0.22, height * 0.6, color=(0.35, 0.25, 0.16))
    sphere(t, "Crown", 0, height * 0.72, 0, crown, color)
    sphere(t, "Crown2", crown * 0.2, height * 0.9, -crown * 0.1, crown * 0.7, tuple(c * 1.12 for c in color))
    return t


def fence(parent, x0, z0, x1, z1, height=2.2, post_every=5.0):
    """A chain-link fence along a line: posts, rails and a see-through collider wall."""
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    f = parent.add(Node("Fence#", pos=[(x0 + x1) / 2, 0, (z0 + z1) / 2], rot=[0, round(yaw, 2), 0],
                        components=[collider(size=[0.2, height, length]) | {"center": [0, height / 2, 0]}]))
    posts = max(1, int(length / post_every))
    for i in range(posts + 1):
        zz = -length / 2 + i * length / posts
        cylinder(f, "Post", 0, 0, zz, 0.05, height, color=(0.45, 0.47, 0.5), solid=False)
    block(f, "Rail", 0, height - 0.06, 0, 0.06, 0.06, length, color=(0.45, 0.47, 0.5), solid=False)
    mesh = block(f, "Mesh", 0, 0.05, 0, 0.02, height - 0.1, length, None, None, solid=False)
    mesh.components[-1]["material"] = material(None, (0.6, 0.64, 0.66, 0.35), transparent=True)
    return f


def wall_line(parent, name, x0, z0, x1, z1, height, thickness, texture, color=(1, 1, 1), gaps=(), y=0):
    """A straight wall from (x0, z0) to (x1, z1) with openings: `gaps` are (offset along the wall,
    width, height) measured from the start; an opening lower than the wall gets a lintel."""
    length = math.hypot(x1 - x0, z1 - z0)
    dx, dz = (x1 - x0) / length, (z1 - z0) / length
    yaw = round(math.degrees(math.atan2(dx, dz)), 2)
    cuts = sorted(gaps)
    pieces = []
    start = 0.0
    for offset, width, gap_height in cuts:
        pieces.append((start, offset - width / 2, 0, height))
        if gap_height < height:
            pieces.append((offset - width / 2, offset + width / 2, gap_height, height))
        start = offset + width / 2
    pieces.append((start, length, 0, height))
    group = parent.add(Node(name))
    for a, b, lo, hi in pieces:
        if b - a < 0.01:
            continue
        mid = (a + b) / 2
        block(group, "Part", x0 + dx * mid, y + lo, z0 + dz * mid, thickness, hi - lo, b - a, texture, color, yaw,
              tiling=_tiling(texture, (b - a, hi - lo, thickness)) if texture else None)
    return group


# ---------------------------------------------------------------------------------------------
# Levels

class Group:
    """One level of a scene: the object holding its LevelGroup, its spawn point, targets, goal
    volume and enemies. Enemies are listed one a line: `g.enemy("Walker", x, z, yaw)`; an enemy
    of a pack (`pack="Gate"`) sleeps until the player walks into that pack's wake volume
    (`g.wake("Gate", x, z, sx, sz)`) or shoots it; one of no pack only wakes when shot."""

    def __init__(self, level, kind="Levels", area=None, origin=(0, 0), spawn=(0, 0, 0), spawn_yaw=0.0, note=None):
        self.level = level
        self.origin = origin  # (x, z): the group's positions are relative to it
        self.area_note = note
        self.kind = kind
        self.area = area or level
        self.spawn = spawn
        self.spawn_yaw = spawn_yaw
        self.targets = []  # (x, y, z)
        self.goal = None   # (x, y, z, sx, sy, sz)
        self.enemies = []  # (template, (x, y, z), yaw, pack)
        self.packs = []    # (name, (x, z, sx, sz)): wake volumes, group-relative
        self.environment = None
        self.sun = None
        self.extra = Node("Props")  # group-only scenery, shown while the level runs
        self.scripted = []  # group objects made of game components (left out of bare scenes)

    def target(self, x, z, y=0.0):
        self.targets.append((x, y, z))

    def goal_volume(self, x, z, sx=4.0, sz=4.0, y=0.0, sy=3.0):
        self.goal = (x, y, z, sx, sy, sz)

    def enemy(self, template, x, z, yaw=0.0, y=0.0, pack=None):
        self.enemies.append((template, (x, y, z), yaw, pack))

    def wake(self, pack, x, z, sx, sz, y=0.0, sy=4.0):
        """The volume that wakes the enemies of `pack` when the player enters it."""
        self.packs.append((pack, (x, y, z, sx, sy, sz)))

    def mood(self, ambient, fog_color, fog_start, fog_end, sky, horizon, ground, sun_rot, sun_color, sun_intensity):
        self.environment = {
            "type": "RenderSettings", "ambientColor": list(ambient) + [1], "fog": True, "fogMode": "Linear",
            "fogColor": list(fog_color) + [1], "fogStartDistance": fog_start, "fogEndDistance": fog_end,
            "sky": "Gradient", "skyColor": list(sky) + [1], "horizonColor": list(horizon) + [1],
            "groundColor": list(ground) + [1],
        }
        self.sun = (sun_rot, sun_color, sun_intensity)


class LevelScene:
    """A level scene: the shared world geometry (areas) and the level groups."""

    def __init__(self, name, description):
        self.name = name
        self.description = description
        self.world = Node("World")
        self.groups = []
        self.spawn_points = []  # (x, y, z, yaw): player spawn points, given to each non-campaign group

    def area(self, name, origin=(0, 0), comment=None):
        """The geometry of one area; its children are placed relative to `origin` (x, z)."""
        return self.world.add(Node(name, pos=[origin[0], 0, origin[1]], comment=comment))

    def group(self, *args, **kwargs):
        g = Group(*args, **kwargs)
        self.groups.append(g)
        return g

    def spawn_point(self, x, z, yaw=0.0, y=0.0):
        self.spawn_points.append((x, y, z, yaw))


# ---------------------------------------------------------------------------------------------
# YAML

def _number(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    r = round(float(v), 3)
    if r == 0:
        r = 0.0
    text = f"{r:.3f}".rstrip("0").rstrip(".")
    return text if text not in ("-0", "") else "0"


_PLAIN_SAFE = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-/. ")


def _scalar(v):
    if isinstance(v, (bool, int, float)):
        return _number(v)
    s = str(v)
    if s and set(s) <= _PLAIN_SAFE and s[0] not in "-. " and s[-1] != " " and s.lower() not in ("true", "false", "null", "yes", "no", "on", "off"):
        try:
            float(s)
        except ValueError:
            return s
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def flow(v):
    if isinstance(v, dict):
        return "{" + ", ".join(f"{k}: {flow(x)}" for k, x in v.items()) + "}"
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(flow(x) for x in v) + "]"
    return _scalar(v)


def _object_fields(node):
    f = {}
    if node.template:
        f["template"] = node.template
    if node.name:
        f["name"] = node.name
    if node.tag:
        f["tag"] = node.tag
    if node.active is not None:
        f["active"] = node.active
    if node.layer is not None:
        f["layer"] = node.layer
    if node.pos is not None:
        f["position"] = [round(c, 3) for c in node.pos]
    if node.rot is not None:
        f["rotation"] = [round(c, 3) for c in node.rot]
    if node.scale is not None:
        f["scale"] = [round(c, 3) for c in node.scale]
    return f


class Sharing:
    """Repeated component lists and materials are written once with an anchor and then named by
    alias: the scene reads the same, and its file is much shorter to parse."""

    def __init__(self, roots):
        self.counts = {}
        self.names = {}
        for root in roots:
            self._count(root)

    def _count(self, node):
        if node.components:
            self._add(flow(node.components))
            for c in node.components:
                if "material" in c:
                    self._add(flow(c["material"]))
        for child in node.children:
            self._count(child)

    def _add(self, text):
        self.counts[text] = self.counts.get(text, 0) + 1

    def write(self, value, prefix):
        text = flow(value)
        if self.counts.get(text, 0) < 2:
            return None
        if text in self.names:
            return "*" + self.names[text]
        self.names[text] = f"{prefix}{len(self.names) + 1}"
        return f"&{self.names[text]} {text}"

    def components(self, components):
        shared = self.write(components, "c")
        if shared:
            return shared
        parts = []
        for c in components:
            items = []
            for k, v in c.items():
                m = self.write(v, "m") if k == "material" else None
                items.append(f"{k}: {m or flow(v)}")
            parts.append("{" + ", ".join(items) + "}")
        return "[" + ", ".join(parts) + "]"


def emit(node, indent, out, sharing=None):
    pad = " " * indent
    if node.comment:
        for line in node.comment.splitlines():
            out.append(f"{pad}# {line}")
    fields = _object_fields(node)
    if not node.children and len(flow(node.components)) < 400:
        line = flow(fields)
        if node.components:
            comps = sharing.components(node.components) if sharing else flow(node.components)
            line = line[:-1] + (", " if fields else "") + f"components: {comps}}}"
        out.append(f"{pad}- {line}")
        return
    first = True
    for k, v in fields.items():
        out.append(f"{pad}{'- ' if first else '  '}{k}: {flow(v)}")
        first = False
    if node.components:
        out.append(f"{pad}{'- ' if first else '  '}components:")
        first = False
        for c in node.components:
            items = list(c.items())
            out.append(f"{pad}    - {items[0][0]}: {flow(items[0][1])}")
            for k, v in items[1:]:
                out.append(f"{pad}      {k}: {flow(v)}")
    if node.children:
        out.append(f"{pad}{'- ' if first else '  '}children:")
        for child in node.children:
            emit(child, indent + 4, out, sharing)
