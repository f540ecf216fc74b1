#!/usr/bin/env python3
"""Pictures of the fight as the player sees it: the weapon in hand, the muzzle flash, impact
marks, the hit marker, the damage flash, the low-health vignette and enemies lying dead. Each
picture is one staged moment (a StagedMoment object added to a copy of a scene in a copy of
data/) taken with --frames N --screenshot; nothing is added to the game's own data.

    tools/feel_shots.py OUT_DIR [--only NAME ...] [--binary build/release/stormreach]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The arena's player stands at (0, 0, -14) looking north; the middle wall's south face is at
# z = -0.3, 1.5 high; crate A's east face at x = -8.4.
ARENA = "EnemyArena"


def stage(**fields):
    def value(v):
        if isinstance(v, (list, tuple)):
            return "[" + ", ".join(value(x) for x in v) + "]"
        if isinstance(v, bool):
            return "true" if v else "false"
        return str(v)
    body = ", ".join(f"{k}: {value(v)}" for k, v in fields.items())
    return f"  - {{name: Stage, components: [{{type: StagedMoment, {body}}}]}}\n"


def no_enemies(scene):
    """The arena without its pack and the wake line (the last objects of the scene)."""
    return scene.partition("  - name: Enemies\n")[0]


def one_enemy(scene, kind, position, yaw=180):
    head = no_enemies(scene)
    return head + (f"  - name: Enemies\n    children:\n      - template: {kind}\n        name: Target\n"
                   f"        position: [{position[0]}, {position[1]}, {position[2]}]\n"
                   f"        rotation: [0, {yaw}, 0]\n")


def three_guns(scene):
    """The arena's player with the shotgun as a third weapon."""
    scene = no_enemies(scene)
    return scene.replace("      - type: RangeLoadout\n",
                         "      - {type: WeaponHandler, weapons: [Pistol, Rifle, Shotgun]}\n      - type: RangeLoadout\n", 1)


def at_south_wall(scene):
    """The arena's player with its back to the yard, an arm's length from the south wall."""
    return three_guns(scene).replace("    position: [0, 0.02, -14]\n", "    position: [0, 0.02, -19.0]\n", 1)


def returning(scene):
    """The first level as a returning player sees it: its first-play tutorial switched off; and
    the crosshair's autofire (on for a first run) off, so that the shots are the staged ones."""
    scene = scene.replace("              - type: Tutorial\n", "              - type: Tutorial\n                enabled: false\n", 1)
    return scene.replace("  - {template: Player, position: [5, 0.02, -29], rotation: [0, 0, 0]}",
                         "  - {template: Player, position: [5, 0.02, -29], rotation: [0, 0, 0], "
                         "components: [{type: SimpleCrosshair, autofireDistance: 0}]}", 1)


def level_three_guns(scene):
    """The first level's player carrying the shotgun as a third weapon."""
    return returning(scene).replace("components: [{type: SimpleCrosshair, autofireDistance: 0}]}",
                                    "components: [{type: SimpleCrosshair, autofireDistance: 0}, "
                                    "{type: WeaponHandler, weapons: [Pistol, Rifle, Shotgun]}, {type: RangeLoadout, spareRounds: 24}]}", 1)


def level_enemy(scene, kind, position, yaw=180):
    """The first level with one more enemy, dormant, in the Harbor player's way."""
    return returning(scene) + (f"  - {{template: {kind}, name: Staged{kind}, position: [{position[0]}, {position[1]}, {position[2]}], "
                    f"rotation: [0, {yaw}, 0]}}\n")


def player_health(scene, maximum):
    return scene.replace("      - type: RangeLoadout\n",
                         f"      - {{type: DamageHandler, MaxHealth: {maximum}}}\n      - type: RangeLoadout\n", 1)


# name: (scene, edit of the scene text, StagedMoment fields, frame of the picture)
SHOTS = {
    # The weapon in hand, idle and at a shot's kick, each set-up.
    "pistol_idle": (ARENA, no_enemies, dict(aimAt=[0, 1.2, 0]), 40),
    "pistol_recoil": (ARENA, no_enemies, dict(aimAt=[0, 1.2, 0], fireFrames=[40]), 41),
    "rifle_idle": (ARENA, no_enemies, dict(aimAt=[0, 1.2, 0], weapon=1), 60),
    "rifle_recoil": (ARENA, no_enemies, dict(aimAt=[0, 1.2, 0], weapon=1, fireFrames=[60]), 61),
    "shotgun_idle": (ARENA, three_guns, dict(aimAt=[0, 1.2, 0], weapon=2), 60),
    "shotgun_recoil": (ARENA, three_guns, dict(aimAt=[0, 1.2, 0], weapon=2, fireFrames=[60]), 61),
    # Sparks where a pellet lands, two frames after the shot, close by.
    "sparks": (ARENA, three_guns, dict(aimAt=[-8.4, 0.7, -6], weapon=2, fireFrames=[60]), 62),
    # Up against a wall: the weapon must not sink into it.
    "rifle_at_wall": (ARENA, at_south_wall, dict(aimAt=[0, 1.6, -30], weapon=1), 60),
    "shotgun_at_wall": (ARENA, at_south_wall, dict(aimAt=[0.5, 1.2, -30], weapon=2), 60),
    # Marks after several shots: the middle wall ahead, the floor, a crate at an angle.
    "marks_wall": (ARENA, no_enemies, dict(aimAt=[0, 0.9, -0.3], fireFrames=[30, 48, 66, 84, 102, 120, 138],
                                            aimOffsets=[[0, 0], [-1, 1.5], [1, -1.5], [0.5, 2.5], [-1.5, -2.5],
                                                        [1.5, 0.5], [0, 0]]), 145),
    "marks_floor": (ARENA, no_enemies, dict(aimAt=[0, 0, -9], fireFrames=[30, 48, 66, 84, 102],
                                             aimOffsets=[[0, 0], [2, 3], [-2, -3], [3, -2], [-1, 0]]), 110),
    "marks_crate": (ARENA, no_enemies, dict(aimAt=[-8.4, 0.7, -6], fireFrames=[30, 48, 66, 84, 102],
                                             aimOffsets=[[0, 0], [1, 1], [-1, -1], [2, -1], [0, 0]]), 110),
    # The first level's quay, as the level starts it: the weapons in a level, marks on its walls.
    "level_pistol": ("Level1", returning, dict(), 60),
    "level_pistol_recoil": ("Level1", returning, dict(fireFrames=[60]), 61),
    "level_rifle": ("Level1", returning, dict(weapon=1), 80),
    "level_rifle_recoil": ("Level1", returning, dict(weapon=1, fireFrames=[80]), 81),
    "level_shotgun": ("Level1", level_three_guns, dict(weapon=2), 80),
    "level_shotgun_recoil": ("Level1", level_three_guns, dict(weapon=2, fireFrames=[80]), 81),
    "level_marks": ("Level1", returning, dict(fireFrames=[40, 58, 76, 94, 112],
                                                 aimOffsets=[[0, 0], [-1, 1.5], [1, -1.5], [2, 1], [-2, -1]]), 130),
    "level_marks_floor": ("Level1", returning, dict(fireFrames=[40, 58, 76, 94, 112],
                                                       aimOffsets=[[25, 0], [27, 3], [24, -3], [30, 1], [26, -1]]), 130),
    "range_marks": ("Range", lambda s: s, dict(aimAt=[0, 2, 29.5], fireFrames=[30, 48, 66, 84, 102],
                                                aimOffsets=[[0, 0], [-1, 1.5], [1, -1.5], [2, 1], [-2, -1]]), 110),
    "range_marks_near": ("Range", lambda s: s, dict(aimAt=[0, 0.9, 4.8], fireFrames=[30, 48, 66, 84, 102],
                                                aimOffsets=[[0, 0], [-1, 1.5], [1, -1.5], [2, 1], [-2, -1]]), 110),
    # The hit marker on an enemy's body and on its head, in the first level with its HUD.
    "hit_body": ("Level1", lambda s: level_enemy(s, "Brute", [5, 0, -22]),
                 dict(aimAt=[5, 1.3, -22], fireFrames=[45]), 48),
    "hit_head": ("Level1", lambda s: level_enemy(s, "Walker", [5, 0, -22]),
                 dict(aimAt=[5, 1.72, -22], fireFrames=[45]), 48),
    # The damage flash, from the left and from behind.
    "blow_left": ("Level1", returning, dict(blowFrame=40, blowFrom=[-3, 0, 0], blowAmount=5), 44),
    "blow_behind": ("Level1", returning, dict(blowFrame=40, blowFrom=[0, 0, -3], blowAmount=5), 44),
    # The low-health vignette.
    "low_health": ("Level1", returning, dict(health=12), 50),
    # An enemy shot dead: lying as a ragdoll (after +1.5 s), then frozen (after +5.5 s).
    "ragdoll_falling": ("Level1", lambda s: level_enemy(s, "Walker", [5, 0, -25]),
                        dict(aimAt=[5, 1.72, -25], fireFrames=[45], thenAimAt=[5, 0.2, -24], thenFrame=60), 45 + 96),
    "ragdoll": ("Level1", lambda s: level_enemy(s, "Walker", [5, 0, -25]),
                dict(aimAt=[5, 1.72, -25], fireFrames=[45], thenAimAt=[5, 0.2, -24], thenFrame=60), 45 + 60 * 3),
    "ragdoll_frozen": ("Level1", lambda s: level_enemy(s, "Walker", [5, 0, -25]),
                       dict(aimAt=[5, 1.72, -25], fireFrames=[45], thenAimAt=[5, 0.2, -24], thenFrame=60), 45 + 60 * 8),
    "ragdoll_removed": ("Level1", lambda s: level_enemy(s, "Walker", [5, 0, -25]),
                        dict(aimAt=[5, 1.72, -25], fireFrames=[45], thenAimAt=[5, 0.2, -24], thenFrame=60), 45 + 60 * 13),
    "ragdoll_brute": ("Level1", lambda s: level_enemy(s, "Brute", [5, 0, -24]),
                      dict(aimAt=[5, 2.1, -24], fireFrames=[45], thenAimAt=[5, 0.2, -23], thenFrame=60), 45 + 60 * 4),
}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--only", nargs="*")
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "stormreach"))
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="stormreach-feel-")
    status = 0
    try:
        data = os.path.join(work, "data")
        shutil.copytree(os.path.join(ROOT, "data"), data)
        os.symlink(os.path.join(ROOT, "assets"), os.path.join(work, "assets"))
        names = args.only or list(SHOTS)
        with open(os.path.join(data, "build.yaml"), "a") as f:
            for name in names:
                f.write(f"  - Feel_{name}\n")
        for name in names:
            scene, edit, fields, frame = SHOTS[name]
            text = open(os.path.join(ROOT, "data", "scenes", scene + ".yaml")).read()
            with open(os.path.join(data, "scenes", f"Feel_{name}.yaml"), "w") as f:
                f.write(edit(text) + stage(**fields))
            cmd = [args.binary, "--game-data", data, "--scene", f"Feel_{name}", "--frames", str(frame),
                   "--data-dir", os.path.join(work, "save"), "--screenshot", os.path.join(args.out, name + ".png")]
            status |= subprocess.call(cmd)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
