#!/usr/bin/env python3
"""Writes the enemy templates data/templates/{Walker,Runner,Brute}.yaml from one description
of the body each kind shares: a pelvis, a chest, a head, two arms and two legs, each a hurt box
on a kinematic rigid body joined to its neighbour (the ragdoll), with primitive meshes for its
look, and a hand on each arm carrying an attack box. Kinds differ in proportions, colours,
pose, health, speed, reach and AI graph, so a player tells them apart at a glance. The strike
amounts of the shared "enemy" controller are small (1 a swipe, 1.5 a leaping hand); attackMult
scales them to each kind's blow.

    tools/make_enemies.py        (writes into data/templates of the repository)

Each kind draws with few meshes (nine for the walker): a crowd is drawn mesh by mesh.

Every body part's object sits at its joint (hip, waist, neck, shoulder) so that the pose
component can swing it; its collider and meshes hang off that point. The head's frame is the
head turn's: its local +y looks ahead and -x is up (see NPCController::TurnHead).
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def v(*xs):
    return "[" + ", ".join(f"{x:g}" for x in xs) + "]"


class Kind:
    def __init__(self, name, **k):
        self.name = name
        self.__dict__.update(k)


WALKER = Kind(
    "Walker",
    comment="The walker: a shambling body with its arms held out ahead, slow, in numbers. Green-grey\n"
            "skin, a torn brown shirt, yellow eyes. One swipe of the right hand.",
    scale=1.0, hip=0.92, shoulder=0.22, chestW=0.44, chestD=0.26, chestH=0.52, headR=0.14,
    armLen=0.62, armW=0.12, legLen=0.9, legW=0.16, handSize=0.34,
    skin=(0.46, 0.58, 0.40), shirt=(0.46, 0.34, 0.22), trousers=(0.20, 0.22, 0.32), eyes=(1.0, 0.85, 0.2),
    armPitch=-80, hunch=8, health=10, attackMult=10, anim="enemy", state="WalkerIdle",
    attackDistance=1.3, distanceToFlank=8, distanceToRun=6, interval=0.2, simplified=False,
    agentSpeed=2, radius=0.35, growls=("growl_idle", "growl_chase", "growl_death"),
    extra="shirt",
)

RUNNER = Kind(
    "Runner",
    comment="The runner: lean and hunched in a red hood, pale skin, red eyes; always running, it comes\n"
            "from the side and closes the last metres with a leap and both hands.",
    scale=1.0, hip=0.98, shoulder=0.2, chestW=0.36, chestD=0.22, chestH=0.5, headR=0.12,
    armLen=0.66, armW=0.09, legLen=0.96, legW=0.12, handSize=0.3,
    skin=(0.82, 0.80, 0.74), shirt=(0.78, 0.12, 0.08), trousers=(0.16, 0.16, 0.18), eyes=(1.0, 0.1, 0.05),
    armPitch=-25, hunch=28, health=6, attackMult=5, anim="enemy", state="RunnerIdle",
    attackDistance=1.4, distanceToFlank=10, distanceToRun=40, interval=0.15, simplified=False,
    agentSpeed=4, radius=0.3, growls=("growl_idle", "runner_chase", "runner_death"),
    extra="hood",
)

BRUTE = Kind(
    "Brute",
    comment="The brute: a head taller and twice as wide, grey armour plates over dark skin, orange eyes,\n"
            "fists like blocks. Walks straight at the player and brings both fists down, slowly and hard.",
    scale=1.0, hip=1.12, shoulder=0.42, chestW=0.84, chestD=0.46, chestH=0.72, headR=0.2,
    armLen=0.86, armW=0.24, legLen=1.08, legW=0.28, handSize=0.62,
    skin=(0.33, 0.28, 0.28), shirt=(0.42, 0.44, 0.48), trousers=(0.18, 0.16, 0.14), eyes=(1.0, 0.5, 0.0),
    armPitch=-10, hunch=12, health=60, attackMult=2.5, anim="brute", state="BruteIdle",
    attackDistance=1.7, distanceToFlank=0, distanceToRun=3, interval=0.25, simplified=True,
    agentSpeed=2, radius=0.6, growls=("brute_idle", "brute_chase", "brute_death"),
    extra="plates",
)


def mesh(name, mesh_kind, pos, scale, color, rot=None, emission=None):
    lines = [f"          - name: {name}", f"            position: {v(*pos)}"]
    if rot:
        lines.append(f"            rotation: {v(*rot)}")
    lines.append(f"            scale: {v(*scale)}")
    mat = f"color: {v(*color, 1)}"
    if emission:
        mat += f", emission: {v(*emission)}"
    lines.append("            components:")
    lines.append(f"              - {{type: MeshRenderer, mesh: {mesh_kind}, material: {{{mat}}}}}")
    return lines


def part(name, pos, collider, body_part, hurt_time, mass, joint, meshes, rot=None, children=None, particles=False):
    lines = [f"      - name: {name}", "        layer: 25", f"        position: {v(*pos)}"]
    if rot:
        lines.append(f"        rotation: {v(*rot)}")
    lines.append("        components:")
    lines.append(f"          - {collider}")
    lines.append(f"          - {{type: Rigidbody, isKinematic: true, mass: {mass:g}}}")
    if joint:
        lines.append(f"          - {joint}")
    lines.append(f"          - {{type: HurtBox, bodyPart: {body_part}, time: {hurt_time:g}}}")
    if particles:
        lines.append("          - type: ParticleSystem")
        lines.append("            playOnAwake: false")
        lines.append("            looping: false")
        lines.append("            emissionRate: 0")
        lines.append("            startLifetime: [0.25, 0.5]")
        lines.append("            startSpeed: [1.5, 3]")
        lines.append("            startSize: [0.04, 0.08]")
        lines.append("            startColor: [0.55, 0.05, 0.04, 1]")
        lines.append("            gravityModifier: 1")
    lines.append("        children:")
    for m in meshes:
        lines.extend(m)
    for c in children or []:
        lines.extend(c)
    return lines


def hand(name, length, size, color, fist):
    # Under its arm's object, at the end of it: a closed trigger until an attack opens it; the
    # brute's shows a fist like a block.
    lines = [
        f"          - name: {name}",
        f"            position: {v(0, -length, 0)}",
        "            components:",
        f"              - {{type: BoxCollider, isTrigger: true, size: {v(size, size, size)}}}",
        "              - {type: AttackBox}",
    ]
    if fist:
        lines += [
            "            children:",
            "              - name: Fist",
            f"                scale: {v(size * 0.45, size * 0.4, size * 0.45)}",
            "                components:",
            f"                  - {{type: MeshRenderer, mesh: Box, material: {{color: {v(*color, 1)}}}}}",
        ]
    return lines


def template(k):
    out = [f"# {line}" for line in k.comment.split("\n")]
    out.append("# Generated by tools/make_enemies.py; edit the script, not this file.")
    out += [
        f"name: {k.name}",
        "tag: Enemy",
        "layer: 25",
        "components:",
        "  - type: NavAgent",
        f"    speed: {k.agentSpeed:g}",
        "    acceleration: 12",
        "    angularSpeed: 360",
        "    stoppingDistance: 1.0",
        f"    radius: {k.radius:g}",
        f"    height: {k.hip + k.chestH + 0.5:g}",
        # A pack of enemies round the player steers well enough with half the samples of the
        # default, and a hundred of them cost half as much.
        "    obstacleAvoidance: Medium",
        "  - type: Animator",
        f"    controller: {k.anim}",
        "  - type: AudioSource",
        "    playOnAwake: false",
        "    spatialBlend: 1",
        "    minDistance: 2",
        "    maxDistance: 40",
        "  - type: NPCController",
        f"    currentState: {k.state}",
        f"    attackDistance: {k.attackDistance:g}",
        f"    distanceToFlank: {k.distanceToFlank:g}",
        f"    distanceToRun: {k.distanceToRun:g}",
        f"    interval: {k.interval:g}",
        f"    simplified: {'true' if k.simplified else 'false'}",
        "    headBone: Body/Head",
        f"    growlIDle: {k.growls[0]}",
        f"    growlChase: {k.growls[1]}",
        f"    growlDeath: {k.growls[2]}",
        "  - type: HealthScript",
        f"    health: {k.health:g}",
        "  - type: AttackBoxManager",
        "    attack1: Body/RightArm/RightHand",
        "    attack2: Body/LeftArm/LeftHand",
        f"    attackMult: {k.attackMult:g}",
        "  - type: EnemyPose",
        f"    armPitch: {k.armPitch:g}",
        f"    hunch: {k.hunch:g}",
        "children:",
        "  - name: Body",
        "    children:",
    ]
    hip, ch, cw, cd = k.hip, k.chestH, k.chestW, k.chestD
    waist = hip + 0.1
    neck = waist + ch
    sh = neck - 0.08
    dark = tuple(c * 0.6 for c in k.skin)
    # Pelvis: the trousers' top.
    out += part("Pelvis", (0, hip, 0), f"{{type: BoxCollider, size: {v(cw * 0.8, 0.22, cd * 0.9)}}}", "Legs", 0.3,
                12 * (cw / 0.44), None,
                [mesh("Hips", "Box", (0, 0, 0), (cw * 0.8, 0.22, cd * 0.9), k.trousers)])
    chest_meshes = [mesh("Torso", "Box", (0, ch / 2, 0), (cw, ch, cd), k.shirt)]
    if k.extra == "hood":
        chest_meshes.append(mesh("Hood", "Sphere", (0, ch + 0.02, -cd * 0.25), (cw * 0.85, 0.3, cd * 1.1), k.shirt))
    elif k.extra == "plates":
        plate = (0.56, 0.58, 0.62)
        chest_meshes.append(mesh("Breastplate", "Box", (0, ch * 0.6, cd / 2 + 0.02), (cw * 0.8, ch * 0.55, 0.05), plate))
        chest_meshes.append(mesh("LeftPauldron", "Sphere", (-cw / 2, ch - 0.04, 0), (0.36, 0.24, 0.4), plate))
        chest_meshes.append(mesh("RightPauldron", "Sphere", (cw / 2, ch - 0.04, 0), (0.36, 0.24, 0.4), plate))
    out += part("Chest", (0, waist, 0), f"{{type: BoxCollider, center: {v(0, ch / 2, 0)}, size: {v(cw, ch, cd)}}}",
                "Chest", 0.25, 20 * (cw / 0.44), "{type: CharacterJoint, connectedBody: Body/Pelvis, axis: [0, 1, 0], "
                "swing1Limit: 30, swing2Limit: 30, lowTwistLimit: -20, highTwistLimit: 20}",
                chest_meshes, rot=(k.hunch, 0, 0))
    # The head in the head turn's frame: +y ahead, -x up, +z to the left.
    r = k.headR
    head_meshes = [
        mesh("Skull", "Sphere", (-r, 0, 0), (2 * r, 2 * r * 0.95, 2 * r * 0.9), k.skin),
        mesh("LeftEye", "Sphere", (-r * 1.15, r * 0.82, r * 0.38), (r * 0.3, r * 0.2, r * 0.3), k.eyes, emission=k.eyes),
        mesh("RightEye", "Sphere", (-r * 1.15, r * 0.82, -r * 0.38), (r * 0.3, r * 0.2, r * 0.3), k.eyes, emission=k.eyes),
    ]
    if k.extra == "hood":
        head_meshes.append(mesh("Cowl", "Sphere", (-r * 1.2, -r * 0.3, 0), (2.3 * r, 2.2 * r, 2.3 * r), k.shirt))
    if k.extra == "plates":
        head_meshes.append(mesh("Brow", "Box", (-r * 1.55, r * 0.6, 0), (r * 0.35, r * 0.5, r * 1.9), (0.56, 0.58, 0.62)))
    lean = math.radians(k.hunch)
    out += part("Head", (0, waist + math.cos(lean) * ch + 0.02, math.sin(lean) * ch + 0.02), f"{{type: SphereCollider, center: {v(-r, 0, 0)}, radius: {r:g}}}",
                "Head", 0.2, 5 * (r / 0.14), "{type: CharacterJoint, connectedBody: Body/Chest, axis: [1, 0, 0], "
                "swing1Limit: 30, swing2Limit: 30}", head_meshes, rot=(0, -90, -90), particles=True)
    al, aw = k.armLen, k.armW
    for side, sign, part_name in (("Left", -1, "LeftArm"), ("Right", 1, "RightArm")):
        out += part(part_name, (sign * (cw / 2 + aw / 2 + 0.02), waist + math.cos(lean) * (ch - 0.08),
                                math.sin(lean) * (ch - 0.08)),
                    f"{{type: BoxCollider, center: {v(0, -al / 2, 0)}, size: {v(aw, al, aw)}}}", part_name, 0.1,
                    4 * (aw / 0.12), "{type: CharacterJoint, connectedBody: Body/Chest, axis: [0, -1, 0], "
                    "swing1Limit: 60, swing2Limit: 60}",
                    [mesh("Arm", "Box", (0, -al / 2, 0), (aw, al, aw), k.skin if k.extra != "plates" else k.shirt)],
                    rot=(k.armPitch, 0, 0), children=[hand(f"{side}Hand", al, k.handSize, dark, k.extra == "plates")])
    # The leg's box stops short of the ground (the foot is only a mesh), so a standing enemy
    # makes no contact pairs with the floor.
    ll, lw = k.legLen, k.legW
    for side, sign in (("Left", -1), ("Right", 1)):
        out += part(f"{side}Leg", (sign * (cw * 0.22), hip - 0.05, 0),
                    f"{{type: BoxCollider, center: {v(0, -(ll - 0.08) / 2, 0)}, size: {v(lw, ll - 0.08, lw)}}}", "Legs", 0.3,
                    8 * (lw / 0.16), "{type: CharacterJoint, connectedBody: Body/Pelvis, axis: [0, -1, 0], "
                    "swing1Limit: 50, swing2Limit: 20}",
                    [mesh("Trouser", "Box", (0, -ll / 2, 0.02), (lw, ll, lw * 1.2), k.trousers)])
    return "\n".join(out) + "\n"


def main():
    for k in (WALKER, RUNNER, BRUTE):
        with open(os.path.join(ROOT, "data", "templates", k.name + ".yaml"), "w") as f:
            f.write(template(k))


if __name__ == "__main__":
    main()
