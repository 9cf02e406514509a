"""What every art script shares: a clean scene, colours, and the export every model goes out with.

Blender's axes: Z up, a model faces -Y (glTF's +Z once exported), its left hand on +X.
"""
import json
import math
import struct
import sys

import bmesh
import bpy


def out_dir():
    """The folder the models go to: the argument after `--`, else data/models."""
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return args[0] if args else "data/models"


def clean_scene(fps=30):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = fps
    return scene


def set_color(obj, rgba):
    """Paints every vertex of `obj` one colour (a point colour attribute, which the exporter writes as
    COLOR_0 as it is: the game draws colours as given). An alpha of 0 marks a part the scene's Model
    colour tints (clothes, paint). Blender 3.4's exporter mixes up corner colours, hence points."""
    mesh = obj.data
    attr = mesh.color_attributes.get("Col") or mesh.color_attributes.new("Col", 'FLOAT_COLOR', 'POINT')
    for d in attr.data:
        d.color = rgba
    mesh.color_attributes.active_color = attr


def make_material(name, color=(1, 1, 1, 1)):
    """A material whose colour is the vertices' colours times `color`."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = color
    bsdf.inputs["Roughness"].default_value = 0.8
    vc = nodes.new("ShaderNodeVertexColor")
    vc.layer_name = "Col"
    mix = nodes.new("ShaderNodeMixRGB")
    mix.blend_type = 'MULTIPLY'
    mix.inputs["Fac"].default_value = 1.0
    mix.inputs["Color2"].default_value = color
    mat.node_tree.links.new(vc.outputs["Color"], mix.inputs["Color1"])
    mat.node_tree.links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def export(path, objects):
    """Writes the selected `objects` (and what they carry) as one binary glTF file, the same bytes every
    run: the meshes are cut into triangles first (one fixed diagonal a quad), and the written triangles
    are put in order and the normals worked out again from them, because Blender's threaded steps hand
    out triangles in a different order each run and its normals differ in their last bit."""
    for o in objects:
        if o.type == 'MESH':
            bm = bmesh.new()
            bm.from_mesh(o.data)
            bmesh.ops.triangulate(bm, faces=bm.faces[:], quad_method='FIXED', ngon_method='EAR_CLIP')
            bm.to_mesh(o.data)
            bm.free()
    bpy.ops.object.select_all(action='DESELECT')
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.export_scene.gltf(
        filepath=path, export_format='GLB', use_selection=True, export_apply=False,
        export_texcoords=True, export_normals=True, export_colors=True, export_tangents=False,
        export_materials='EXPORT', export_cameras=False, export_lights=False, export_extras=False,
        export_yup=True, export_animations=True, export_frame_range=False, export_frame_step=2,
        export_force_sampling=True, export_nla_strips=True, export_def_bones=True,
        export_optimize_animation_size=True, export_skins=True, export_all_influences=False,
        export_morph=False)
    settle(path)


def settle(path):
    """Triangles in order of their corners (each turned to start at its lowest, keeping its winding) and
    each vertex's normal the area-weighted mean of its triangles' (a vertex the exporter split off, at a
    crease or a colour's edge, keeps to its own side)."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    json_length = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + json_length])
    binary = 20 + json_length + 8
    views, accessors = doc["bufferViews"], doc["accessors"]

    def where(index):
        a = accessors[index]
        v = views[a["bufferView"]]
        return binary + v.get("byteOffset", 0) + a.get("byteOffset", 0), a["count"]

    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            attrs = prim["attributes"]
            if "NORMAL" not in attrs or "indices" not in prim:
                continue
            pos_at, count = where(attrs["POSITION"])
            nrm_at, _ = where(attrs["NORMAL"])
            idx_at, n_idx = where(prim["indices"])
            fmt = {5121: "B", 5123: "H", 5125: "I"}[accessors[prim["indices"]]["componentType"]]
            idx = struct.unpack_from("<%d%s" % (n_idx, fmt), data, idx_at)
            tris = []
            for t in range(0, n_idx, 3):
                a, b, c = idx[t:t + 3]
                tris.append(min((a, b, c), (b, c, a), (c, a, b)))
            tris.sort()
            idx = [i for tri in tris for i in tri]
            struct.pack_into("<%d%s" % (n_idx, fmt), data, idx_at, *idx)
            pos = struct.unpack_from("<%df" % (count * 3), data, pos_at)
            acc = [[0.0, 0.0, 0.0] for _ in range(count)]
            for t in range(0, n_idx, 3):
                a, b, c = idx[t], idx[t + 1], idx[t + 2]
                ax, ay, az = pos[a * 3:a * 3 + 3]
                ux, uy, uz = pos[b * 3] - ax, pos[b * 3 + 1] - ay, pos[b * 3 + 2] - az
                vx, vy, vz = pos[c * 3] - ax, pos[c * 3 + 1] - ay, pos[c * 3 + 2] - az
                n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
                for k in (a, b, c):
                    s = acc[k]
                    s[0] += n[0]
                    s[1] += n[1]
                    s[2] += n[2]
            out = []
            for s in acc:
                length = math.sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2])
                out += [x / length for x in s] if length > 1e-12 else [0.0, 1.0, 0.0]
            struct.pack_into("<%df" % (count * 3), data, nrm_at, *out)
    with open(path, "wb") as f:
        f.write(data)


def radians(v):
    return tuple(math.radians(a) for a in v)
