# Lays out the city every level plays in and writes it as the City prefab (data/prefabs/City.json): the
# ground, the roads, the blocks' buildings with their shop fronts and roofs, the buildings that close the
# world's edge, the street furniture along the kerbs, parked cars and the skyline on the horizon.
#   python3 art/city/layout.py [data/prefabs/City.json]
# Everything is placed by rule from the tables below, so the city changes by editing them and running this
# again, never by hand in the JSON.
import json
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "data/prefabs/City.json"

ROADS = [-80, -40, 0, 40, 80]  # road centres, both ways; each road is 10 m wide and 200 m long
HALF_ROAD = 5.0
KERB = 5.3  # street furniture stands this far from a road's centre line, on the kerb's inner edge
BENCH_PAVEMENT = 3.4  # a bench (its bin beside it) stands only where the pavement is at least this wide
EDGE = 101.0  # the walls that keep the hero in stand here (their volumes; the edge buildings stand behind)

# The blocks' buildings: x, z, size (w, h, d), colour. The levels place their people and zones round these.
BUILDINGS = [
    (-67.5, -60, (11, 26, 22), (0.55, 0.8, 0.78)), (-52.5, -60, (10, 32, 20), (0.85, 0.78, 0.62)),
    (-67.5, -20, (11, 32, 20), (0.62, 0.72, 0.85)), (-52.5, -20, (10, 26, 20), (0.7, 0.7, 0.74)),
    (-67.5, 20, (10, 12, 22), (0.95, 0.88, 0.55)), (-52.5, 20, (11, 32, 20), (0.85, 0.78, 0.62)),
    (-67.5, 60, (10, 32, 20), (0.95, 0.88, 0.55)), (-52.5, 60, (11, 16, 20), (0.85, 0.78, 0.62)),
    (-27.5, -60, (12, 20, 22), (0.7, 0.7, 0.74)), (-12.5, -60, (10, 32, 20), (0.9, 0.6, 0.45)),
    (-27.5, -20, (12, 12, 22), (0.95, 0.88, 0.55)), (-12.5, -20, (12, 20, 22), (0.85, 0.78, 0.62)),
    (-27.5, 20, (12, 32, 20), (0.85, 0.78, 0.62)), (-12.5, 20, (12, 26, 22), (0.55, 0.8, 0.78)),
    (-27.5, 60, (12, 20, 26), (0.7, 0.7, 0.74)), (-12.5, 60, (12, 20, 26), (0.9, 0.6, 0.45)),
    (12.5, -60, (10, 40, 22), (0.62, 0.72, 0.85)), (27.5, -60, (10, 32, 24), (0.7, 0.7, 0.74)),
    (12.5, -20, (11, 20, 26), (0.95, 0.88, 0.55)), (27.5, -20, (10, 32, 20), (0.7, 0.7, 0.74)),
    (12.5, 20, (10, 16, 24), (0.7, 0.7, 0.74)), (27.5, 20, (11, 40, 20), (0.85, 0.78, 0.62)),
    (12.5, 60, (12, 20, 24), (0.55, 0.8, 0.78)), (27.5, 60, (11, 32, 26), (0.7, 0.7, 0.74)),
    (52.5, -60, (10, 20, 20), (0.7, 0.7, 0.74)), (67.5, -60, (12, 12, 20), (0.55, 0.8, 0.78)),
    (52.5, -20, (12, 40, 24), (0.95, 0.88, 0.55)), (67.5, -20, (12, 20, 26), (0.55, 0.8, 0.78)),
    (52.5, 20, (11, 12, 24), (0.7, 0.7, 0.74)), (67.5, 20, (11, 32, 22), (0.85, 0.78, 0.62)),
    (52.5, 60, (11, 16, 20), (0.9, 0.6, 0.45)), (67.5, 60, (10, 26, 22), (0.7, 0.7, 0.74)),
]
EDGE_COLOURS = [(0.78, 0.7, 0.6), (0.6, 0.66, 0.74), (0.86, 0.8, 0.66), (0.66, 0.64, 0.66), (0.82, 0.62, 0.5)]
SHOP_PAINTS = [(0.8, 0.18, 0.16), (0.18, 0.4, 0.72), (0.18, 0.55, 0.34), (0.9, 0.55, 0.12), (0.55, 0.25, 0.6),
               (0.15, 0.5, 0.55)]
SHOP_BAY = 4.0  # the width of one shop front (ShopFront)
FACADES = ["", "narrow", "", "wide", "narrow", ""]  # the building shape's facades: 3 m bays, narrow, wide
ROOF_PIECES = ["WaterTower", "RoofHut", None, "RoofHut", "WaterTower", None]
PAINTS = [(0.85, 0.12, 0.12), (0.15, 0.3, 0.7), (0.92, 0.92, 0.9), (0.2, 0.22, 0.25), (0.3, 0.55, 0.35),
          (0.8, 0.55, 0.15), (0.6, 0.62, 0.66)]
PARKED = ["CarSedan", "CarHatch", "CarVan"]  # the ParkedCar prefab (its body) drawn as one of these

# Stretches of road the levels play on (road axis, its centre, from, to): the hero's fights, the chases,
# the drive and the walk to the hospital keep their street clear of parked cars.
PLAYED = [
    ("x", 0, -100, 40), ("x", 40, -40, 40), ("x", -40, -40, 0), ("x", -80, -100, 45), ("x", 80, -100, 100),
    ("z", 80, -100, 100), ("z", 0, -100, 100), ("z", 40, -45, 0),
]


def r3(v):
    return [round(float(a), 3) for a in v]


def obj(name, position, components=None, rotation=None, scale=None, children=None, prefab=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    o["position"] = r3(position)
    if rotation and any(rotation):
        o["rotation"] = r3(rotation)
    if scale:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def model(name, color=None, shape=None):
    c = {"type": "Model", "model": name}
    if shape:
        c["shape"] = shape
    if color:
        c["color"] = r3((*color, 1))
    return c


def building(name, x, z, size, colour, index, facing_roads=True):
    w, h, d = size
    # A cornice: a slab a little wider than the walls, darker than them, and a parapet on it; both plain
    # boxes, so the city's roofs cost no draw of their own.
    trim = tuple(round(0.55 * c + 0.12, 3) for c in colour)
    children = [obj("Cornice", (0, h - 0.2, 0), [{"type": "Model", "shape": "box", "size": r3((w + 0.5, 0.5, d + 0.5)),
                                                    "color": r3((*trim, 1))}]),
                obj("Parapet", (0, h + 0.45, 0), [{"type": "Model", "shape": "box", "size": r3((w - 0.6, 0.9, d - 0.6)),
                                                     "color": r3((*trim, 1))}])]
    piece = ROOF_PIECES[index % len(ROOF_PIECES)]
    if piece:
        children.append(obj("Roof " + piece, ((index % 3 - 1) * w * 0.2, h, (index % 2 - 0.5) * d * 0.3),
                            [model(piece)], rotation=(0, 90 * (index % 4), 0)))
    if facing_roads:
        # A shop on each side that faces a road: the nearest road across X and the nearest along Z.
        rx = min(ROADS, key=lambda r: abs(r - x))
        rz = min(ROADS, key=lambda r: abs(r - z))
        sx = 1 if rx > x else -1
        sz = 1 if rz > z else -1
        # The front faces the model's +Z: turned to face +X (90) or -X (270), +Z (0) or -Z (180). Each face
        # takes as many bays as fit, a little narrower or wider than 4 m to fill it, each its own shop.
        for axis, length, sign in (("X", d, sx), ("Z", w, sz)):
            bays = max(1, int((length - 1.0) // SHOP_BAY))
            bay = (length - 1.0) / bays
            for b in range(bays):
                along = -((length - 1.0) / 2) + (b + 0.5) * bay
                paint = SHOP_PAINTS[(index * 5 + b * 7 + (axis == "Z")) % len(SHOP_PAINTS)]
                if axis == "X":
                    at, turn = (sign * (w / 2 + 0.02), 0, -sign * along), 90 if sign > 0 else 270
                else:
                    at, turn = (sign * along, 0, sign * (d / 2 + 0.02)), 0 if sign > 0 else 180
                children.append(obj("Shop %s %d" % (axis, b + 1), at, [model("ShopFront", paint)],
                                    rotation=(0, turn, 0), scale=(bay / SHOP_BAY, 1, 1)))
    look = {"type": "Model", "shape": "building", "size": r3(size), "offset": r3((0, h / 2, 0)), "color": r3((*colour, 1))}
    facade = FACADES[(index * 7) % len(FACADES)]
    if facade:
        look["texture"] = facade
    comps = [
        look,
        {"type": "Volume", "shape": "box", "isTrigger": False, "size": r3(size), "center": r3((0, h / 2, 0))},
    ]
    return obj(name, (x, 0, z), comps, children=children)


def edge_buildings():
    """A row of buildings just outside the walls on every side, facing in, so every street ends in a
    facade and the ground never shows past the city."""
    out = []
    k = 0
    for side in ("North", "South", "East", "West"):
        along = -108.0
        while along < 108.0:
            w = 16 + (k * 7) % 9
            h = 18 + (k * 13) % 24
            d = 14
            c = along + w / 2
            off = EDGE + 1 + d / 2
            if side == "North":
                x, z, size = c, off, (w, h, d)
            elif side == "South":
                x, z, size = c, -off, (w, h, d)
            elif side == "East":
                x, z, size = off, c, (d, h, w)
            else:
                x, z, size = -off, c, (d, h, w)
            col = EDGE_COLOURS[k % len(EDGE_COLOURS)]
            b = building("%s Edge %d" % (side, k), x, z, size, col, k + 3, facing_roads=False)
            # Out of reach: the walls keep everyone inside, so these need no volume.
            b["components"] = b["components"][:1]
            out.append(b)
            along += w + 0.5
            k += 1
    return out


def pavement(axis, centre, side, t):
    """How wide the pavement is on `side` of the road at `t` along it: from the road's edge to the nearest
    building face (the edge of the world where there is none)."""
    nearest = EDGE - abs(centre)
    for x, z, (w, h, d), _ in BUILDINGS:
        across, along, half_across, half_along = (x, z, w / 2, d / 2) if axis == "x" else (z, x, d / 2, w / 2)
        if abs(t - along) > half_along + 1.0:
            continue
        face = (across - half_across) - centre if side > 0 else centre - (across + half_across)
        if face > 0:
            nearest = min(nearest, face)
    return nearest - HALF_ROAD


def played(axis, centre, t):
    return any(a == axis and c == centre and lo - 6 <= t <= hi + 6 for a, c, lo, hi in PLAYED)


def street():
    """Furniture along both kerbs of every stretch of road between two crossings, traffic lights at the
    crossings, and parked cars in the kerb lane of the stretches no level plays on."""
    props, cars = [], []
    n = 0
    for axis in ("x", "z"):
        for centre in ROADS:
            for a, b in zip([-100] + ROADS, ROADS + [100]):
                lo, hi = a + HALF_ROAD + 1, b - HALF_ROAD - 1
                if hi - lo < 8:
                    continue
                for side in (-1, 1):
                    n += 1

                    def at(t, off=KERB):
                        p = centre + side * off
                        return (p, 0, t) if axis == "x" else (t, 0, p)

                    # Facing the road: the model's front (+Z) turned towards the road's centre line.
                    if axis == "x":
                        face = 270 if side > 0 else 90
                    else:
                        face = 180 if side > 0 else 0
                    rot = (0, face, 0)
                    length = hi - lo
                    lamp_t = lo + 3 if n % 2 else hi - 3
                    props.append(obj("Lamp %d" % n, at(lamp_t), rotation=rot, prefab="StreetLamp"))
                    for k, t in enumerate((lo + length * 0.32, lo + length * 0.72)):
                        props.append(obj("Tree %d %d" % (n, k), at(t), prefab="Tree",
                                         rotation=(0, (n * 47 + k * 110) % 360, 0)))
                    # A pavement as narrow as 1.5 m (a wide block) keeps its width for people: a bench only where
                    # there is room to walk behind it.
                    bench_t = lo + length * 0.52
                    if n % 2 == 0 and pavement(axis, centre, side, bench_t) >= BENCH_PAVEMENT:
                        props.append(obj("Bench %d" % n, at(bench_t, KERB + 0.45), rotation=rot, prefab="Bench"))
                    else:
                        props.append(obj("Hydrant %d" % n, at(lo + length * 0.55), rotation=rot, prefab="Hydrant"))
                    if not played(axis, centre, (lo + hi) / 2) and length > 20:
                        for k, t in enumerate((lo + 6, lo + length * 0.5 + 2)):
                            if (n + k) % 3 == 2:
                                continue
                            heading = (0 if side > 0 else 180) if axis == "x" else (90 if side > 0 else 270)
                            kind = PARKED[(n + k) % len(PARKED)]
                            cars.append(obj("Parked %d %d" % (n, k), at(t, HALF_ROAD - 1.3), rotation=(0, heading, 0),
                                            prefab="ParkedCar",
                                            components=[model(kind, PAINTS[(n * 3 + k) % len(PAINTS)], "car")]))
    lights = []
    for x in ROADS:
        for z in ROADS:
            for k, (sx, sz, face) in enumerate(((1, 1, 270), (-1, -1, 90))):
                lights.append(obj("Lights %d %d %d" % (x, z, k), (x + sx * KERB, 0, z + sz * KERB),
                                  rotation=(0, face, 0), prefab="TrafficLight"))
    return props, cars, lights


def roads():
    out = []
    for r in ROADS:
        out.append(obj("Road X %d" % r, (r, 0.01, 0), [{"type": "Model", "shape": "box", "size": [10, 0.02, 200],
                                                          "color": [1, 1, 1, 1], "texture": "road"}]))
        out.append(obj("Road Z %d" % r, (0, 0.012, r), [{"type": "Model", "shape": "box", "size": [200, 0.02, 10],
                                                           "color": [1, 1, 1, 1], "texture": "road"}]))
    return out


def walls():
    out = []
    for name, pos, size in (("North", (0, 2, EDGE), (204, 4, 2)), ("South", (0, 2, -EDGE), (204, 4, 2)),
                            ("East", (EDGE, 2, 0), (2, 4, 204)), ("West", (-EDGE, 2, 0), (2, 4, 204))):
        out.append(obj(name, pos, [{"type": "Volume", "shape": "box", "isTrigger": False, "size": list(size)}]))
    return out


def main():
    props, cars, lights = street()
    city = {"name": "City", "children": [
        obj("Ground", (0, 0, 0), [{"type": "Model", "shape": "plane", "size": [250, 1, 250], "color": [1, 1, 1, 1],
                                   "texture": "pavement"}]),
        {"name": "Roads", "children": roads()},
        {"name": "Buildings", "children": [building("Building %d" % (i + 1), x, z, s, c, i)
                                           for i, (x, z, s, c) in enumerate(BUILDINGS)]},
        {"name": "Edge", "children": walls() + edge_buildings()},
        {"name": "Street", "children": props + lights},
        {"name": "Parked Cars", "children": cars},
        obj("Skyline", (0, 0, 0), [model("Skyline")]),
    ]}
    # One object a line: readable in a diff, and a fraction of the pretty-printed size.
    lines = ["{\"name\": \"City\", \"children\": ["]
    groups = []
    for child in city["children"]:
        if "children" in child and "components" not in child:
            inner = ",\n".join("  " + json.dumps(c) for c in child["children"])
            groups.append(" {\"name\": %s, \"children\": [\n%s\n ]}" % (json.dumps(child["name"]), inner))
        else:
            groups.append(" " + json.dumps(child))
    lines.append(",\n".join(groups))
    lines.append("]}")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%s: %d props, %d traffic lights, %d parked cars, %d edge buildings" %
          (OUT, len(props), len(lights), len(cars), len(edge_buildings())))


main()
