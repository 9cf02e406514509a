"""The game's people: one rig and one body per kind, and the clips the animation controller plays.

    blender -b --factory-startup --python art/characters.py -- OUT_DIR

Each body is a skin modifier over a stick skeleton (torso, arms, legs), smoothed once and weighted to the
bones automatically, plus rigid pieces riding one bone each: the head and its face, hands, shoes, hair and
what makes each kind its own. Colours are vertex colours; an alpha of 0 marks what the scene's colour tints
(a civilian's jacket, a bystander's shirt). The hero's suit is its first material, which the game textures
with the look chosen in the shop: the suit's corners point at the look picture's plain colour, the belt and
boots at its trim, the chest disc at its emblem.

Clips are named after the controller's triggers ("Punching1", "Kicking", "Death", ...) and its gaits
("Idle", "Walk", "Run", "Sprint"), plus the poses scene data asks for ("Lying", "Carried", "Drive").
"""
import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import streak_art as art  # noqa: E402

FPS = 30

SKIN_TONES = [(0.93, 0.72, 0.56, 1), (0.78, 0.55, 0.4, 1), (0.55, 0.37, 0.25, 1)]
TINT = 0.0  # alpha of a corner the scene's colour tints


# Kinds: proportions, colours, extras. `girth` widens the trunk and limbs, `height` is metres to the crown.
KINDS = {
    "Hero": dict(height=1.85, girth=1.0, shoulders=1.12, skin=SKIN_TONES[0], hair=(0.16, 0.1, 0.06, 1),
                 top=(1, 1, 1, 1), legs=(1, 1, 1, 1), shoes=(1, 1, 1, 1), suit=True, mask=True),
    "Thug": dict(height=1.8, girth=1.12, shoulders=1.08, skin=SKIN_TONES[1], hair=(0.08, 0.07, 0.06, 1),
                 top=(0.9, 0.9, 0.9, TINT), legs=(0.18, 0.22, 0.35, 1), shoes=(0.12, 0.12, 0.12, 1), cap=True,
                 beard=True),
    "Stoneman": dict(height=2.2, girth=1.55, shoulders=1.3, skin=(0.55, 0.53, 0.5, 1), hair=None,
                     top=(0.5, 0.48, 0.45, 1), legs=(0.45, 0.43, 0.4, 1), shoes=(0.4, 0.38, 0.36, 1), stone=True),
    "Superhero": dict(height=1.9, girth=1.05, shoulders=1.15, skin=SKIN_TONES[2], hair=(0.05, 0.05, 0.06, 1),
                      top=(0.15, 0.55, 0.6, 1), legs=(0.1, 0.2, 0.3, 1), shoes=(0.85, 0.75, 0.2, 1), cape=(0.75, 0.12, 0.2, 1),
                      mask=True),
    "Woman": dict(height=1.66, girth=0.86, shoulders=0.92, skin=SKIN_TONES[0], hair=(0.45, 0.22, 0.1, 1),
                  top=(0.92, 0.45, 0.6, TINT), legs=(0.92, 0.45, 0.6, TINT), shoes=(0.6, 0.15, 0.2, 1), skirt=True,
                  long_hair=True),
    "Bystander": dict(height=1.78, girth=1.0, shoulders=1.0, skin=SKIN_TONES[0], hair=(0.35, 0.22, 0.12, 1),
                      top=(0.9, 0.9, 0.9, TINT), legs=(0.28, 0.28, 0.32, 1), shoes=(0.3, 0.2, 0.12, 1)),
}


# The look picture's places (its own coordinates, y up): plain suit colour, the belt's trim, the emblem.
SUIT_UV = (0.06, 0.45)
TRIM_UV = (0.5, 0.125)
EMBLEM_UV, EMBLEM_R = (0.5, 0.6), 0.27


def joints(k):
    """The skeleton's points for kind `k`, facing -Y."""
    s = k["height"] / 1.8
    g = k["girth"]
    w = k["shoulders"]
    p = {
        "pelvis": (0, 0, 0.95), "waist": (0, 0.01, 1.12), "chest": (0, 0, 1.34), "neck": (0, 0.01, 1.52),
        "head": (0, 0, 1.6), "crown": (0, 0, 1.84),
    }
    for side, x in (("L", 1), ("R", -1)):
        p["shoulder." + side] = (x * 0.2 * w * g ** 0.5, 0.01, 1.45)
        p["elbow." + side] = (x * 0.3 * w * g ** 0.5, 0.03, 1.18)
        p["wrist." + side] = (x * 0.37 * w * g ** 0.5, 0.0, 0.94)
        p["hand." + side] = (x * 0.4 * w * g ** 0.5, -0.01, 0.83)
        p["hip." + side] = (x * 0.1 * g, 0, 0.92)
        p["knee." + side] = (x * 0.11 * g, -0.01, 0.5)
        p["ankle." + side] = (x * 0.12 * g, 0.02, 0.09)
        p["toe." + side] = (x * 0.12 * g, -0.14, 0.03)
    return {n: Vector(v) * s for n, v in p.items()}


BONES = [  # name, head point, tail point, parent
    ("Hips", "pelvis", "waist", None), ("Spine", "waist", "chest", "Hips"), ("Chest", "chest", "neck", "Spine"),
    ("Neck", "neck", "head", "Chest"), ("Head", "head", "crown", "Neck"),
]
for _s in ("L", "R"):
    BONES += [
        ("UpperArm." + _s, "shoulder." + _s, "elbow." + _s, "Chest"), ("ForeArm." + _s, "elbow." + _s, "wrist." + _s, "UpperArm." + _s),
        ("Hand." + _s, "wrist." + _s, "hand." + _s, "ForeArm." + _s), ("Thigh." + _s, "hip." + _s, "knee." + _s, "Hips"),
        ("Shin." + _s, "knee." + _s, "ankle." + _s, "Thigh." + _s), ("Foot." + _s, "ankle." + _s, "toe." + _s, "Shin." + _s),
    ]


def link(obj):
    bpy.context.collection.objects.link(obj)
    return obj


def activate(obj):
    bpy.ops.object.select_all(action='DESELECT')
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj


def body_mesh(k, J):
    """Trunk, arms and legs: a skin modifier over the skeleton's sticks, smoothed once."""
    s = k["height"] / 1.8
    g = k["girth"]
    names = ["pelvis", "waist", "chest", "neck"]
    radius = {"pelvis": (0.15, 0.11), "waist": (0.13, 0.1), "chest": (0.17, 0.11), "neck": (0.055, 0.055)}
    for side in ("L", "R"):
        names += [n + "." + side for n in ("shoulder", "elbow", "wrist", "hip", "knee", "ankle")]
        radius.update({"shoulder." + side: (0.07, 0.065), "elbow." + side: (0.05, 0.05), "wrist." + side: (0.038, 0.035),
                       "hip." + side: (0.09, 0.09), "knee." + side: (0.062, 0.062), "ankle." + side: (0.045, 0.045)})
    if k.get("skirt"):
        radius["pelvis"] = (0.17, 0.13)
    index = {n: i for i, n in enumerate(names)}
    edges = [("pelvis", "waist"), ("waist", "chest"), ("chest", "neck")]
    for side in ("L", "R"):
        edges += [("chest", "shoulder." + side), ("shoulder." + side, "elbow." + side), ("elbow." + side, "wrist." + side),
                  ("pelvis", "hip." + side), ("hip." + side, "knee." + side), ("knee." + side, "ankle." + side)]
    me = bpy.data.meshes.new(k["name"] + "Body")
    me.from_pydata([J[n] for n in names], [(index[a], index[b]) for a, b in edges], [])
    obj = link(bpy.data.objects.new(k["name"] + "Body", me))
    skin = obj.modifiers.new("Skin", 'SKIN')
    skin.use_smooth_shade = True
    skin.branch_smoothing = 0.5
    for n, v in zip(names, me.skin_vertices[0].data):
        rx, ry = radius[n]
        limb = "." in n
        v.radius = (rx * s * (g if not limb else g ** 0.7), ry * s * (g if not limb else g ** 0.7))
    me.skin_vertices[0].data[index["pelvis"]].use_root = True
    sub = obj.modifiers.new("Smooth", 'SUBSURF')
    sub.levels = 1
    sub.render_levels = 1
    activate(obj)
    bpy.ops.object.modifier_apply(modifier="Skin")
    bpy.ops.object.modifier_apply(modifier="Smooth")
    return obj


def piece(kind, loc, scale, bone, color, segments=(12, 8), rot=(0, 0, 0), mesh='sphere', name="Piece"):
    """A rigid piece (a head, a hand, a shoe) riding `bone`."""
    if mesh == 'sphere':
        bpy.ops.mesh.primitive_uv_sphere_add(segments=segments[0], ring_count=segments[1], location=loc)
    elif mesh == 'ico':
        bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=segments[0], location=loc)
    elif mesh == 'cube':
        bpy.ops.mesh.primitive_cube_add(size=1, location=loc)
    elif mesh == 'cylinder':
        bpy.ops.mesh.primitive_cylinder_add(vertices=segments[0], location=loc, radius=0.5, depth=1)
    elif mesh == 'cone':
        bpy.ops.mesh.primitive_cone_add(vertices=segments[0], location=loc, radius1=0.5, radius2=0.3, depth=1)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = scale
    obj.rotation_euler = art.radians(rot)
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    bpy.ops.object.shade_smooth()
    if mesh == 'cylinder':  # flat ends, so that the rim stays sharp
        for poly in obj.data.polygons:
            poly.use_smooth = len(poly.vertices) == 4
    art.set_color(obj, color)
    group = obj.vertex_groups.new(name=bone)
    group.add(list(range(len(obj.data.vertices))), 1.0, 'REPLACE')
    kind["pieces"].append(obj)
    return obj


def roughen(obj, amount, seed):
    """Stone: every vertex pushed in or out a little along its normal, the same way each run."""
    rnd = random.Random(seed)
    for v in obj.data.vertices:
        v.co += v.normal * rnd.uniform(-amount, amount)


def face(k, J):
    s = k["height"] / 1.8
    head = (J["head"] + J["crown"]) / 2
    hs = 0.125 * s * (1.15 if k.get("stone") else 1.0)
    skin = k["skin"]
    piece(k, head, (hs, hs * 1.02, hs * 1.12), "Head", skin, (16, 10), name="Head")
    front = head + Vector((0, -hs * 0.95, 0))
    eye_y = hs * 0.12
    for x in (-1, 1):
        ex = x * hs * 0.38
        piece(k, front + Vector((ex, 0.0, eye_y)), (hs * 0.26, hs * 0.13, hs * 0.3), "Head", (0.97, 0.97, 0.95, 1), (10, 6), name="Eye")
        piece(k, front + Vector((ex * 0.96, -hs * 0.1, eye_y - hs * 0.03)), (hs * 0.15, hs * 0.06, hs * 0.19), "Head", (0.08, 0.06, 0.06, 1), (8, 5), name="Pupil")
        brow = (0.1, 0.08, 0.06, 1) if not k.get("stone") else (0.3, 0.29, 0.27, 1)
        piece(k, front + Vector((ex, -hs * 0.04, eye_y + hs * 0.3)), (hs * 0.34, hs * 0.09, hs * 0.08), "Head", brow, mesh='cube',
              rot=(0, x * -8, 0), name="Brow")
    nose = skin if not k.get("stone") else (0.5, 0.48, 0.45, 1)
    piece(k, front + Vector((0, -hs * 0.1, -hs * 0.12)), (hs * 0.17, hs * 0.2, hs * 0.22), "Head", tuple(c * 0.95 for c in nose[:3]) + (1,), (8, 6), name="Nose")
    piece(k, front + Vector((0, -hs * 0.0, -hs * 0.45)), (hs * 0.4, hs * 0.08, hs * 0.07), "Head", (0.55, 0.2, 0.2, 1), mesh='cube', name="Mouth")
    for x in (-1, 1):
        piece(k, head + Vector((x * hs * 0.98, hs * 0.05, 0)), (hs * 0.12, hs * 0.2, hs * 0.3), "Head", skin, (8, 6), name="Ear")
    if k.get("mask"):
        mask_color = (1, 1, 1, 1) if k.get("suit") else (0.1, 0.1, 0.12, 1)
        m = piece(k, head + Vector((0, -hs * 0.55, eye_y + hs * 0.02)), (hs * 0.99, hs * 0.5, hs * 0.3), "Head", mask_color, (16, 6), name="Mask")
        if k.get("suit"):
            k["suit_parts"].append(m)
    hair = k.get("hair")
    if hair:
        if k.get("cap"):
            piece(k, head + Vector((0, hs * 0.05, hs * 0.45)), (hs * 1.06, hs * 1.08, hs * 0.62), "Head", (0.15, 0.15, 0.18, 1), (16, 8), name="Cap")
            piece(k, head + Vector((0, -hs * 0.95, hs * 0.5)), (hs * 0.75, hs * 0.45, hs * 0.06), "Head", (0.15, 0.15, 0.18, 1), (12, 6), name="Peak")
        else:
            piece(k, head + Vector((0, hs * 0.14, hs * 0.28)), (hs * 1.06, hs * 1.03, hs * 0.95), "Head", hair, (16, 8), name="Hair")
        if k.get("long_hair"):
            piece(k, head + Vector((0, hs * 0.75, -hs * 0.6)), (hs * 0.85, hs * 0.4, hs * 1.1), "Neck", hair, (12, 8), name="LongHair")
        if k.get("beard"):
            piece(k, front + Vector((0, hs * 0.2, -hs * 0.68)), (hs * 0.55, hs * 0.3, hs * 0.28), "Head", hair, (12, 6), name="Beard")


def limbs(k, J):
    s = k["height"] / 1.8
    g = k["girth"] ** 0.7
    for side in ("L", "R"):
        x = 1 if side == "L" else -1
        wrist, tip = J["wrist." + side], J["hand." + side]
        mid = wrist * 0.55 + tip * 0.45
        glove = (1, 1, 1, 1) if k.get("suit") else k["skin"]
        h = piece(k, mid, (0.032 * s * g, 0.045 * s * g, 0.062 * s * g), "Hand." + side, glove, (10, 8), name="Hand")
        t = piece(k, wrist * 0.5 + tip * 0.5 + Vector((-x * 0.02, -0.045, 0)) * s, (0.015 * s * g, 0.015 * s * g, 0.032 * s * g),
                  "Hand." + side, glove, (8, 6), rot=(0, x * 20, 0), name="Thumb")
        if k.get("suit"):
            k["trim_parts"] += [h, t]
        ankle, toe = J["ankle." + side], J["toe." + side]
        shoe = piece(k, (ankle + toe) / 2 + Vector((0, 0, -0.01)) * s, (0.055 * s * g, 0.13 * s * g, 0.05 * s * g), "Foot." + side,
                     k["shoes"], (12, 8), name="Shoe")
        if k.get("suit"):
            boot = piece(k, ankle + Vector((0, 0, 0.08)) * s, (0.1 * s * g, 0.1 * s * g, 0.2 * s * g), "Shin." + side, (1, 1, 1, 1),
                         (10, 6), mesh='cylinder', name="Boot")
            k["trim_parts"] += [shoe, boot]
        if k.get("stone"):
            rock = piece(k, J["shoulder." + side] + Vector((x * 0.03, 0, 0.05)) * s, (0.14 * s, 0.14 * s, 0.12 * s), "UpperArm." + side,
                         (0.42, 0.4, 0.38, 1), (1, 0), mesh='ico', name="Boulder")
            roughen(rock, 0.02, 7 + x)


def extras(k, J):
    s = k["height"] / 1.8
    g = k["girth"]
    if k.get("suit"):
        belt = piece(k, J["pelvis"] + Vector((0, 0, 0.07)) * s, (0.32 * s * g, 0.24 * s * g, 0.06 * s), "Hips", (1, 1, 1, 1), (16, 4),
                     mesh='cylinder', name="Belt")
        k["trim_parts"].append(belt)
        chest = J["chest"] + Vector((0, -0.125 * s * g, 0.02 * s))
        disc = piece(k, chest, (0.17 * s, 0.17 * s, 0.02 * s), "Chest", (1, 1, 1, 1), (20, 1), mesh='cylinder', rot=(90, 0, 0), name="Emblem")
        k["emblem"] = (disc, chest, 0.085 * s)
    if k.get("cape"):
        top, bottom = J["chest"].z + 0.12 * s, 0.45 * s
        bpy.ops.mesh.primitive_grid_add(x_subdivisions=6, y_subdivisions=8, size=1, location=(0, 0.13 * s * g, (top + bottom) / 2))
        cape = bpy.context.active_object
        cape.name = "Cape"
        cape.scale = (0.5 * s * g, top - bottom, 1)
        cape.rotation_euler = art.radians((90, 0, 0))
        bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
        for v in cape.data.vertices:  # flares out and back towards the hem, wraps round the shoulders
            t = (top - v.co.z) / (top - bottom)
            v.co.x *= 0.8 + 0.5 * t
            v.co.y += 0.03 * t + 0.06 * (abs(v.co.x) / (0.3 * s)) ** 2 * (1 - t)
        solid = cape.modifiers.new("Thick", 'SOLIDIFY')
        solid.thickness = 0.015
        activate(cape)
        bpy.ops.object.modifier_apply(modifier="Thick")
        bpy.ops.object.shade_smooth()
        art.set_color(cape, k["cape"])
        chest_g, cape_g = cape.vertex_groups.new(name="Chest"), cape.vertex_groups.new(name="Cape")
        for v in cape.data.vertices:
            t = min(1.0, max(0.0, (top - v.co.z) / (top - bottom)))
            chest_g.add([v.index], 1.0 - t, 'REPLACE')
            cape_g.add([v.index], t, 'REPLACE')
        k["pieces"].append(cape)
        k["cape_span"] = (top, bottom)


def paint_body(k, body, J):
    """The body's colours by place: legs below the hips, the top above, skin past the sleeves. The mesh
    is cut where two colours meet, so that each vertex has one."""
    s = k["height"] / 1.8
    hips_z = J["pelvis"].z + 0.02 * s
    sleeve = J["elbow.L"].z + 0.02 if k["name"] in ("Thug", "Bystander", "Woman") else -1
    skirt_hem = J["knee.L"].z + 0.1 * s

    def color_at(c):
        if k.get("skirt"):
            color = k["top"] if c.z > skirt_hem else k["skin"]
        elif c.z < hips_z and abs(c.x) < 0.3 * s * k["girth"]:
            color = k["legs"]
        else:
            color = k["top"]
        if abs(c.x) > 0.2 * s and sleeve > c.z > J["wrist.L"].z - 0.05:
            color = k["skin"]
        if c.z > J["neck"].z - 0.02 * s:
            color = k["skin"]
        return tuple(color)

    bm = bmesh.new()
    bm.from_mesh(body.data)
    face_color = {f.index: color_at(f.calc_center_median()) for f in bm.faces}
    seams = [e for e in bm.edges if len(e.link_faces) == 2 and face_color[e.link_faces[0].index] != face_color[e.link_faces[1].index]]
    bm.faces.ensure_lookup_table()
    colors = [face_color[f.index] for f in bm.faces]
    bmesh.ops.split_edges(bm, edges=seams)
    bm.to_mesh(body.data)
    bm.free()
    art.set_color(body, k["top"])
    attr = body.data.color_attributes["Col"]
    for poly in body.data.polygons:
        for v in poly.vertices:
            attr.data[v].color = colors[poly.index]


def stone_body(k, body):
    roughen(body, 0.018 * k["height"], 11)
    rnd = random.Random(5)
    attr = body.data.color_attributes["Col"]
    for d in attr.data:  # darker and lighter stones here and there
        shade = 0.8 + 0.35 * rnd.random()
        r, g, b, a = d.color
        d.color = (min(1.0, r * shade), min(1.0, g * shade), min(1.0, b * shade), a)
    for poly in body.data.polygons:
        poly.use_smooth = False


def rig(k, J):
    arm = bpy.data.armatures.new(k["name"] + "Rig")
    obj = link(bpy.data.objects.new(k["name"], arm))
    activate(obj)
    bpy.ops.object.mode_set(mode='EDIT')
    made = {}
    for name, head, tail, parent in BONES:
        b = arm.edit_bones.new(name)
        b.head, b.tail = J[head], J[tail]
        b.roll = 0
        if parent:
            b.parent = made[parent]
        made[name] = b
    if "cape_span" in k:
        top, bottom = k["cape_span"]
        b = arm.edit_bones.new("Cape")
        b.head = Vector((0, 0.14, top))
        b.tail = Vector((0, 0.17, bottom))
        b.parent = made["Chest"]
    bpy.ops.object.mode_set(mode='OBJECT')
    return obj


def build(name):
    k = dict(KINDS[name])
    k["name"] = name
    k["pieces"], k["suit_parts"], k["trim_parts"] = [], [], []
    J = joints(k)
    body = body_mesh(k, J)
    paint_body(k, body, J)
    if k.get("stone"):
        stone_body(k, body)
    face(k, J)
    limbs(k, J)
    extras(k, J)
    armature = rig(k, J)
    activate(body)
    armature.select_set(True)
    bpy.context.view_layer.objects.active = armature
    bpy.ops.object.parent_set(type='ARMATURE_AUTO')
    if k.get("suit"):
        # Which material and which part of the look picture each piece wears.
        suit = art.make_material("Suit")
        skin = art.make_material("Body")
        for o in [body] + k["pieces"]:
            o.data.materials.clear()
            o.data.materials.append(suit)
            o.data.materials.append(skin)
            # One layer of texture coordinates: the primitives' own (a sphere's unwrapping) are replaced.
            while o.data.uv_layers:
                o.data.uv_layers.remove(o.data.uv_layers[0])
            uv = o.data.uv_layers.new(name="UVMap")
            attr = o.data.color_attributes["Col"]
            for poly in o.data.polygons:
                white = all(attr.data[v].color[0] > 0.999 and attr.data[v].color[2] > 0.999 for v in poly.vertices)
                poly.material_index = 0 if white else 1
                where = TRIM_UV if o in k["trim_parts"] else SUIT_UV
                for li in poly.loop_indices:
                    uv.data[li].uv = where
            if o is k["emblem"][0]:
                _, centre, r = k["emblem"]
                for poly in o.data.polygons:
                    for li in poly.loop_indices:
                        co = o.data.vertices[o.data.loops[li].vertex_index].co
                        # u runs along the model's +X (the viewer's right, seen from the front), v up:
                        # the picture reads upright on the chest.
                        uv.data[li].uv = (EMBLEM_UV[0] + co.x / r * EMBLEM_R,  # about the disc's own middle
                                          EMBLEM_UV[1] + co.z / r * EMBLEM_R)
    else:
        mat = art.make_material("Body")
        for o in [body] + k["pieces"]:
            o.data.materials.clear()
            o.data.materials.append(mat)
            while o.data.uv_layers:  # nothing here is textured
                o.data.uv_layers.remove(o.data.uv_layers[0])
    activate(body)
    for p in k["pieces"]:
        p.select_set(True)
    bpy.ops.object.join()
    body.name = name + "Body"
    body.data.name = name + "Body"
    clips(armature, k)
    return armature, body


# Clips. A pose is {bone: (x, y, z)}: degrees about the armature's axes (X the model's left, -Y its front, Z
# up), turning the bone about its head relative to its parent; "Hips@" moves the root (metres).
# For a limb hanging down, x < 0 swings it forward; for the spine, x > 0 leans forward; z > 0 turns to the
# model's left; y < 0 lifts a left arm out sideways (y > 0 a right one).

def side(pose_l, mirror=False):
    """A left-side pose mirrored onto the right."""
    out = {}
    for bone, v in pose_l.items():
        if bone.endswith(".L"):
            out[bone[:-2] + ".R"] = (v[0], -v[1], -v[2])
        elif bone.endswith(".R"):
            out[bone[:-2] + ".L"] = (v[0], -v[1], -v[2])
        elif bone == "Hips@":
            out[bone] = (-v[0], v[1], v[2])
        else:
            out[bone] = (v[0], -v[1], -v[2])
    return out


def merge(*poses):
    out = {}
    for p in poses:
        for b, v in p.items():
            out[b] = tuple(a + c for a, c in zip(out.get(b, (0, 0, 0)), v))
    return out


REST_ARMS = {"UpperArm.L": (0, 14, 0), "UpperArm.R": (0, -14, 0), "ForeArm.L": (-8, 0, 0), "ForeArm.R": (-8, 0, 0)}
GUARD = {"UpperArm.L": (-35, 8, 10), "UpperArm.R": (-35, -8, -10), "ForeArm.L": (-100, 0, -10), "ForeArm.R": (-100, 0, 10),
         "Spine": (6, 0, 0)}


def gait(t, stride, knee, arm, lean, bob, elbow=-30, arms_back=None):
    """A walking or running pose at phase t (0..1 of a stride of both legs)."""
    a = math.sin(2 * math.pi * t)
    bl = max(0.0, math.sin(2 * math.pi * t + math.pi * 0.5))  # knee folds as the leg swings through
    br = max(0.0, math.sin(2 * math.pi * t + math.pi * 1.5))
    p = {
        "Thigh.L": (-stride * a, 0, 0), "Thigh.R": (stride * a, 0, 0),
        "Shin.L": (knee * bl, 0, 0), "Shin.R": (knee * br, 0, 0),
        "Foot.L": (-knee * 0.2 * bl, 0, 0), "Foot.R": (-knee * 0.2 * br, 0, 0),
        "Spine": (lean, 0, 4 * a), "Chest": (lean * 0.3, 0, -8 * a), "Neck": (-lean * 0.6, 0, 0),
        "Hips@": (0, 0, bob * abs(math.cos(2 * math.pi * t)) - bob * 0.5),
    }
    if arms_back is None:
        p.update({"UpperArm.L": (arm * a, 10, 0), "UpperArm.R": (-arm * a, -10, 0), "ForeArm.L": (elbow, 0, 0), "ForeArm.R": (elbow, 0, 0)})
    else:
        p.update({"UpperArm.L": (arms_back, 18, 0), "UpperArm.R": (arms_back, -18, 0), "ForeArm.L": (-10, 0, 0), "ForeArm.R": (-10, 0, 0)})
    return p


def pose_keys(k):
    """Every clip: name -> (seconds long, loops, [(seconds, pose)])."""
    c = {}
    c["Idle"] = (2.0, True, [(t / 8 * 2.0, merge(REST_ARMS, {"Chest": (-2 * math.sin(t / 8 * 2 * math.pi), 0, 0),
                                                               "UpperArm.L": (0, 2 * math.sin(t / 8 * 2 * math.pi), 0),
                                                               "UpperArm.R": (0, -2 * math.sin(t / 8 * 2 * math.pi), 0),
                                                               "Hips@": (0, 0, -0.008 * (1 - math.cos(t / 8 * 2 * math.pi)))}))
                             for t in range(9)])
    for name, length, args in (("Walk", 1.0, (28, 45, 24, 3, 0.03)), ("Run", 0.66, (45, 85, 45, 12, 0.06)),
                               ("Sprint", 0.5, (60, 100, 0, 24, 0.07))):
        keys = []
        for i in range(9):
            t = i / 8
            extra = {"arms_back": 40} if name == "Sprint" else {"elbow": -30 if name == "Walk" else -85}
            keys.append((t * length, gait(t, *args, **extra)))
        c[name] = (length, True, keys)
    rest = merge(REST_ARMS)
    jab_r = {"UpperArm.R": (-88, 0, -8), "ForeArm.R": (-5, 0, 0), "Spine": (4, 0, 22), "Chest": (0, 0, 14),
             "UpperArm.L": (-30, -4, 14), "ForeArm.L": (-110, 0, -8), "Thigh.L": (-12, 0, 0), "Shin.L": (14, 0, 0)}
    c["Punching1"] = (0.5, False, [(0, rest), (0.06, GUARD), (0.16, jab_r), (0.26, jab_r), (0.42, GUARD), (0.5, rest)])
    jab_l = side(jab_r)
    c["Punching2"] = (0.5, False, [(0, rest), (0.06, GUARD), (0.16, jab_l), (0.26, jab_l), (0.42, GUARD), (0.5, rest)])
    chamber = {"Thigh.R": (-70, 0, 0), "Shin.R": (95, 0, 0), "Spine": (-8, 0, 0), "UpperArm.L": (-20, -30, 0),
               "UpperArm.R": (-10, 30, 0), "ForeArm.L": (-60, 0, 0), "ForeArm.R": (-60, 0, 0)}
    kick = {"Thigh.R": (-95, 0, 0), "Shin.R": (5, 0, 0), "Foot.R": (20, 0, 0), "Spine": (-18, 0, 0), "Chest": (-6, 0, 0),
            "UpperArm.L": (-30, -45, 0), "UpperArm.R": (0, 45, 0), "ForeArm.L": (-40, 0, 0), "ForeArm.R": (-40, 0, 0),
            "Shin.L": (10, 0, 0), "Thigh.L": (-6, 0, 0)}
    c["Kicking"] = (0.7, False, [(0, rest), (0.12, chamber), (0.24, kick), (0.36, kick), (0.5, chamber), (0.7, rest)])
    charge = {"UpperArm.L": (25, 10, -35), "UpperArm.R": (30, -10, -20), "ForeArm.L": (-95, 0, -20), "ForeArm.R": (-90, 0, 10),
              "Spine": (-4, 0, -28), "Chest": (0, 0, -16), "Thigh.R": (10, 0, 0), "Thigh.L": (-16, 0, 0), "Shin.L": (16, 0, 0)}
    thrust = {"UpperArm.L": (-88, 0, -12), "UpperArm.R": (-88, 0, 12), "ForeArm.L": (-4, 0, 0), "ForeArm.R": (-4, 0, 0),
              "Hand.L": (30, 0, 0), "Hand.R": (30, 0, 0), "Spine": (12, 0, 6), "Chest": (4, 0, 0), "Thigh.L": (-24, 0, 0),
              "Shin.L": (20, 0, 0), "Thigh.R": (14, 0, 0)}
    c["Fireball"] = (1.1, False, [(0, rest), (0.3, charge), (0.72, charge), (0.85, thrust), (1.0, thrust), (1.1, rest)])
    raise_up = {"UpperArm.L": (-20, -150, 0), "UpperArm.R": (-20, 150, 0), "ForeArm.L": (-20, 0, 0), "ForeArm.R": (-20, 0, 0),
                "Spine": (-10, 0, 0), "Neck": (-15, 0, 0)}
    c["Storm"] = (1.2, False, [(0, rest)] + [(0.2 + i * 0.2, merge(raise_up, {"Spine": (0, 0, 25 * (1 if i % 2 else -1))}))
                                              for i in range(4)] + [(1.2, rest)])
    jolt = {"Chest": (-18, 0, 0), "Neck": (-22, 0, 0), "Spine": (-8, 0, 0), "UpperArm.L": (-20, -25, 0), "UpperArm.R": (-20, 25, 0),
            "ForeArm.L": (-40, 0, 0), "ForeArm.R": (-40, 0, 0), "Hips@": (0, 0.05, 0)}
    c["PunchReaction"] = (0.5, False, [(0, rest), (0.08, jolt), (0.25, merge(jolt, {"Neck": (10, 0, 0)})), (0.5, rest)])
    fold = {"Spine": (28, 0, 0), "Chest": (14, 0, 0), "Neck": (-10, 0, 0), "UpperArm.L": (-50, 0, 20), "UpperArm.R": (-50, 0, -20),
            "ForeArm.L": (-70, 0, 0), "ForeArm.R": (-70, 0, 0), "Thigh.L": (-20, 0, 0), "Thigh.R": (-20, 0, 0),
            "Shin.L": (30, 0, 0), "Shin.R": (30, 0, 0), "Hips@": (0, 0.12, -0.08)}
    c["KickReaction"] = (0.6, False, [(0, rest), (0.1, fold), (0.35, fold), (0.6, rest)])
    blown = {"Spine": (-30, 0, 10), "Chest": (-12, 0, 0), "Neck": (-20, 0, 0), "UpperArm.L": (-60, -60, 0), "UpperArm.R": (-70, 50, 0),
             "ForeArm.L": (-30, 0, 0), "ForeArm.R": (-30, 0, 0), "Thigh.R": (20, 0, 0), "Thigh.L": (-25, 0, 0), "Shin.L": (25, 0, 0),
             "Hips@": (0, 0.3, -0.05)}
    c["FireballReaction"] = (0.8, False, [(0, rest), (0.12, blown), (0.45, merge(blown, {"Hips@": (0, 0.15, 0)})), (0.8, rest)])
    h = k["height"] / 1.8
    buckle = {"Thigh.L": (-40, 0, 0), "Thigh.R": (-30, 0, 0), "Shin.L": (70, 0, 0), "Shin.R": (60, 0, 0), "Spine": (20, 0, 8),
              "Neck": (15, 0, 0), "UpperArm.L": (-20, -20, 0), "UpperArm.R": (-10, 20, 0), "Hips@": (0, 0.05, -0.3 * h)}
    down = {"Hips": (-90, 0, 0), "Hips@": (0, 0.35 * h, -0.78 * h), "UpperArm.L": (0, -55, 0), "UpperArm.R": (0, 60, 0),
            "ForeArm.L": (-10, 0, 0), "ForeArm.R": (-15, 0, 0), "Thigh.L": (0, 0, 8), "Thigh.R": (0, 0, -6), "Neck": (-8, 0, 20)}
    mid = merge({"Hips": (-45, 0, 0), "Hips@": (0, 0.25 * h, -0.55 * h)}, {b: v for b, v in buckle.items() if b != "Hips@"})
    c["Death"] = (1.2, False, [(0, rest), (0.3, buckle), (0.65, mid), (0.95, merge(down, {"Neck": (-20, 0, 20)})), (1.2, down)])
    c["Attacking"] = (0.8, False, [(0, rest), (0.25, merge(GUARD, {"UpperArm.R": (-40, 40, -30), "Spine": (0, 0, -25)})),
                                    (0.42, merge(jab_r, {"UpperArm.R": (-85, 20, 10), "Spine": (8, 0, 30)})), (0.55, jab_r),
                                    (0.8, rest)])
    clap_open = {"UpperArm.L": (-60, 0, -25), "UpperArm.R": (-60, 0, 25), "ForeArm.L": (-40, 0, -20), "ForeArm.R": (-40, 0, 20)}
    clap_shut = {"UpperArm.L": (-60, 0, -40), "UpperArm.R": (-60, 0, 40), "ForeArm.L": (-40, 0, -35), "ForeArm.R": (-40, 0, 35)}
    c["Clap"] = (0.5, True, [(0, clap_open), (0.12, clap_shut), (0.25, clap_open), (0.37, clap_shut), (0.5, clap_open)])
    seated = {"Thigh.L": (-85, 0, 4), "Thigh.R": (-85, 0, -4), "Shin.L": (80, 0, 0), "Shin.R": (80, 0, 0), "Spine": (-6, 0, 0),
              "UpperArm.L": (-45, 0, -8), "UpperArm.R": (-45, 0, 8), "ForeArm.L": (-40, 0, -10), "ForeArm.R": (-40, 0, 10),
              "Hips@": (0, 0, -0.42 * h)}
    c["Drive"] = (1.0, True, [(0, seated), (1.0, seated)])
    lying = {"Hips": (-90, 0, 0), "Hips@": (0, 0.35 * h, -0.78 * h), "Thigh.L": (-40, 0, 0), "Shin.L": (75, 0, 0),
             "UpperArm.L": (-40, 0, -40), "ForeArm.L": (-60, 0, 0), "UpperArm.R": (0, 50, 0), "Neck": (-8, 0, 25)}
    c["Lying"] = (2.0, True, [(0, lying), (1.0, merge(lying, {"Chest": (-3, 0, 0)})), (2.0, lying)])
    carried = {"Thigh.L": (-75, -30, 0), "Thigh.R": (-75, 30, 0), "Shin.L": (85, 0, 0), "Shin.R": (85, 0, 0), "Spine": (18, 0, 0),
               "UpperArm.L": (-80, 0, -30), "UpperArm.R": (-80, 0, 30), "ForeArm.L": (-70, 0, -30), "ForeArm.R": (-70, 0, 30),
               "Neck": (-10, 0, 10)}
    c["Carried"] = (1.0, True, [(0, carried), (0.5, merge(carried, {"Neck": (0, 0, -10)})), (1.0, carried)])
    return c


def clips(armature, k):
    armature.animation_data_create()
    rest = {b.name: b.matrix_local.to_quaternion() for b in armature.data.bones}
    rest_full = {b.name: b.matrix_local.to_3x3() for b in armature.data.bones}
    for b in armature.pose.bones:
        b.rotation_mode = 'QUATERNION'
    for name, (length, loops, keys) in pose_keys(k).items():
        action = bpy.data.actions.new(name)
        armature.animation_data.action = action
        cape_keys = []
        for t, pose in keys:
            frame = 1 + round(t * FPS)
            for b in armature.pose.bones:
                v = pose.get(b.name, (0, 0, 0))
                if b.name == "Cape":  # the cape streams back the faster the body goes
                    # (lying on its back, the cape is pressed flat under it rather than through the street)
                    v = ({"Walk": 15, "Run": 40, "Sprint": 70, "Death": -6, "Lying": -6}.get(name, 5), 0, 0)
                q_world = Euler(tuple(math.radians(a) for a in v), 'XYZ').to_quaternion()
                r = rest[b.name]
                b.rotation_quaternion = r.inverted() @ q_world @ r
                b.keyframe_insert("rotation_quaternion", frame=frame)
                if b.name == "Hips":
                    d = Vector(pose.get("Hips@", (0, 0, 0)))
                    b.location = rest_full[b.name].inverted() @ d
                    b.keyframe_insert("location", frame=frame)
        track = armature.animation_data.nla_tracks.new()
        track.name = name
        strip = track.strips.new(name, 1, action)
        strip.name = name
        armature.animation_data.action = None
    for b in armature.pose.bones:
        b.rotation_quaternion = Quaternion()
        b.location = Vector()


def main():
    out = art.out_dir()
    os.makedirs(out, exist_ok=True)
    only = os.environ.get("STREAK_ART_ONLY")
    for name in KINDS:
        if only and name != only:
            continue
        art.clean_scene(FPS)
        armature, body = build(name)
        art.export(os.path.join(out, name + ".glb"), [armature, body])


main()
