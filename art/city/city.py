# The city's static models: street props, parked and playable cars, the building kit's shop fronts and roof
# pieces, the objective markers and the skyline past the world's edge. Run headless:
#   blender -b --factory-startup --python art/city/city.py -- OUT_DIR
# Each model is written as OUT_DIR/<name>.glb (glTF 2.0, binary), low-poly and faceted, coloured by flat
# materials only (no textures), so the whole set stays a few hundred kilobytes. Conventions the game relies
# on: metres; the model stands on its origin; its front faces Blender's -Y (glTF's +Z, the game's forward);
# a material named "Paint" takes the colour the scene gives the Model; a material whose name begins with
# "Glow" shines in its own colour, unlit (lamps, car lights, shop windows, markers).
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

OUT = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "data/models"

# One palette for every model: shared colours keep the set consistent and the files small.
PALETTE = {
    "Paint": (1.0, 1.0, 1.0),
    "Metal": (0.2, 0.21, 0.24),
    "Steel": (0.55, 0.57, 0.6),
    "Chrome": (0.78, 0.8, 0.83),
    "Wood": (0.58, 0.38, 0.2),
    "HydrantRed": (0.82, 0.12, 0.08),
    "BinGreen": (0.16, 0.38, 0.24),
    "Bark": (0.36, 0.25, 0.16),
    "Leaf": (0.27, 0.56, 0.22),
    "LeafLight": (0.4, 0.66, 0.26),
    "Concrete": (0.64, 0.62, 0.58),
    "Stone": (0.78, 0.74, 0.66),
    "Tar": (0.28, 0.28, 0.3),
    "Glass": (0.16, 0.24, 0.33),
    "Tyre": (0.07, 0.07, 0.08),
    "Trim": (0.12, 0.12, 0.14),
    "White": (0.95, 0.95, 0.93),
    "Black": (0.06, 0.06, 0.07),
    "AwningRed": (0.8, 0.2, 0.18),
    "AwningBlue": (0.2, 0.42, 0.72),
    "AwningGreen": (0.2, 0.55, 0.36),
    "SignCream": (0.96, 0.9, 0.72),
    "ShopGlass": (0.32, 0.46, 0.56),
    "Water": (0.48, 0.36, 0.26),
}
GLOW = {
    "GlowLamp": (1.0, 0.9, 0.62),
    "GlowHead": (1.0, 0.97, 0.86),
    "GlowTail": (0.95, 0.08, 0.06),
    "GlowRed": (1.0, 0.15, 0.1),
    "GlowAmber": (1.0, 0.65, 0.1),
    "GlowGreen": (0.2, 1.0, 0.45),
    "GlowFinish": (0.25, 1.0, 0.5),
    "GlowRescue": (1.0, 0.4, 0.72),
    "GlowShop": (1.0, 0.88, 0.6),
}


def material(name):
    m = bpy.data.materials.get(name)
    if m:
        return m
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    rgb = PALETTE.get(name) or GLOW[name]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Roughness"].default_value = 0.8
    if name in GLOW:
        bsdf.inputs["Emission"].default_value = (*rgb, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return m


class Model:
    """One model under construction: a bmesh whose faces carry material slots."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.slots = []

    def _slot(self, mat):
        if mat not in self.slots:
            self.slots.append(mat)
        return self.slots.index(mat)

    def _take(self, geom, mat, matrix):
        verts = [g for g in geom if isinstance(g, bmesh.types.BMVert)]
        verts = [v for v in verts if v.is_valid]
        bmesh.ops.transform(self.bm, matrix=matrix, verts=verts)
        faces = {f for v in verts for f in v.link_faces}
        for f in faces:
            f.material_index = self._slot(mat)
        return verts

    def box(self, mat, size, at=(0, 0, 0), rot=None, taper=None, hide=""):
        """A box of `size` (x, y, z) centred on `at`; `taper` (x, y) shrinks its top face by those factors.
        `hide` leaves out the faces no one sees (against a wall, on the ground): any of "xXyYzZ", lower case
        for the face towards -, upper case for +."""
        r = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = r["verts"]
        if hide:
            axes = {"x": (0, -1), "X": (0, 1), "y": (1, -1), "Y": (1, 1), "z": (2, -1), "Z": (2, 1)}
            gone = []
            for f in {f for v in verts for f in v.link_faces}:
                n = f.normal
                for h in hide:
                    axis, sign = axes[h]
                    if n[axis] * sign > 0.9:
                        gone.append(f)
            bmesh.ops.delete(self.bm, geom=gone, context="FACES_ONLY")
        if taper:
            for v in verts:
                if v.co.z > 0:
                    v.co.x *= taper[0]
                    v.co.y *= taper[1]
        m = Matrix.Translation(at) @ (rot or Matrix()) @ Matrix.Diagonal((*size, 1))
        return self._take(verts, mat, m)

    def cyl(self, mat, radius, depth, at=(0, 0, 0), segments=8, top=None, rot=None):
        """A cylinder (a cone when `top` differs) along Z, centred on `at`."""
        r = bmesh.ops.create_cone(self.bm, cap_ends=True, segments=segments, radius1=radius,
                                  radius2=radius if top is None else top, depth=depth)
        m = Matrix.Translation(at) @ (rot or Matrix())
        return self._take(r["verts"], mat, m)

    def ball(self, mat, radius, at=(0, 0, 0), scale=(1, 1, 1), subdivisions=1):
        r = bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=radius)
        m = Matrix.Translation(at) @ Matrix.Diagonal((*scale, 1))
        return self._take(r["verts"], mat, m)

    def ring(self, mat, radius, width, height, at=(0, 0, 0), segments=24):
        """A flat band round Z: a torus with a rectangular section."""
        r0, r1 = radius - width / 2, radius + width / 2
        rings = []
        for z in (0.0, height):
            for rad in (r0, r1):
                rings.append([self.bm.verts.new((at[0] + rad * math.cos(2 * math.pi * i / segments),
                                                 at[1] + rad * math.sin(2 * math.pi * i / segments), at[2] + z))
                              for i in range(segments)])
        inner_lo, outer_lo, inner_hi, outer_hi = rings
        slot = self._slot(mat)
        for i in range(segments):
            j = (i + 1) % segments
            for quad in ((outer_lo[i], outer_lo[j], outer_hi[j], outer_hi[i]),
                         (inner_lo[j], inner_lo[i], inner_hi[i], inner_hi[j]),
                         (inner_hi[i], outer_hi[i], outer_hi[j], inner_hi[j]),
                         (inner_lo[j], outer_lo[j], outer_lo[i], inner_lo[i])):
                self.bm.faces.new(quad).material_index = slot

    def prism(self, mat, profile, width, x=0.0):
        """The side outline `profile` ((y, z) points, counter-clockwise seen from +X) pushed `width` along X."""
        slot = self._slot(mat)
        left = [self.bm.verts.new((x - width / 2, y, z)) for y, z in profile]
        right = [self.bm.verts.new((x + width / 2, y, z)) for y, z in profile]
        self.bm.faces.new(right).material_index = slot
        self.bm.faces.new(list(reversed(left))).material_index = slot
        n = len(profile)
        for i in range(n):
            j = (i + 1) % n
            self.bm.faces.new((left[i], left[j], right[j], right[i])).material_index = slot

    def write(self):
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        mesh = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for p in mesh.polygons:
            p.use_smooth = False
        for mat in self.slots:
            mesh.materials.append(material(mat))
        obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        bpy.ops.object.select_all(action="DESELECT")
        obj.select_set(True)
        bpy.context.view_layer.objects.active = obj
        bpy.ops.export_scene.gltf(filepath=os.path.join(OUT, self.name + ".glb"), export_format="GLB",
                                  use_selection=True, export_apply=True, export_texcoords=False,
                                  export_normals=True, export_colors=False, export_materials="EXPORT",
                                  export_yup=True, export_animations=False, export_skins=False,
                                  export_morph=False, export_extras=False, export_cameras=False,
                                  export_lights=False)
        bpy.data.objects.remove(obj)


def rot_x(deg):
    return Matrix.Rotation(math.radians(deg), 4, "X")


def rot_y(deg):
    return Matrix.Rotation(math.radians(deg), 4, "Y")


def rot_z(deg):
    return Matrix.Rotation(math.radians(deg), 4, "Z")


# Street props. Each stands at the kerb; its front (-Y) faces the road.

def street_lamp():
    m = Model("StreetLamp")
    m.cyl("Metal", 0.16, 0.5, (0, 0, 0.25), segments=6)
    m.cyl("Metal", 0.07, 5.6, (0, 0, 3.0), segments=6, top=0.05)
    m.box("Metal", (0.08, 1.3, 0.08), (0, -0.62, 5.7))
    m.box("Metal", (0.34, 0.62, 0.14), (0, -1.25, 5.66), taper=(0.6, 0.75))
    m.box("GlowLamp", (0.26, 0.5, 0.05), (0, -1.25, 5.57))
    m.write()


def bench():
    """A bench with its litter bin at one end."""
    m = Model("Bench")
    for x in (-0.75, 0.75):
        m.box("Metal", (0.08, 0.5, 0.42), (x, 0, 0.21))
        m.box("Metal", (0.08, 0.08, 0.5), (x, 0.22, 0.65), rot=rot_x(-12))
    for i, y in enumerate((-0.18, -0.04, 0.1)):
        m.box("Wood", (1.8, 0.12, 0.05), (0, y, 0.45))
    for z in (0.62, 0.78):
        m.box("Wood", (1.8, 0.05, 0.12), (0, 0.25 + (z - 0.62) * 0.2, z), rot=rot_x(-12))
    m.cyl("BinGreen", 0.26, 0.85, (1.35, 0.05, 0.45), segments=10, top=0.3)
    m.cyl("Metal", 0.32, 0.07, (1.35, 0.05, 0.9), segments=10)
    m.write()


def hydrant():
    m = Model("Hydrant")
    m.cyl("HydrantRed", 0.17, 0.08, (0, 0, 0.04), segments=8)
    m.cyl("HydrantRed", 0.12, 0.55, (0, 0, 0.35), segments=6)
    m.cyl("HydrantRed", 0.14, 0.06, (0, 0, 0.62), segments=8)
    m.cyl("HydrantRed", 0.1, 0.14, (0, 0, 0.72), segments=8, top=0.04)
    for a in (90, -90):
        m.cyl("Chrome", 0.05, 0.14, (0.14 if a > 0 else -0.14, 0, 0.45), segments=6, rot=rot_y(a))
    m.cyl("Chrome", 0.06, 0.12, (0, -0.15, 0.42), segments=6, rot=rot_x(90))
    m.write()


def tree():
    m = Model("Tree")
    m.box("Metal", (1.2, 1.2, 0.06), (0, 0, 0.03))
    m.cyl("Bark", 0.13, 2.6, (0, 0, 1.3), segments=6, top=0.09)
    m.cyl("Bark", 0.05, 1.0, (0.28, 0, 2.5), segments=5, rot=rot_y(35))
    m.ball("Leaf", 1.25, (0, 0, 3.6), (1.0, 1.0, 0.85))
    m.ball("LeafLight", 0.85, (0.55, -0.3, 3.05), (1.0, 1.0, 0.8))
    m.ball("Leaf", 0.8, (-0.6, 0.35, 3.2), (1.0, 1.0, 0.85))
    m.ball("LeafLight", 0.7, (0.1, 0.2, 4.35), (1.0, 1.0, 0.9))
    m.write()


def traffic_light():
    """A post at the corner with its arm reaching 3 m over the road (towards -Y)."""
    m = Model("TrafficLight")
    m.cyl("Metal", 0.18, 0.3, (0, 0, 0.15), segments=6)
    m.cyl("Metal", 0.09, 5.6, (0, 0, 2.9), segments=6)
    m.box("Metal", (0.1, 3.4, 0.1), (0, -1.7, 5.5))
    for y, z in ((-3.2, 5.0), (0.0, 3.0)):
        m.box("Trim", (0.4, 0.32, 1.15), (0, y - 0.1 if y else -0.2, z))
        for k, light in enumerate(("GlowRed", "GlowAmber", "GlowGreen")):
            m.box(light, (0.22, 0.04, 0.22), (0, (y - 0.1 if y else -0.2) - 0.17, z + 0.35 - 0.35 * k), hide="YzZxX")
    m.write()


# Cars: a side outline pushed across the car's width, a glasshouse, wheels and lights. About 2 m wide and
# 4.2 m long so that they fill the game's car volume (2 x 1.5 x 4 m).

def wheels(m, track, base, radius=0.36, width=0.26):
    for x in (-track / 2, track / 2):
        for y in (-base / 2, base / 2):
            m.cyl("Tyre", radius, width, (x, y, radius), segments=8, rot=rot_y(90))
            m.cyl("Chrome", radius * 0.55, width + 0.02, (x, y, radius), segments=5, rot=rot_y(90))


def lights(m, front_y, back_y, z, spread, tail_z=None):
    for s in (-1, 1):
        m.box("GlowHead", (0.34, 0.06, 0.13), (s * spread, front_y, z))
        m.box("GlowTail", (0.3, 0.06, 0.12), (s * spread, back_y, tail_z or z))


def car(name, body, cabin, width=1.94, cabin_width=1.66, track=1.66, base=2.7, light_z=0.62, extras=None):
    m = Model(name)
    m.prism("Paint", body, width)
    m.prism("Glass", cabin, cabin_width)
    ys = [p[0] for p in body]
    front, back = min(ys), max(ys)
    m.box("Trim", (width + 0.04, 0.16, 0.2), (0, front + 0.06, 0.38))
    m.box("Trim", (width + 0.04, 0.16, 0.2), (0, back - 0.06, 0.38))
    wheels(m, track, base)
    lights(m, front - 0.005, back + 0.005, light_z, width * 0.34)
    if extras:
        extras(m)
    m.write()


def roof_slab(m, y0, y1, z, width):
    m.box("Paint", (width, y1 - y0, 0.07), (0, (y0 + y1) / 2, z))


def sedan():
    body = [(-2.1, 0.3), (-2.12, 0.68), (-1.1, 0.86), (1.3, 0.9), (2.1, 0.84), (2.12, 0.3)]
    cabin = [(-1.0, 0.86), (-0.35, 1.36), (0.85, 1.36), (1.45, 0.9)]
    car("CarSedan", body, cabin, extras=lambda m: roof_slab(m, -0.33, 0.83, 1.38, 1.56))


def hatchback():
    body = [(-1.9, 0.3), (-1.92, 0.7), (-1.0, 0.88), (1.8, 0.92), (1.86, 0.3)]
    cabin = [(-0.9, 0.88), (-0.2, 1.42), (1.55, 1.42), (1.8, 0.92)]
    car("CarHatch", body, cabin, base=2.5, extras=lambda m: roof_slab(m, -0.18, 1.53, 1.44, 1.56))


def van():
    body = [(-2.15, 0.3), (-2.17, 0.8), (-1.7, 1.05), (2.1, 1.05), (2.12, 0.3)]
    cabin = [(-1.65, 1.05), (-1.1, 1.62), (-0.55, 1.62), (-0.55, 1.05)]

    def box_back(m):
        m.box("Paint", (1.9, 2.6, 1.0), (0, 0.8, 1.5))
        m.box("Paint", (1.7, 0.6, 0.06), (0, -0.83, 1.64))
        m.box("Trim", (0.04, 2.3, 0.5), (0.97, 0.8, 1.25))
        m.box("Trim", (0.04, 2.3, 0.5), (-0.97, 0.8, 1.25))

    car("CarVan", body, cabin, width=1.9, cabin_width=1.7, base=2.9, light_z=0.7, extras=box_back)


def sports():
    """The car the hero drives: low, wide, a spoiler."""
    body = [(-2.15, 0.26), (-2.17, 0.56), (-1.2, 0.78), (1.4, 0.84), (2.12, 0.8), (2.15, 0.26)]
    cabin = [(-0.85, 0.78), (-0.15, 1.2), (0.75, 1.2), (1.5, 0.84)]

    def spoiler(m):
        roof_slab(m, -0.13, 0.73, 1.22, 1.5)
        m.box("Trim", (1.8, 0.3, 0.05), (0, 1.95, 1.08))
        for x in (-0.6, 0.6):
            m.box("Trim", (0.06, 0.12, 0.24), (x, 1.95, 0.95))
        m.box("White", (0.3, 2.4, 0.02), (0, -0.95, 0.82), rot=rot_x(-3))

    car("CarSports", body, cabin, width=2.0, cabin_width=1.6, track=1.74, light_z=0.55, extras=spoiler)


def runaway():
    """The runaway car: a taxi with its roof sign, the car every chase level follows."""
    body = [(-2.1, 0.3), (-2.12, 0.7), (-1.1, 0.88), (1.35, 0.92), (2.1, 0.86), (2.12, 0.3)]
    cabin = [(-1.0, 0.88), (-0.35, 1.38), (0.9, 1.38), (1.5, 0.92)]

    def sign(m):
        roof_slab(m, -0.33, 0.88, 1.4, 1.56)
        m.box("White", (0.9, 0.32, 0.22), (0, 0.25, 1.55), taper=(0.85, 0.7))
        for x in (-0.99, 0.99):
            for k in range(6):
                m.box("Black" if k % 2 else "White", (0.02, 0.3, 0.1), (x, -1.0 + 0.3 * k, 0.72))

    car("CarRunaway", body, cabin, extras=sign)


# The building kit's pieces: shop fronts for the street floor, and what stands on the roofs.

def shop_front():
    """One bay of a shop's street front, 4 m wide: display glass lit from inside, a door, a sign board and
    a striped awning over the pavement. The board and the awning are the shop's paint. Only the faces
    the street sees are kept: a city has a few hundred of these."""
    m = Model("ShopFront")
    for x in (-1.95, 1.95):
        m.box("Stone", (0.3, 0.2, 3.4), (x, -0.06, 1.7), hide="Yz")
    m.box("Stone", (3.6, 0.24, 0.3), (0, -0.08, 0.15), hide="YzxX")
    m.box("ShopGlass", (2.5, 0.06, 2.1), (-0.5, -0.04, 1.35), hide="YzZxX")
    m.box("GlowShop", (2.5, 0.07, 0.28), (-0.5, -0.05, 2.26), hide="YzZxX")
    m.box("Trim", (1.0, 0.06, 2.3), (1.3, -0.04, 1.25), hide="YzZxX")
    m.box("Chrome", (0.05, 0.1, 0.4), (1.0, -0.08, 1.2), hide="Yz")
    m.box("Paint", (3.8, 0.12, 0.6), (0, -0.1, 2.85), hide="Y")
    m.box("SignCream", (2.6, 0.05, 0.32), (0, -0.18, 2.85), hide="YzZxX")
    slope = rot_x(-18)
    m.box("Paint", (3.9, 1.2, 0.04), (0, -0.62, 3.35), rot=slope, hide="Y")
    for k in range(4):
        # White stripes laid on the awning's top.
        m.box("White", (3.9 / 8, 1.2, 0.01), (-1.95 + (2 * k + 1.5) * 3.9 / 8, -0.62 - 0.013, 3.37 + 0.02), rot=slope, hide="YyzxX")
    m.box("Paint", (3.9, 0.03, 0.22), (0, -1.2, 3.06), hide="Z")
    m.write()


def water_tower():
    m = Model("WaterTower")
    for x in (-0.9, 0.9):
        for y in (-0.9, 0.9):
            m.box("Metal", (0.12, 0.12, 2.4), (x, y, 1.2))
    m.box("Metal", (2.2, 2.2, 0.15), (0, 0, 2.45))
    m.cyl("Water", 1.25, 2.6, (0, 0, 3.8), segments=12)
    m.cyl("Tar", 1.35, 0.9, (0, 0, 5.55), segments=12, top=0.1)
    m.write()


def roof_hut():
    """The stair head and its machinery: a hut with a door, a vent stack and an aerial."""
    m = Model("RoofHut")
    m.box("Concrete", (3.0, 2.6, 2.6), (0, 0, 1.3))
    m.box("Tar", (3.2, 2.8, 0.15), (0, 0, 2.65))
    m.box("Trim", (0.9, 0.04, 2.0), (0.6, -1.31, 1.0))
    m.box("Steel", (1.2, 1.0, 0.9), (-2.2, 0.4, 0.45))
    m.cyl("Steel", 0.35, 0.5, (-2.2, 0.4, 1.1), segments=8)
    m.cyl("Steel", 0.05, 3.5, (1.1, 0.8, 4.4), segments=4)
    m.box("Steel", (0.9, 0.04, 0.04), (1.1, 0.8, 5.4))
    m.box("Steel", (0.6, 0.04, 0.04), (1.1, 0.8, 5.8))
    m.write()


def finish_arch():
    """A gate over the road (10 m between its posts, across X) with a chequered banner. Its lights are
    FinishLights, a model of their own, so that they can breathe while the gate stands."""
    m = Model("FinishArch")
    for x in (-5.4, 5.4):
        m.box("Trim", (0.6, 0.6, 5.8), (x, 0, 2.9))
    m.box("Trim", (11.4, 0.7, 0.5), (0, 0, 6.0))
    n = 16
    for k in range(n):
        for row in range(2):
            m.box("White" if (k + row) % 2 == 0 else "Black", (10.8 / n, 0.1, 0.45),
                  (-5.4 + (k + 0.5) * 10.8 / n, -0.05, 5.3 - row * 0.45))
    m.write()


def finish_lights():
    """The finish gate's lights: bands round its posts, a strip under the banner, light along the posts'
    inner faces and a glowing band on the street beneath."""
    m = Model("FinishLights")
    for x in (-5.4, 5.4):
        m.box("GlowFinish", (0.64, 0.64, 0.3), (x, 0, 4.5))
        m.box("GlowFinish", (0.64, 0.64, 0.3), (x, 0, 1.2))
    m.box("GlowFinish", (10.8, 0.3, 0.12), (0, 0, 4.95))
    for x in (-5.08, 5.08):
        # Light along the posts' inner faces, so the gate reads as a lit frame from down the street.
        m.box("GlowFinish", (0.06, 0.3, 4.6), (x, 0, 2.6), hide="xXz")
    m.box("GlowFinish", (10.4, 2.0, 0.03), (0, 0, 0.015), hide="z")
    m.write()


def rescue_ring():
    """Where the rescued person is brought: a glowing ring on the ground. The beacon over it is
    RescueBeacon."""
    m = Model("RescueRing")
    m.ring("GlowRescue", 3.0, 0.35, 0.06, segments=24)
    m.write()


def rescue_beacon():
    """A thinner ring floating over the rescue ring, a smaller one above it and a beacon cross on a post.
    The post reaches 0.3 m into the street, so that it stays planted while the beacon bobs."""
    m = Model("RescueBeacon")
    m.ring("GlowRescue", 2.6, 0.1, 0.1, (0, 0, 1.6), segments=24)
    m.ring("GlowRescue", 2.2, 0.08, 0.08, (0, 0, 3.0), segments=20)
    m.cyl("White", 0.12, 4.3, (0, 0, 1.85), segments=6)
    m.box("GlowRescue", (0.5, 0.2, 1.5), (0, 0, 4.6))
    m.box("GlowRescue", (1.5, 0.2, 0.5), (0, 0, 4.6))
    m.write()


def skyline():
    """Towers on the horizon round the city, beyond its edge: a ring 300 to 380 m out, built once. Their
    colour is a haze the fog finishes."""
    m = Model("Skyline")
    import random
    rnd = random.Random(21)
    count = 90
    for i in range(count):
        a = 2 * math.pi * (i + rnd.random() * 0.6) / count
        r = 300 + rnd.random() * 80
        w, d, h = 14 + rnd.random() * 22, 14 + rnd.random() * 18, 30 + rnd.random() ** 2 * 120
        at = (r * math.cos(a), r * math.sin(a), h / 2)
        mat = ("Stone", "Concrete", "Steel")[i % 3]
        m.box(mat, (w, d, h), at, rot=rot_z(math.degrees(a)), taper=(0.8, 0.8) if i % 4 == 0 else None)
        if i % 5 == 0:
            m.cyl("Steel", 1.0, 20, (at[0], at[1], h + 10), segments=4, top=0.2)
    m.write()


def main():
    os.makedirs(OUT, exist_ok=True)
    for build in (street_lamp, bench, hydrant, tree, traffic_light, sedan, hatchback, van, sports, runaway,
                  shop_front, water_tower, roof_hut, finish_arch, finish_lights, rescue_ring, rescue_beacon, skyline):
        build()


main()
