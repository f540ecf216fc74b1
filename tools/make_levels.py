#!/usr/bin/env python3
"""Writes the level scenes (data/scenes/Level1.yaml, Level2.yaml, TargetRange.yaml,
Survival.yaml) from the compact layouts in tools/levels/. The YAML is committed and is what the
game loads; run this after changing a layout. Needs only Python's standard library.

    tools/make_levels.py                 write every level scene
    tools/make_levels.py --check         exit 1 when a committed scene differs from its layout
    tools/make_levels.py --out DIR       write into DIR instead of data/scenes
    tools/make_levels.py --bare          leave out the level rig and the level components
                                         (to look at the geometry alone)
    tools/make_levels.py --start AREA    put the player at that group's spawn point

Enemies are listed in a layout one a line, by template name and position, in their level's
group: `harbor.enemy("Walker", 4, 12, yaw=180, pack="Gate")`, with each pack's wake volume:
`harbor.wake("Gate", 2, -14, 12, 6)`.
"""
import argparse
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "levels"))

import kit  # noqa: E402

LAYOUTS = ["level1", "level2", "target_range", "survival"]

# Physics layers the revive blast reaches: live enemies.
BLAST_LAYERS = ["Enemy"]


def group_node(scene, g):
    node = kit.Node(g.area, pos=[g.origin[0], 0, g.origin[1]], comment=f"{g.level}: {g.area_note}" if g.area_note else None)
    spawn = kit.Node("PlayerSpawn", pos=list(g.spawn), rot=[0, g.spawn_yaw, 0])
    targets = kit.Node("Targets")
    for i, (x, y, z) in enumerate(g.targets):
        targets.add(kit.Node(f"Target{i + 1}", pos=[x, y, z]))
    enemies = kit.Node("Enemies")
    packs = {name: enemies.add(kit.Node(name)) for name, _ in g.packs}
    for template, (x, y, z), yaw, pack in g.enemies:
        parent = packs[pack] if pack else enemies
        parent.add(kit.Node(f"{template}#", template=template, pos=[x, y, z], rot=[0, yaw, 0] if yaw else None))
    # Each pack's wake volume, on the trigger layer: the player walking in wakes the pack.
    wakes = kit.Node("WakeVolumes")
    for name, (x, y, z, sx, sy, sz) in g.packs:
        wakes.add(kit.Node(f"Wake{name}", pos=[x, y + sy / 2, z], layer=27, components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [sx, sy, sz]},
            {"type": "WakeZone", "group": f"Groups/{g.area}/Enemies/{name}"}]))

    target_refs = [f"Groups/{g.area}/Targets/{t.name}" for t in targets.children]
    if g.goal:
        target_refs.append(f"Groups/{g.area}/Goal")
    if not BARE:
        fields = {"type": "LevelGroup", "levelsType": g.kind, "levelIndex": g.index, "Level": {"levelname": g.level}}
        if g.kind == "Levels":
            fields["playerSpawnPoint"] = f"Groups/{g.area}/PlayerSpawn"
        fields["targets"] = target_refs
        fields["enemyGroup"] = f"Groups/{g.area}/Enemies"
        fields["targetCount"] = len(target_refs)
        node.components.append(fields)
    if g.environment:
        node.components.append(g.environment)
    if g.sun:
        rot, color, intensity = g.sun
        node.add(kit.Node("Sun", rot=list(rot), components=[
            {"type": "Light", "lightType": "Directional", "color": list(color) + [1], "intensity": intensity}]))
    if g.kind == "Levels":
        node.add(spawn)
    else:
        # Players of the other kinds start at one of these, never the last one listed.
        points = node.add(kit.Node("SpawnPoints"))
        for x, y, z, yaw in scene.spawn_points:
            points.add(kit.Node("SpawnPoint#", pos=[x - g.origin[0], y, z - g.origin[1]], rot=[0, yaw, 0],
                                components=[{"type": "PlayerSpawnPoint"}]))
    node.add(targets)
    if g.goal:
        x, y, z, sx, sy, sz = g.goal
        goal = kit.Node("Goal", pos=[x, y + sy / 2, z], components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [sx, sy, sz]}])
        if not BARE:
            goal.components.append({"type": "ObjectiveTarget"})
        node.add(goal)
        node.add(goal_marker(x, y, z))
    node.add(enemies)
    if wakes.children:
        node.add(wakes)
    # The group's own area goes with it: built into the navigation mesh at load, while every
    # group is still on, then drawn and collided with only while its level is played.
    own = [a for a in scene.world.children if a.name == g.area]
    if own and sum(1 for other in scene.groups if other.area == g.area) == 1:
        area = own[0]
        scene.world.children.remove(area)
        area.name = "Map"
        area.pos = None
        node.add(area)
    if g.extra.children:
        node.add(g.extra)
    if not BARE:
        for scripted in g.scripted:
            node.add(scripted)
    return node


def goal_marker(x, y, z):
    """A green flare burning on the ground where the level ends: seen from afar, in fog."""
    m = kit.Node("GoalMarker", pos=[x, y, z])
    kit.cylinder(m, "Flare", 0, 0, 0, 0.08, 0.3, color=(0.2, 0.9, 0.35), solid=False, unlit=True)
    kit.point_light(m, "Glow", 0, 0.5, 0, (0.35, 1.0, 0.45), intensity=2.2, range_=9, bulb=0.25)
    m.add(kit.Node("Smoke", pos=[0, 0.35, 0], rot=[-90, 0, 0], components=[{
        "type": "ParticleSystem", "startLifetime": [3.0, 4.0], "startSpeed": [0.8, 1.3], "startSize": [0.4, 0.7],
        "endSizeScale": 3.0, "startColor": [0.4, 0.95, 0.5, 0.6], "endColor": [0.7, 0.9, 0.75, 0],
        "emissionRate": 12, "shapeAngle": 10, "randomSeed": 3}]))
    return m


def scene_yaml(scene):
    roots = []
    if not BARE:
        roots.append(kit.Node(template="LevelRig", comment="HUD, loading screen, death handler, level initialiser"))
        roots.append(kit.Node(template="GameManager", comment="Lets the scene open on its own; from the menus this copy removes itself"))
    first = next((g for g in scene.groups if g.area == START), scene.groups[0])
    if first.kind == "Levels":
        ox, oz = first.origin
        start, yaw = (ox + first.spawn[0], first.spawn[1], oz + first.spawn[2]), first.spawn_yaw
    else:
        x, y, z, yaw = scene.spawn_points[0]
        start = (x, y, z)
    roots.append(kit.Node(template="Player", pos=[start[0], start[1] + 0.02, start[2]], rot=[0, yaw, 0]))
    groups = kit.Node("Groups")
    for i, g in enumerate(scene.groups):
        g.index = i
        node = groups.add(group_node(scene, g))
        if BARE and START and g.area != START:
            node.active = False
    if not BARE:
        roots.append(kit.Node("LevelManager", components=[{
            "type": "LevelManager", "levelGroups": [f"Groups/{g.area}" for g in scene.groups],
            "levelClearUI": "LevelClear", "mask": BLAST_LAYERS}]))
    roots.append(groups)
    if scene.world.children:
        roots.append(scene.world)

    out = [f"# {line}" if line else "#" for line in scene.description.strip().splitlines()]
    out.append("# Written by tools/make_levels.py from tools/levels/: edit the layout there and run it again.")
    out.append("objects:")
    sharing = kit.Sharing(roots)
    for r in roots:
        kit.emit(r, 2, out, sharing)
        out.append("")
    return "\n".join(out).rstrip() + "\n"


BARE = False
START = None


def main():
    global BARE, START
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--out", default=os.path.join(HERE, "..", "data", "scenes"))
    parser.add_argument("--bare", action="store_true")
    parser.add_argument("--start")
    parser.add_argument("--only", action="append", help="write only this layout (level1, level2, ...)")
    args = parser.parse_args()
    BARE = args.bare
    START = args.start
    stale = []
    for name in args.only or LAYOUTS:
        scene = importlib.import_module(name).build()
        text = scene_yaml(scene)
        path = os.path.join(args.out, scene.name + ".yaml")
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", os.path.normpath(path))
    if stale:
        for path in stale:
            print(f"{os.path.normpath(path)} differs from its layout: run tools/make_levels.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
