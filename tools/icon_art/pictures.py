# The icon pictures, drawn from the shapes in kit. In order: palette and shared pieces (gems, coins,
# bolts, keys); equipment by slot (weapons, armour, necklaces, belts, gloves, shoes); items (hearts,
# flasks, blueprints, materials, chests, medals); skill tiles; talents and challenge handicaps; shop;
# chapter cards; lobby bar, tabs and buttons; held weapons; cell badges; side buttons; item cell frames;
# lobby dialogs.

from kit import *

# Palette: (light, dark) pairs.
GOLD = ('#ffe680', '#e0901c'); GOLD_D = ('#f0b030', '#a85a10')
STEEL = ('#f0f4fa', '#8090a4'); STEEL_D = ('#7c8898', '#3a4250'); GUN = ('#5a6270', '#262b36')
WOOD = ('#d8945a', '#7c4420'); LEATHER = ('#c88450', '#6e3a18'); CLOTH = ('#e8dcc0', '#a89470')
RED = ('#ff7a6a', '#c0202c'); BLUE = ('#8adcff', '#2a70e0'); CYAN = ('#d0ffff', '#30c0f0')
PURPLE = ('#e0a8ff', '#7c38d0'); GREEN = ('#b0f070', '#2c9a3c'); OLIVE = ('#a8b060', '#505a24')
PINK = ('#ffb0d0', '#e04080'); ORANGE = ('#ffc060', '#e05a10'); BONE = ('#fffaf0', '#c8b898')

def gem(x=0, y=0, s=1.0, col=BLUE, sparkle_at=True, simple=False):
    w, h = 60 * s, 50 * s
    top = y - h * 0.42
    girdle = y - h * 0.1
    outer = [(-w / 2, girdle - y), (-w * 0.3, top - y), (w * 0.3, top - y), (w / 2, girdle - y), (0, y + h * 0.5 - y)]
    st = [poly(outer, col[0], col[1], x=x, y=y)]
    facets = [
        poly([(-w * 0.3, top - y), (-w * 0.1, girdle - y), (-w / 2, girdle - y)], '#ffffff60', ol=False, x=x, y=y),
        poly([(-w * 0.1, girdle - y), (w * 0.1, girdle - y), (w * 0.3, top - y), (-w * 0.3, top - y)], '#ffffff90', ol=False, x=x, y=y),
        poly([(w * 0.1, girdle - y), (w / 2, girdle - y), (w * 0.3, top - y)], '#ffffff38', ol=False, x=x, y=y),
        poly([(-w * 0.1, girdle - y), (w * 0.1, girdle - y), (0, h * 0.5)], '#ffffff30', ol=False, x=x, y=y),
        poly([(w * 0.1, girdle - y), (w / 2, girdle - y), (0, h * 0.5)], '#00000030', ol=False, x=x, y=y),
    ]
    st += [facets[1], facets[4]] if simple else facets
    if sparkle_at:
        st.append(sparkle(x - w * 0.2, top - 2 * s, 9 * s))
    return st

def diamond():
    return [[shadow(36, 60)], gem(0, -2, 1.25)]

def coin(x=0, y=0, s=1.0, col=GOLD):
    r = 40 * s
    return [circ(x, y + 4 * s, r * 2, r * 2 - 4 * s, col[1], '#9a5a08'),
            circ(x, y, r * 2, r * 2 - 6 * s, col[0], col[1], ol=False),
            ring(x, y, r * 1.5, r * 1.45, 4 * s, '#c07014a0', ol=False),
            star(x, y, r * 0.5, '#fff4b0', '#f0a830', ol=False),
            glint(x - r * 0.45, y - r * 0.45, r * 0.5, r * 0.22)]

def gold():
    return [[shadow(38, 70)], coin(12, 4, 0.62), coin(-10, -8, 0.72)]

def bolt(x=0, y=0, s=1.0, col=('#fff27a', '#ff9a10')):
    pts = [(6, -44), (-26, 6), (-4, 6), (-12, 44), (26, -8), (4, -8), (14, -44)]
    pts = [(px * s, py * s) for px, py in pts]
    return [poly(pts, col[0], col[1], x=x, y=y),
            poly([(6 * s, -40 * s), (-20 * s, 2 * s), (-10 * s, 2 * s)], '#ffffff80', ol=False, x=x, y=y)]

def stamina():
    return [[shadow(40, 50)], bolt(0, -2, 1.0)]

def key(col=STEEL, gem_col=None):
    st = [ring(-22, -20, 40, 40, 11, col[0], col[1]),
          rect(6, 8, 10, 52, col[0], col[1], rot=-45, corner=3),
          rect(20, 30, 9, 16, col[0], col[1], rot=45),
          rect(9, 19, 9, 12, col[0], col[1], rot=45)]
    details = [glint(-32, -32, 14, 6), line([(-2, 0), (20, 22)], 2, '#ffffff70', ol=False)]
    if gem_col:
        details.append(circ(-22, -20, 14, 14, gem_col[0], gem_col[1]))
    return [[shadow(40, 60)], st, details]

def pistol():
    body = GUN
    return place([[
        rect(6, -14, 62, 18, STEEL[0], STEEL[1], corner=4),
        rect(-8, 0, 34, 12, body[0], body[1]),
        rect(-16, 18, 20, 38, body[0], body[1], corner=5, rot=18),
        ring(4, 4, 20, 22, 4, body[0], body[1], arc=[180, 360]),
    ], [
        line([(-18, -18), (-18, -10)], 2.5, '#5a6270', ol=False),
        line([(-12, -18), (-12, -10)], 2.5, '#5a6270', ol=False),
        line([(-6, -18), (-6, -10)], 2.5, '#5a6270', ol=False),
        cap(12, -19, 40, 4, '#ffffffa0', ol=False),
        line([(-20, 10), (-22, 26)], 2, '#00000040', ol=False),
    ]], dx=-2, dy=-2, rot=-12, scale=1.05)

# ---------- weapons ----------
def _trim(tier, x, y, s=1.0):
    """The higher grades of a piece carry a small gem, the highest a sparkle too."""
    out = []
    if tier >= 1:
        out.append(circ(x, y, 10 * s, 10 * s, '#ff8a8a', '#d02030'))
    return out

def _shine(tier, x=-30, y=-30):
    return [sparkle(x, y, 10), sparkle(-x * 0.8, -y * 0.6, 6)] if tier >= 2 else []

def pistol(tier=0):
    slide = GOLD if tier >= 2 else STEEL
    st = [[
        rect(6, -14, 62, 18, slide[0], slide[1], corner=4),
        rect(-8, 0, 34, 12, GUN[0], GUN[1]),
        rect(-16, 18, 20, 38, GUN[0], GUN[1], corner=5, rot=18),
        ring(4, 6, 20, 22, 4, GUN[0], GUN[1], arc=[180, 360]),
    ], [
        line([(-18, -18), (-18, -10)], 2.5, '#5a6270', ol=False),
        line([(-12, -18), (-12, -10)], 2.5, '#5a6270', ol=False),
        line([(-6, -18), (-6, -10)], 2.5, '#5a6270', ol=False),
        cap(12, -19, 40, 4, '#ffffffa0', ol=False),
    ] + _trim(tier, -17, 20)]
    return [[shadow(40, 60)]] + place(st, dx=-2, dy=-2, rot=-12, scale=1.05) + [_shine(tier, 28, -30)]

def shotgun(tier=0):
    wood = WOOD if tier < 2 else ('#e0a060', '#8a4a20')
    st = [[
        poly([(-54, -6), (-22, -8), (-22, 7), (-54, 16)], wood[0], wood[1]),
        rect(-8, -1, 30, 15, GUN[0], GUN[1], corner=2),
        rect(30, -5, 58, 8, STEEL_D[0], STEEL_D[1]),
        rect(24, 5, 46, 7, GUN[0], GUN[1]),
        ring(-6, 8, 16, 18, 3.5, GUN[0], GUN[1], arc=[180, 360]),
    ], [
        rect(26, 5, 22, 11, wood[0], wood[1], corner=3),
    ], [
        line([(20, 2), (20, 8)], 2, '#00000050', ol=False),
        line([(26, 2), (26, 8)], 2, '#00000050', ol=False),
        line([(32, 2), (32, 8)], 2, '#00000050', ol=False),
        cap(30, -7, 50, 2.5, '#ffffff90', ol=False),
    ] + ([rect(-8, -1, 26, 4, GOLD[0], GOLD[1], ol=False)] if tier >= 2 else []) + _trim(tier, -38, 4)]
    return [[shadow(40, 70)]] + place(st, dx=0, dy=2, rot=-35, scale=0.92) + [_shine(tier, -26, -30)]

def energy_gun(tier=0):
    shell = ('#ffffff', '#b8c4d8')
    glow = CYAN if tier < 2 else ('#ffe0ff', '#c050f0')
    st = [[
        rect(-14, 18, 16, 30, GUN[0], GUN[1], corner=5, rot=16),
        rect(-4, -4, 52, 26, shell[0], shell[1], corner=10),
        rect(30, -4, 24, 14, STEEL_D[0], STEEL_D[1], corner=3),
        circ(44, -4, 12, 22, glow[0], glow[1]),
    ], [
        rect(-4, -4, 40, 8, glow[0], glow[1], corner=4, ol=False),
        ring(24, -4, 10, 18, 3, glow[0], glow[1], ol=False),
        ring(32, -4, 10, 18, 3, glow[0], glow[1], ol=False),
        cap(-10, -14, 30, 3, '#ffffffd0', ol=False),
        circ(44, -4, 6, 12, '#ffffff', ol=False),
    ] + _trim(tier, -20, 4)]
    return [[shadow(40, 64)]] + place(st, dx=-4, dy=0, rot=-18, scale=1.1) + [_shine(tier, 28, -30)]

def judgment(tier=0):
    core = RED if tier < 2 else ('#ffffff', '#40e0ff')
    st = [[
        poly([(-40, -22), (-20, -10), (-22, 6), (-48, -2)], '#ffffff', '#c0d0e8'),
        poly([(-36, 6), (-18, 4), (-18, 16), (-42, 20)], '#ffffff', '#c0d0e8'),
        rect(-14, 22, 18, 30, GUN[0], GUN[1], corner=5, rot=14),
        rect(-2, -4, 50, 28, GOLD[0], GOLD[1], corner=8),
        rect(34, -8, 34, 12, GOLD_D[0], GOLD_D[1], corner=3),
        rect(34, 4, 30, 7, GOLD_D[0], GOLD_D[1], corner=2),
    ], [
        circ(0, -4, 18, 18, core[0], core[1]),
    ], [
        circ(-3, -7, 6, 6, '#ffffffc0', ol=False),
        cap(6, -14, 36, 3, '#ffffffc0', ol=False),
        line([(22, -16), (22, 8)], 2.5, '#a05a10', ol=False),
    ] + ([sparkle(0, -4, 14)] if tier >= 1 else [])]
    return [[shadow(40, 70)]] + place(st, dx=-2, dy=0, rot=-15, scale=1.0) + [_shine(tier, 30, -32)]

# ---------- armour ----------
TORSO = [(-30, -34), (-14, -38), (-8, -26), (8, -26), (14, -38), (30, -34), (38, -6), (29, -2), (28, 38),
         (-28, 38), (-29, -2), (-38, -6)]

def leather_armour(tier=0):
    col = LEATHER
    st = [[poly(TORSO, col[0], col[1])], [
        poly([(-8, -26), (8, -26), (0, -12)], '#3a1e0c', ol=False),
        line([(0, -10), (0, 36)], 2.5, '#00000040', ol=False),
        rect(-14, 4, 8, 64, '#8a4e24', ol=False),
        rect(14, 4, 8, 64, '#8a4e24', ol=False),
        rect(0, 22, 56, 8, '#5a3012', ol=False),
        rect(0, 22, 10, 10, STEEL[0], STEEL[1], corner=2),
        line([(-24, -30), (-30, -6)], 1.5, '#f0c8a080', ol=False),
        line([(24, -30), (30, -6)], 1.5, '#f0c8a080', ol=False),
        cap(-18, -28, 14, 4, '#ffffff70', ol=False, rot=-15),
    ] + _trim(tier, 0, 4)]
    return [[shadow(42, 70)]] + st + [_shine(tier, -34, -34)]

def tactical_vest(tier=0):
    col = OLIVE
    st = [[poly(TORSO, col[0], col[1])], [
        poly([(-8, -26), (8, -26), (0, -8)], '#2a3010', ol=False),
        line([(0, -8), (0, 36)], 2.5, '#2a301080', ol=False),
    ], [
        rect(-14, 14, 18, 18, '#c0c878', '#7a8438', corner=3),
        rect(14, 14, 18, 18, '#c0c878', '#7a8438', corner=3),
        rect(-14, 30, 18, 10, '#c0c878', '#7a8438', corner=3),
        rect(14, 30, 18, 10, '#c0c878', '#7a8438', corner=3),
        rect(16, -10, 14, 8, '#303818', ol=False),
    ], [
        line([(-22, 9), (-6, 9)], 2, '#00000050', ol=False),
        line([(6, 9), (22, 9)], 2, '#00000050', ol=False),
        cap(-18, -28, 14, 4, '#ffffff60', ol=False, rot=-15),
    ] + _trim(tier, 16, -10)]
    return [[shadow(42, 70)]] + st + [_shine(tier, -34, -34)]

def dragon_armour(tier=0):
    col = ('#ff6a5a', '#901828') if tier < 2 else ('#ffd0f0', '#a02890')
    scales = []
    for row, y in enumerate((-12, -2, 8, 18, 28)):
        for x in range(-20 + (row % 2) * 6, 24, 12):
            scales.append(ring(x, y, 14, 14, 2, '#5a0a14a0', ol=False, arc=[180, 360]))
    st = [[poly(TORSO, col[0], col[1])], [
        poly([(-8, -26), (8, -26), (0, -14)], '#400810', ol=False)] + scales + [
        cap(-24, -32, 24, 10, GOLD[0], GOLD[1], rot=15),
        cap(24, -32, 24, 10, GOLD[0], GOLD[1], rot=-15),
    ], [
        poly([(0, -12), (8, -4), (0, 6), (-8, -4)], GOLD[0], GOLD[1]),
        cap(-16, -20, 12, 3, '#ffffff70', ol=False, rot=-20),
    ] + _trim(tier, 0, -3)]
    return [[shadow(42, 70)]] + st + [_shine(tier, -34, -36)]

# ---------- necklaces ----------
def _along(cx, cy, rx, ry, a0, a1, n):
    pts = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / (n - 1))
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts

LOOP = (0, -8, 30, 30)  # centre and radii of the chain loop

def _loop_points(a0, a1, n):
    return _along(LOOP[0], LOOP[1], LOOP[2], LOOP[3], a0, a1, n)

def bone_necklace(tier=0):
    cord = ring(LOOP[0], LOOP[1], LOOP[2] * 2 + 4, LOOP[3] * 2 + 4, 4, '#a06a3a', '#5a3414')
    teeth = []
    for (x, y), a in zip(_loop_points(20, 160, 7), range(20, 161, 23)):
        teeth.append(poly([(-4, -2), (4, -2), (0, 11)], BONE[0], BONE[1], x=x, y=y + 2))
    st = [[shadow(42, 50)], [cord] + teeth, [
        poly([(-8, -6), (8, -6), (2, 26), (-1, 26)], BONE[0], BONE[1], x=0, y=22),
        circ(0, 18, 12, 10, '#a06a3a', '#5a3414'),
    ] + _trim(tier, 0, 18, 0.8)]
    return st + [_shine(tier, -30, -30)]

def silver_necklace(tier=0):
    links = [ring(x, y, 9, 9, 2.4, STEEL[0], STEEL[1]) for x, y in _loop_points(-70, 250, 22)]
    st = [[shadow(42, 50)], links, [
        poly([(0, -14), (12, 2), (0, 20), (-12, 2)], STEEL[0], STEEL[1], x=0, y=30),
    ], [
        poly([(0, -8), (7, 2), (0, 12), (-7, 2)], BLUE[0], BLUE[1], x=0, y=30),
        cap(-3, 26, 3, 8, '#ffffffc0', ol=False, rot=30),
    ] + _trim(tier, 0, 18, 0.7)]
    return st + [_shine(tier, -30, -30)]

def star_necklace(tier=0):
    links = [circ(x, y, 7, 7, GOLD[0], GOLD[1]) for x, y in _loop_points(-70, 250, 20)]
    glow = circ(0, 26, 56, 56, '#fff2a070', '#fff2a000', grad='radial', ol=False)
    st = [[shadow(44, 50), glow], links, [
        star(0, 28, 20, GOLD[0], GOLD[1]),
    ], [
        circ(0, 29, 10, 10, PURPLE[0], PURPLE[1]) if tier < 1 else circ(0, 29, 10, 10, RED[0], RED[1]),
        sparkle(-8, 18, 7),
    ]]
    return st + [_shine(tier, -30, -30)]

# ---------- belts ----------
BAND = (0, -52, 104, 116)  # a strap bowed like a smile, its ends inside the picture

def _band(col, width=18):
    return ring(BAND[0], BAND[1], BAND[2], BAND[3], width, col[0], col[1], arc=[212, 328])

def _band_points(a0, a1, n, inset):
    return _along(BAND[0], BAND[1], BAND[2] / 2 - inset, -(BAND[3] / 2 - inset), a0, a1, n)

def _stitches(width=18):
    return [line(_band_points(-146, -34, 12, 3), 1.5, '#ffffff50', ol=False),
            line(_band_points(-146, -34, 12, width - 3), 1.5, '#00000040', ol=False)]

def cloth_belt(tier=0):
    col = CLOTH
    st = [[shadow(36, 70)], [_band(col)], _stitches() + [
        poly([(-4, 0), (4, 0), (12, 16), (2, 18)], col[0], col[1], x=6, y=8),
        poly([(-4, 0), (4, 0), (-2, 18), (-12, 16)], col[0], col[1], x=-6, y=8),
        rect(0, 4, 20, 20, '#d8c8a0', '#98845c', corner=6),
    ], [line([(-6, -2), (6, 10)], 2, '#7a6848a0', ol=False)] + _trim(tier, 0, 4, 0.8)]
    return st + [_shine(tier, -34, -34)]

def leather_belt(tier=0):
    col = LEATHER
    holes = [circ(x, y, 4, 4, '#2a1406', ol=False) for x, y in _band_points(-60, -48, 3, 9)]
    st = [[shadow(36, 70)], [_band(col)], _stitches() + holes + [
        rect(0, 4, 30, 26, STEEL[0], STEEL[1], corner=5),
    ], [
        rect(0, 4, 18, 14, col[1], corner=2, ol=False),
        line([(0, 4), (12, 4)], 3, STEEL[1], ol=False),
        cap(-6, -5, 12, 3, '#ffffffc0', ol=False),
    ] + _trim(tier, -28, -4, 0.8)]
    return st + [_shine(tier, -34, -34)]

def titan_belt(tier=0):
    col = STEEL_D
    studs = [circ(x, y, 6, 6, GOLD[0], GOLD[1]) for x, y in _band_points(-146, -34, 8, 12) if abs(x) > 20]
    st = [[shadow(36, 74)], [_band(col, 24)], studs + [
        rect(0, 4, 38, 32, GOLD[0], GOLD[1], corner=7),
    ], [
        poly([(0, -10), (10, 0), (0, 10), (-10, 0)], RED[0], RED[1], x=0, y=4) if tier < 2 else
        poly([(0, -10), (10, 0), (0, 10), (-10, 0)], CYAN[0], CYAN[1], x=0, y=4),
        cap(-8, -8, 14, 3, '#ffffffc0', ol=False),
    ] + ([sparkle(0, 4, 13)] if tier >= 1 else [])]
    return st + [_shine(tier, -34, -34)]

# ---------- gloves ----------
def _glove(col, cuff, knuckles=None):
    st = [
        cap(-15, -18, 11, 28, col[0], col[1], rot=-6),
        cap(-4, -22, 11, 32, col[0], col[1], rot=-2),
        cap(7, -21, 11, 30, col[0], col[1], rot=3),
        cap(17, -15, 10, 24, col[0], col[1], rot=8),
        cap(-24, 8, 11, 28, col[0], col[1], rot=-40),
        rect(0, 6, 44, 36, col[0], col[1], corner=12),
        rect(0, 30, 46, 16, cuff[0], cuff[1], corner=4),
    ]
    return st

def cloth_gloves(tier=0):
    st = [[shadow(42, 56)], _glove(CLOTH, ('#b8a480', '#7a6848')), [
        line([(-20, 30), (20, 30)], 1.5, '#5a4a30a0', ol=False),
        cap(-14, -4, 10, 3, '#ffffff80', ol=False, rot=-10),
    ] + _trim(tier, 0, 8)]
    return st + [_shine(tier, 30, -30)]

def combat_gloves(tier=0):
    plates = [rect(x, -4, 9, 8, STEEL[0], STEEL[1], corner=2) for x in (-15, -4, 7, 17)]
    st = [[shadow(42, 56)], _glove(('#5a4a40', '#2a201c'), ('#8a2a2a', '#4a1010')), plates, [
        rect(0, 30, 30, 5, '#d0d0d0', ol=False),
        cap(-14, 8, 10, 3, '#ffffff50', ol=False, rot=-10),
    ] + _trim(tier, 0, 14)]
    return st + [_shine(tier, 30, -30)]

def thunder_gloves(tier=0):
    metal = ('#c8e4ff', '#3a64b0') if tier < 2 else ('#fff0a0', '#c08020')
    st = [[shadow(42, 56), circ(0, 0, 86, 86, '#80d0ff50', '#80d0ff00', grad='radial', ol=False)],
          _glove(metal, GOLD), place([bolt(0, 0, 0.34)], dx=0, dy=8)[0], [
        cap(-14, -4, 10, 3, '#ffffffa0', ol=False, rot=-10),
    ] + _trim(tier, 0, 30, 0.8)]
    return st + [_shine(tier, 30, -30)]

# ---------- shoes ----------
def cloth_shoes(tier=0):
    col = CLOTH
    st = [[shadow(36, 80)], [
        poly([(-30, -26), (-10, -26), (-6, -12), (14, -4), (32, 4), (38, 14), (38, 20), (-32, 20)], col[0], col[1]),
        rect(3, 24, 80, 10, '#ffffff', '#b8b0a0', corner=5),
    ], [
        circ(30, 13, 22, 14, '#fff8e8', '#d8ccb0', ol=False),
        cap(-20, -25, 22, 6, '#a89470', ol=False),
        line([(-8, -16), (0, -20)], 2.5, '#7a6448', ol=False),
        line([(-2, -10), (6, -15)], 2.5, '#7a6448', ol=False),
        line([(4, -5), (12, -10)], 2.5, '#7a6448', ol=False),
        line([(-30, 14), (36, 14)], 1.5, '#00000030', ol=False),
        cap(-22, -12, 12, 3, '#ffffff80', ol=False, rot=-10),
    ] + _trim(tier, -18, 4, 0.8)]
    return st + [_shine(tier, 30, -34)]

def _boot(col, sole=('#5a4a40', '#2a201c')):
    return [
        rect(-12, -16, 34, 44, col[0], col[1], corner=4),
        poly([(-29, 0), (10, 2), (30, 12), (36, 22), (36, 28), (-29, 28)], col[0], col[1]),
        rect(2, 31, 68, 8, sole[0], sole[1], corner=3),
        rect(-12, -36, 40, 10, col[1], col[1], corner=3),
    ]

def war_boots(tier=0):
    st = [[shadow(40, 76)], place([_boot(('#9a6a40', '#4a2a14'))], dy=-2)[0], [
        rect(-8, -14, 18, 30, STEEL[0], STEEL[1], corner=3),
        rect(22, 20, 18, 10, STEEL[0], STEEL[1], corner=3),
    ], [
        line([(-18, -24), (-4, -24)], 2, '#00000050', ol=False),
        cap(-12, -22, 10, 3, '#ffffffa0', ol=False),
    ] + _trim(tier, -8, -8)]
    return st + [_shine(tier, 30, -34)]

def gale_boots(tier=0):
    col = ('#80f0d0', '#1a8a80') if tier < 2 else ('#e0ffb0', '#40a020')
    wing = []
    for i, (dx, dy, a, l) in enumerate(((-30, -30, -60, 34), (-32, -20, -40, 30), (-32, -10, -22, 24))):
        wing.append(cap(dx, dy, 10, l, '#ffffff', '#c8e0f0', rot=a))
    st = [[shadow(40, 76)], wing, place([_boot(col, ('#f0f0f0', '#8aa0b0'))], dx=6, dy=-2)[0], [
        line([(14, 24), (38, 24)], 2, '#ffffff80', ol=False),
        cap(-6, -22, 10, 3, '#ffffffa0', ol=False),
    ] + _trim(tier, -6, -4)]
    return st + [_shine(tier, 30, -34)]

# ---------- items ----------
def heart(x=0, y=0, s=1.0, col=RED):
    r = 16 * s
    return [circ(x - 11 * s, y - 8 * s, r * 2, r * 2, col[0], col[1]),
            circ(x + 11 * s, y - 8 * s, r * 2, r * 2, col[0], col[1]),
            poly([(-26 * s, 0), (26 * s, 0), (0, 28 * s)], col[1], col[1], x=x, y=y - 1 * s)]

def heart_shine(x=0, y=0, s=1.0):
    return [cap(x - 13 * s, y - 13 * s, 10 * s, 5 * s, '#ffffffb0', ol=False, rot=-40)]

def wing(x, y, side, s=1.0):
    feathers = []
    for i, (l, a) in enumerate(((34, 60), (28, 80), (22, 100))):
        feathers.append(cap(x + side * (6 + i * 3) * s, y + (i * 7 - 6) * s, 11 * s, l * s, '#ffffff', '#c0d8f0',
                            rot=side * a))
    return feathers

def revive():
    return [[shadow(40, 60)], wing(-16, -4, -1) + wing(16, -4, 1), heart(0, 2, 1.0),
            heart_shine(0, 2) + [rect(0, 0, 6, 20, '#ffffff', ol=False), rect(0, -3, 18, 6, '#ffffff', ol=False)]]

def talent_point():
    return [[shadow(40, 56), circ(0, -2, 90, 90, '#c8a0ff60', '#c8a0ff00', grad='radial', ol=False)],
            [circ(0, -2, 64, 64, '#e8c8ff', '#6a2cc0', grad='radial')],
            [star(0, -2, 22, '#ffffff', '#ffe6a0', ol=False), glint(-14, -18, 16, 6), sparkle(20, -24, 8)]]

def flask(x=0, y=0, s=1.0, liquid=GREEN):
    return [[rect(x, y - 24 * s, 18 * s, 20 * s, '#e8f4ff', '#a8c0d8', corner=3 * s),
             circ(x, y + 8 * s, 58 * s, 54 * s, '#f0f8ffe0', '#b8d0e8')],
            [circ(x, y + 10 * s, 52 * s, 48 * s, liquid[0], liquid[1], ol=False),
             rect(x, y - 3 * s, 56 * s, 16 * s, '#f0f8ff', ol=False),
             rect(x, y - 35 * s, 22 * s, 10 * s, WOOD[0], WOOD[1], corner=3 * s),
             circ(x - 8 * s, y + 14 * s, 8 * s, 8 * s, '#ffffff80', ol=False),
             circ(x + 6 * s, y + 22 * s, 5 * s, 5 * s, '#ffffff80', ol=False),
             cap(x - 14 * s, y + 2 * s, 8 * s, 18 * s, '#ffffffa0', ol=False, rot=25)]]

def experience():
    return [[shadow(42, 56)]] + flask(0, 0, 1.0, ('#c8ff7a', '#28a040')) + [[sparkle(22, -20, 9)]]

def clock(x, y, r):
    return [[circ(x, y, r * 2, r * 2, '#ffffff', '#c8d4e4')],
            [ring(x, y, r * 2 - 4, r * 2 - 4, 2, '#7a8aa0', ol=False),
             line([(0, 0), (0, -r * 0.6)], 3, '#2a3040', ol=False, x=x, y=y),
             line([(0, 0), (r * 0.45, 0)], 3, '#2a3040', ol=False, x=x, y=y),
             circ(x, y, 5, 5, '#e04040', ol=False)]]

def patrol_gold():
    stack = []
    for i in range(3):
        stack.append(circ(-8, 26 - i * 10, 58, 20, GOLD[1], '#a05a08'))
        stack.append(circ(-8, 22 - i * 10, 58, 18, GOLD[0], GOLD[1]))
    return [[shadow(40, 72)], stack, [ring(-8, 2, 40, 12, 2, '#c07014a0', ol=False)]] + clock(22, -18, 18)

def _paper(col=('#5aa8ff', '#2a5ac8')):
    grid = [line([(x, -30), (x, 34)], 1, '#ffffff40', ol=False) for x in (-20, -8, 4, 16)]
    grid += [line([(-28, y), (26, y)], 1, '#ffffff40', ol=False) for y in (-18, -4, 10, 24)]
    return [[rect(0, 4, 60, 68, col[0], col[1], corner=3)],
            grid + [cap(0, -30, 70, 14, '#a8d4ff', '#4a88e0'), cap(0, 38, 70, 10, '#a8d4ff', '#4a88e0')]]

SLOT = {1: lambda: pistol(0), 2: lambda: leather_armour(0), 3: lambda: silver_necklace(0),
        4: lambda: leather_belt(0), 5: lambda: cloth_gloves(0), 6: lambda: war_boots(0)}

def silhouette(slot, dx, dy, scale, color='#ffffffd8'):
    stages = SLOT[slot]()[1:]  # no ground shadow
    return place(stages, dx=dx, dy=dy, scale=scale, recolor=color)

def blueprint(slot):
    return [[shadow(42, 60)]] + _paper() + silhouette(slot, 0, 4, 0.5)

def crystal(x, y, s, col):
    pts = [(0, -26), (10, -12), (8, 20), (0, 26), (-8, 20), (-10, -12)]
    return [poly([(px * s, py * s) for px, py in pts], col[0], col[1], x=x, y=y)]

def crystal_cluster(col, x=0, y=0):
    parts = []
    for cx, cy, s, r in ((-18, 6, 0.8, -25), (18, 8, 0.75, 25), (0, -2, 1.15, 0)):
        c = crystal(0, 0, s, col)[0]
        parts += place([[c]], dx=x + cx, dy=y + cy, rot=r)[0]
    shine = [poly([(0, -26), (4, -12), (2, 18), (-2, -12)], '#ffffff70', ol=False, x=x - 3, y=y - 4)]
    return [parts, shine]

def material(slot, col):
    badge = [[circ(24, 24, 40, 40, '#ffffff', '#d0d8e8')]] + silhouette(slot, 24, 24, 0.34, '#3a3450')
    return [[shadow(40, 64)]] + crystal_cluster(col, -6, -8) + badge

def question(x, y, s=1.0, color='#ffffff'):
    return [[ring(x, y - 8 * s, 28 * s, 28 * s, 7 * s, color, arc=[-40, 200]),
             line([(9 * s, 1 * s), (0, 10 * s), (0, 14 * s)], 7 * s, color, x=x, y=y - 2 * s),
             circ(x, y + 24 * s, 9 * s, 9 * s, color)]]

def random_blueprint():
    return [[shadow(42, 60)]] + _paper() + question(0, 2, 1.1)

def random_material():
    return [[shadow(40, 64)]] + crystal_cluster(PURPLE, 0, -4) + question(22, 14, 0.7, '#fff4b0')

def crate():
    return [[shadow(40, 80)],
            [rect(0, 6, 78, 56, '#8aa050', '#4a5a24', corner=4), rect(0, -24, 84, 14, '#a8c068', '#5a6a2c', corner=4)],
            [rect(-30, 8, 8, 50, '#3a4418', ol=False), rect(30, 8, 8, 50, '#3a4418', ol=False),
             star(0, 8, 16, '#f0f0d0', '#c8c8a0', ol=False),
             rect(0, -24, 18, 10, STEEL[0], STEEL[1], corner=2),
             cap(-24, -27, 20, 3, '#ffffff70', ol=False)]]

def gift():
    col = ('#ff8ab0', '#d03070')
    return [[shadow(40, 76)],
            [ring(-12, -30, 26, 20, 7, GOLD[0], GOLD[1], rot=-20), ring(12, -30, 26, 20, 7, GOLD[0], GOLD[1], rot=20),
             rect(0, 12, 66, 50, col[0], col[1], corner=4), rect(0, -16, 76, 16, col[0], col[1], corner=4)],
            [rect(0, 6, 14, 62, GOLD[0], GOLD[1], ol=False), rect(0, -16, 14, 16, GOLD[0], GOLD[1], ol=False),
             circ(0, -26, 12, 10, GOLD[0], GOLD[1]),
             cap(-22, -19, 18, 3, '#ffffff80', ol=False), sparkle(30, -36, 9)]]

def chest(col=WOOD, band=GOLD, glow=False):
    extra = [[circ(0, -14, 96, 60, '#fff0a080', '#fff0a000', grad='radial', ol=False)]] if glow else []
    return [[shadow(40, 80)]] + extra + [
        [rect(0, 14, 78, 40, col[0], col[1], corner=4),
         C('roundrect', 0, -14, 78, 30, col[0], col[1], corner=14)],
        [rect(-26, 8, 8, 52, band[0], band[1], ol=False), rect(26, 8, 8, 52, band[0], band[1], ol=False),
         rect(0, -2, 80, 6, '#3a1c08', ol=False),
         rect(0, 2, 14, 16, band[0], band[1], corner=3),
         rect(0, 4, 4, 6, '#3a1c08', ol=False),
         cap(-20, -22, 24, 4, '#ffffff60', ol=False)]]

def battle_supply():
    return chest(glow=True)

def medal(col, points=1):
    ribbon = [poly([(-18, -44), (-4, -44), (4, -10), (-10, -10)], '#ff6a6a', '#c02a3a'),
              poly([(4, -44), (18, -44), (10, -10), (-4, -10)], '#6aa8ff', '#2a5ac8')]
    stars = [star(0, 12, 18, '#ffffff', '#fff0c0', ol=False)] if points == 1 else \
        [star(-9, 12, 12, '#ffffff', '#fff0c0', ol=False), star(9, 12, 12, '#ffffff', '#fff0c0', ol=False)]
    return [[shadow(44, 54)], ribbon, [circ(0, 12, 56, 56, col[0], col[1])],
            [ring(0, 12, 44, 44, 3, '#ffffff60', ol=False)] + stars + [glint(-14, -2, 14, 5)]]

def calendar():
    cells = [rect(x, y, 10, 8, '#d8e0ec', ol=False) for y in (4, 16, 28) for x in (-22, -8, 6, 20)]
    return [[shadow(42, 70)],
            [rect(0, 6, 70, 64, '#ffffff', '#d0d8e8', corner=6)],
            [rect(0, -18, 70, 18, '#ff6a6a', '#d03040', corner=6, ol=False), rect(0, -12, 70, 6, '#d03040', ol=False)]
            + cells + [star(20, 28, 9, GOLD[0], GOLD[1], ol=False)],
            [cap(-18, -28, 6, 16, STEEL[0], STEEL[1]), cap(18, -28, 6, 16, STEEL[0], STEEL[1])]]

def trophy():
    return [[shadow(42, 60)],
            [ring(-24, -14, 26, 30, 6, GOLD[0], GOLD[1]), ring(24, -14, 26, 30, 6, GOLD[0], GOLD[1]),
             poly([(-26, -32), (26, -32), (18, 4), (0, 12), (-18, 4)], GOLD[0], GOLD[1]),
             rect(0, 20, 10, 16, GOLD[0], GOLD[1]), rect(0, 34, 40, 12, '#8a5a30', '#4a2a10', corner=3)],
            [star(0, -14, 11, '#fff8d0', '#ffe080', ol=False), cap(-14, -22, 6, 18, '#ffffffa0', ol=False, rot=10),
             sparkle(28, -36, 9)]]

# ---------- skills: a tile per group kind with the picture on it ----------
TILE_WEAPON = ('#ff9a6a', '#a8302a'); TILE_ACTIVE = ('#7ab8ff', '#3a3ab0'); TILE_PASSIVE = ('#8ae0a0', '#1e7a6a')
TILE_SUPER = ('#ffe08a', '#c0601a'); TILE_ITEM = ('#d8b088', '#7a4a30')

def tile(col, corner=16):
    return [[rect(0, 0, 90, 90, col[0], col[1], corner=corner)],
            [circ(0, -6, 84, 84, '#ffffff50', '#ffffff00', grad='radial', ol=False),
             ring(0, 0, 84, 84, 2, '#ffffff30', ol=False),
             cap(-22, -38, 30, 4, '#ffffff70', ol=False)]]

def on_tile(col, stages, scale=0.78, dy=0):
    return tile(col) + place(stages, dy=dy, scale=scale)

def no_shadow(stages):
    return stages[1:]

def orbs():
    st = [[ring(0, 0, 70, 70, 3, '#ffffff50', ol=False)]]
    balls = []
    for a in (0, 120, 240):
        x, y = 35 * math.cos(math.radians(a - 90)), 35 * math.sin(math.radians(a - 90))
        balls.append(circ(x, y, 26, 26, '#fff6c0', '#f0a020', grad='radial'))
    return st + [balls, [circ(0, 0, 22, 22, '#ffffff', '#a0d0ff', grad='radial')]]

def lightning():
    return [[circ(0, 0, 80, 80, '#e0f4ff80', '#e0f4ff00', grad='radial', ol=False)]] + \
        [bolt(0, 0, 1.0, ('#ffffff', '#60c8ff'))]

def boomerang():
    return [[line([(-30, 26), (0, -26), (30, 26)], 18, WOOD[0], WOOD[1])],
            [line([(-26, 18), (0, -20), (26, 18)], 4, '#ffffff50', ol=False),
             circ(0, -24, 10, 10, RED[0], RED[1])]]

def flame(x=0, y=0, s=1.0):
    outer = [(0, -44), (14, -18), (28, -10), (26, 14), (12, 30), (-12, 30), (-26, 14), (-24, -8), (-12, 0), (-8, -22)]
    inner = [(0, -20), (10, 0), (14, 14), (6, 24), (-6, 24), (-14, 14), (-8, 0)]
    sc = lambda pts: [(px * s, py * s) for px, py in pts]
    return [[poly(sc(outer), '#ffd04a', '#f04010', x=x, y=y)],
            [poly(sc(inner), '#fffbd0', '#ffb020', ol=False, x=x, y=y + 2 * s)]]

def ghost():
    body = [(-22, -8), (-18, -26), (0, -34), (18, -26), (22, -8), (24, 24), (14, 16), (6, 26), (-4, 16), (-14, 26),
            (-24, 18)]
    return [[circ(0, 0, 84, 84, '#c0fff880', '#c0fff800', grad='radial', ol=False)],
            [poly(body, '#f0ffff', '#80d8e8')],
            [circ(-8, -10, 8, 12, '#20304a', ol=False), circ(8, -10, 8, 12, '#20304a', ol=False),
             circ(-6, -13, 3, 4, '#ffffff', ol=False), circ(10, -13, 3, 4, '#ffffff', ol=False)]]

def sword(col=STEEL, hilt=GOLD):
    return [[poly([(-7, 14), (-7, -34), (0, -46), (7, -34), (7, 14)], col[0], col[1]),
             rect(0, 18, 40, 8, hilt[0], hilt[1], corner=3),
             rect(0, 31, 9, 20, '#8a4a2a', '#4a2010', corner=2),
             circ(0, 44, 12, 12, hilt[0], hilt[1])],
            [line([(0, -40), (0, 10)], 2, '#ffffff90', ol=False)]]

def strength():
    return [[circ(0, 0, 84, 84, '#ffb08080', '#ffb08000', grad='radial', ol=False)]] + \
        place(sword(), rot=40, scale=1.0) + place([[arrow_up(0, 0, '#ff6a4a', '#c02010')]], dx=26, dy=20, scale=0.8)

def arrow_up(x, y, c1='#8aff8a', c2='#20a040'):
    return poly([(0, -18), (16, 0), (6, 0), (6, 16), (-6, 16), (-6, 0), (-16, 0)], c1, c2, x=x, y=y)

def arrow_down(x, y, c1='#ff8a8a', c2='#c02020'):
    return poly([(0, 18), (16, 0), (6, 0), (6, -16), (-6, -16), (-6, 0), (-16, 0)], c1, c2, x=x, y=y)

def swift():
    lines = [line([(-44, y), (-16, y)], 5, '#ffffffb0', ol=False) for y in (-14, 0, 14)]
    return [lines] + place(no_shadow(gale_boots(0)), dx=8, scale=0.82)

def physique():
    return [[circ(0, 0, 84, 84, '#ffa0a080', '#ffa0a000', grad='radial', ol=False)], heart(0, 0, 1.25),
            heart_shine(0, 0, 1.25) + [arrow_up(24, 22)]]

def magnet():
    return [[ring(0, -4, 64, 64, 18, '#ff6a5a', '#c02030', arc=[0, 180]),
             rect(-23, 14, 18, 28, '#ff6a5a', '#c02030'), rect(23, 14, 18, 28, '#ff6a5a', '#c02030')],
            [rect(-23, 26, 18, 12, STEEL[0], STEEL[1]), rect(23, 26, 18, 12, STEEL[0], STEEL[1])],
            [cap(-24, -18, 6, 16, '#ffffff80', ol=False, rot=-30),
             ring(0, 30, 30, 14, 2.5, '#ffffffa0', ol=False, arc=[200, 340]),
             ring(0, 36, 44, 18, 2.5, '#ffffff70', ol=False, arc=[205, 335])]]

def stopwatch():
    return [[rect(0, -38, 14, 10, STEEL[0], STEEL[1], corner=2), rect(26, -28, 10, 8, STEEL[0], STEEL[1], rot=45),
             circ(0, 4, 72, 72, '#ffffff', '#c0cce0')],
            [ring(0, 4, 62, 62, 3, '#3a64c0', ol=False),
             C('ring', 0, 4, 56, 56, '#ffd040a0', thickness=28, arc=[30, 90], ol=False),
             line([(0, 4), (14, -14)], 4, '#2a3040', ol=False), circ(0, 4, 8, 8, '#e04040', ol=False)]]

def critical():
    return [[star(0, 0, 44, '#fff0a0', '#ff8a20', corners=8, inner=0.55)],
            [ring(0, 0, 50, 50, 5, '#e02020', ol=False), circ(0, 0, 14, 14, '#e02020', ol=False),
             line([(-30, 0), (-16, 0)], 4, '#e02020', ol=False), line([(16, 0), (30, 0)], 4, '#e02020', ol=False),
             line([(0, -30), (0, -16)], 4, '#e02020', ol=False), line([(0, 16), (0, 30)], 4, '#e02020', ol=False)]]

def skull(x=0, y=0, s=1.0, col=BONE):
    return [[circ(x, y - 6 * s, 56 * s, 50 * s, col[0], col[1]), rect(x, y + 18 * s, 30 * s, 18 * s, col[0], col[1],
                                                                       corner=4 * s)],
            [circ(x - 12 * s, y - 4 * s, 16 * s, 16 * s, '#2a1a2a', ol=False),
             circ(x + 12 * s, y - 4 * s, 16 * s, 16 * s, '#2a1a2a', ol=False),
             poly([(0, -5 * s), (5 * s, 4 * s), (-5 * s, 4 * s)], '#2a1a2a', ol=False, x=x, y=y + 10 * s),
             line([(-6 * s, 0), (-6 * s, 8 * s)], 2.5 * s, '#2a1a2a', ol=False, x=x, y=y + 20 * s),
             line([(0, 0), (0, 8 * s)], 2.5 * s, '#2a1a2a', ol=False, x=x, y=y + 20 * s),
             line([(6 * s, 0), (6 * s, 8 * s)], 2.5 * s, '#2a1a2a', ol=False, x=x, y=y + 20 * s)]]

def corpse_burst():
    return [[star(0, 0, 46, '#ffe070', '#ff5020', corners=10, inner=0.6)]] + skull(0, 4, 0.75)

def frost_orb():
    flake = [line([(0, -22), (0, 22)], 4, '#ffffff', ol=False, rot=a) for a in (0, 60, 120)]
    return [[circ(0, 0, 88, 88, '#d0f8ff80', '#d0f8ff00', grad='radial', ol=False)],
            [circ(0, 0, 62, 62, '#f0ffff', '#40a8e8', grad='radial')], flake,
            [glint(-14, -16, 14, 6)]]

def bullet(x, y, rot, col=GOLD):
    return place([[cap(0, 4, 12, 30, col[0], col[1]), rect(0, 12, 12, 14, GOLD_D[0], GOLD_D[1])]], dx=x, dy=y,
                 rot=rot)[0]

def split_shot():
    trails = [line([(0, 30), (x * 0.6, -4)], 4, '#ffffff70', ol=False) for x in (-40, 0, 40)]
    return [trails, bullet(-22, -10, -35) + bullet(0, -16, 0) + bullet(22, -10, 35)]

def cloud(x, y, s=1.0, col=('#e0e8f8', '#8090b0')):
    return [circ(x - 16 * s, y + 4 * s, 34 * s, 28 * s, col[0], col[1]),
            circ(x + 4 * s, y - 6 * s, 40 * s, 36 * s, col[0], col[1]),
            circ(x + 20 * s, y + 6 * s, 30 * s, 24 * s, col[0], col[1]),
            rect(x + 2 * s, y + 12 * s, 60 * s, 14 * s, col[1], col[1], corner=7 * s)]

def thunderstorm():
    return [place([bolt(0, 0, 0.6, ('#ffffff', '#ffd020'))], dx=-4, dy=16)[0]] + \
        [cloud(0, -14, 1.05, ('#c8d0e8', '#5a6488'))] + [place([bolt(0, 0, 0.4, ('#ffffff', '#ffd020'))], dx=22, dy=26)[0]]

def drumstick():
    return [[circ(24, 22, 14, 14, BONE[0], BONE[1]), circ(30, 16, 14, 14, BONE[0], BONE[1]),
             line([(6, 6), (24, 20)], 9, BONE[0], BONE[1]),
             circ(-8, -8, 56, 50, '#f0a050', '#a04a10', rot=40)],
            [cap(-18, -18, 14, 6, '#ffffff80', ol=False, rot=-40), circ(-2, 0, 8, 6, '#c06020', ol=False)]]

def coin_bag():
    return [[circ(0, 10, 70, 62, '#d8a868', '#8a5a28'), poly([(-14, -16), (14, -16), (22, -36), (-22, -36)],
                                                              '#d8a868', '#8a5a28')],
            [rect(0, -16, 34, 7, '#5a3414', corner=3, ol=False)],
            coin(0, 14, 0.34), [sparkle(24, -26, 9)]]

def lucky_coin():
    leaf = [circ(x, y, 16, 16, '#90f070', '#2a9a3a') for x, y in ((-8, -8), (8, -8), (-8, 8), (8, 8))]
    return [coin(0, 0, 1.0)[:3] + [circ(0, 0, 56, 52, GOLD[0], GOLD[1], ol=False)], leaf,
            [line([(0, 0), (6, 20)], 3, '#2a9a3a', ol=False), glint(-22, -22, 18, 7)]]


# ---------- talents and challenge handicaps ----------
def badge(col, rim=STEEL):
    return [[circ(0, 0, 90, 90, rim[0], rim[1])],
            [circ(0, 0, 76, 76, col[0], col[1], ol=False),
             circ(0, -8, 70, 60, '#ffffff40', '#ffffff00', grad='radial', ol=False),
             cap(-18, -34, 26, 4, '#ffffff80', ol=False, rot=-20)]]

def on_badge(col, stages, scale=0.72, rim=STEEL, dy=0):
    return badge(col, rim) + place(stages, dy=dy, scale=scale)

def shield(col=BLUE, rim=GOLD, emblem=None):
    outline = [(-30, -30), (0, -38), (30, -30), (28, 4), (0, 36), (-28, 4)]
    inner = [(-22, -24), (0, -30), (22, -24), (20, 2), (0, 26), (-20, 2)]
    st = [[poly(outline, rim[0], rim[1])], [poly(inner, col[0], col[1], ol=False),
                                            poly([(-22, -24), (0, -30), (0, 26), (-20, 2)], '#ffffff30', ol=False)]]
    if emblem:
        st.append(emblem)
    return st

def monster(col=('#b8f080', '#4a9a30')):
    return [[circ(-20, -24, 14, 22, BONE[0], BONE[1], rot=-25), circ(20, -24, 14, 22, BONE[0], BONE[1], rot=25),
             circ(0, 4, 66, 60, col[0], col[1])],
            [circ(-12, -2, 16, 14, '#ffffff', ol=False), circ(12, -2, 16, 14, '#ffffff', ol=False),
             circ(-11, 0, 7, 8, '#2a1020', ol=False), circ(11, 0, 7, 8, '#2a1020', ol=False),
             line([(-14, 18), (-6, 14), (0, 18), (6, 14), (14, 18)], 3, '#2a1020', ol=False),
             poly([(-10, 15), (-6, 22), (-3, 15)], '#ffffff', ol=False), poly([(3, 15), (6, 22), (10, 15)], '#ffffff',
                                                                               ol=False)]]

def with_corner(stages, corner):
    return stages + place(corner, dx=26, dy=24, scale=0.7)

def eye_dark():
    return [[circ(0, 0, 70, 40, '#ffffff', '#c0c8d8')],
            [circ(0, 0, 30, 30, '#4a7ad0', '#20306a', ol=False), circ(0, 0, 14, 14, '#101020', ol=False),
             circ(-5, -5, 6, 6, '#ffffff', ol=False),
             C('ring', 0, 0, 96, 96, '#101830d0', thickness=22, ol=False)]]

def crown(x=0, y=0, s=1.0):
    pts = [(-26, 12), (-30, -16), (-14, -2), (0, -22), (14, -2), (30, -16), (26, 12)]
    return [[poly([(px * s, py * s) for px, py in pts], GOLD[0], GOLD[1], x=x, y=y)],
            [circ(x, y + 4 * s, 8 * s, 8 * s, RED[0], RED[1], ol=False), rect(x, y + 10 * s, 52 * s, 4 * s, GOLD_D[1], ol=False)]]


# ---------- shop ----------
def tag():
    return [[poly([(-29, -17), (20, -17), (30, 0), (20, 17), (-29, 17)], '#ff5a4a', '#c01a2a')],
            [cap(-6, -12, 40, 2.5, '#ffffff70', ol=False)]]

def gold_pile(n):
    spots = [(0, 10), (-22, 16), (22, 16), (-12, -4), (12, -2), (0, -16), (-30, 2), (30, 4)][:n]
    stages = [[shadow(40, 20 + 12 * n)]]
    for x, y in sorted(spots, key=lambda p: p[1]):
        stages.append(coin(x, y, 0.48))
    return stages

def gold_bag():
    return [[shadow(42, 80)], [circ(0, 12, 76, 66, '#d8a868', '#8a5a28'),
                               poly([(-14, -16), (14, -16), (22, -34), (-22, -34)], '#d8a868', '#8a5a28')],
            coin(-8, -30, 0.3) + coin(10, -32, 0.3), [rect(0, -16, 36, 7, '#5a3414', corner=3, ol=False)],
            coin(0, 16, 0.38)]

def gold_chest():
    heap = []
    for x, y in ((-20, -30), (20, -30), (0, -36), (-10, -40), (10, -42)):
        heap += coin(x, y, 0.3)
    return chest() + [heap]

def diamond_pile(n):
    spots = [(0, 4), (-22, 12), (22, 12), (-11, -10), (11, -10), (0, 18), (-30, -4), (30, -4), (0, -24),
             (-20, 26), (20, 26)][:n]
    s = 0.9 if n == 1 else 0.5
    stages = [[shadow(42, 30 + 8 * n)]]
    if n >= 5:
        stages.append([circ(0, 0, 110, 90, '#c0f0ff70', '#c0f0ff00', grad='radial', ol=False)])
    for x, y in sorted(spots, key=lambda p: p[1]):
        stages.append(gem(x, y, s, BLUE, sparkle_at=False, simple=n > 5))
    stages.append([sparkle(-26, -28, 10), sparkle(30, -14, 7)])
    return stages

def diamond_box():
    return [[shadow(42, 84)], [rect(0, 16, 76, 40, '#6a5ad0', '#2a2070', corner=6)]] + \
        [gem(x, y, 0.5, BLUE, False) for x, y in ((-18, -6), (18, -6), (0, -12))] + \
        [[rect(0, 22, 80, 30, '#8a7aff', '#3a2a90', corner=6)],
         [rect(0, 22, 16, 30, GOLD[0], GOLD[1], ol=False), sparkle(28, -24, 9)]]

def pack_bg(col):
    """A wide banner behind a chapter pack's title: light rays, confetti and a gift."""
    rays = [poly([(0, 0), (-40, -220), (40, -220)], '#ffffff18', ol=False, x=110, y=20, rot=a) for a in range(0, 360, 60)]
    confetti = [rect(x, y, 8, 4, c, ol=False, rot=r) for x, y, c, r in (
        (-140, -70, '#ffd040', 20), (-90, 80, '#ff6a8a', -30), (-30, -80, '#6ae0ff', 50), (40, 70, '#a0ff6a', 10),
        (150, -80, '#ffd040', -40), (-150, 60, '#ffffff', 70), (0, 40, '#ffd04080', 0))]
    return [[rect(0, 0, 314, 194, col[0], col[1], corner=18)], rays + confetti +
            [circ(110, 20, 160, 160, '#ffffff50', '#ffffff00', grad='radial', ol=False)]] + \
        place(no_shadow(gift()), dx=96, dy=18, scale=1.15) + place([gem(0, 0, 0.9, BLUE)], dx=40, dy=56) + \
        [[sparkle(60, -60, 12), sparkle(150, 60, 9)]]

def marker(slot):
    """The small round slot badge on an item cell: the slot's shape in white on a dark disc."""
    return [[circ(0, 0, 90, 90, '#4a4a58', '#24242c')]] + silhouette(slot, 0, 2, 0.62, '#ffffff')

# ---------- chapter cards: a scene clipped to a rounded card ----------
CARD = (400, 250)

def scene(sky, parts):
    """`parts` are drawn only where the card is, so hills and rivers may run past its edge."""
    inside = []
    for c in parts:
        c = dict(c)
        c['ol'], c['mode'] = False, 'inside'
        inside.append(c)
    return [[rect(0, 0, CARD[0] - 2, CARD[1] - 2, sky[0], sky[1], corner=28, ol=False)], inside,
            [rect(0, 0, CARD[0] - 2, CARD[1] - 2, '#00000000', corner=28, ol=False, edge=OUT, edgeWidth=4),
             cap(-110, -108, 120, 5, '#ffffff50', ol=False)]]

def hill(x, y, w, h, col):
    return circ(x, y, w, h, col[0], col[1])

def wilds():
    parts = [circ(110, -40, 90, 90, '#fff6c0', '#ffc060', grad='radial'),
             circ(110, -40, 200, 200, '#fff0b060', '#fff0b000', grad='radial'),
             poly([(-200, 10), (-150, -40), (-120, -34), (-90, 10)], '#c07a5a', '#8a4a3a'),
             poly([(-40, 10), (0, -26), (40, -20), (80, 10)], '#b06a50', '#7a4030'),
             hill(-120, 100, 380, 160, ('#8ac850', '#4a8a2a')), hill(150, 110, 360, 150, ('#7ab848', '#3a7a24')),
             rect(-150, 10, 6, 50, '#5a3a20', ol=False), circ(-150, -14, 44, 40, '#5a9a3a', '#2a6a24'),
             circ(-170, 0, 30, 28, '#5a9a3a', '#2a6a24'),
             poly([(0, -30), (34, 0), (-34, 0)], '#e8d8b0', '#b89a70', x=40, y=30),
             rect(40, 44, 50, 28, '#d8c090', '#a08058'), rect(40, 50, 14, 16, '#4a2a14', ol=False),
             poly([(-6, 0), (6, 0), (0, -60)], '#6a4a2a', x=70, y=46),
             poly([(0, 0), (26, 8), (0, 16)], '#ff5a4a', x=70, y=-14),
             circ(-40, 110, 90, 30, '#5a9a3a60', ol=False), circ(160, 60, 30, 20, '#ffe07a', '#e0a030')]
    return scene(('#ffb070', '#ffe0a0'), parts)

def tomb(x, y, s=1.0):
    return [rect(x, y, 30 * s, 44 * s, '#a8b0c8', '#5a6080', corner=12 * s),
            rect(x, y - 2 * s, 14 * s, 3 * s, '#3a4060', ol=False), rect(x, y - 8 * s, 3 * s, 16 * s, '#3a4060', ol=False)]

def graveyard():
    parts = [circ(120, -60, 70, 70, '#fffff0', '#d0d8ff', grad='radial'),
             circ(120, -60, 180, 180, '#d0d8ff40', '#d0d8ff00', grad='radial'),
             circ(140, -70, 54, 54, '#3a2a6a', ol=False),
             hill(-100, 110, 420, 170, ('#4a3a7a', '#2a1a4a')), hill(160, 120, 340, 140, ('#3a2a6a', '#1a1030')),
             rect(-60, -10, 6, 70, '#1a1030', ol=False), line([(-60, -20), (-36, -40), (-20, -44)], 4, '#1a1030'),
             line([(-60, -10), (-84, -30)], 4, '#1a1030')]
    for x, y, s in ((-150, 60, 1.0), (-100, 50, 0.9), (20, 64, 1.1), (80, 80, 1.0), (150, 76, 0.9)):
        parts += tomb(x, y, s)
    parts += [rect(0, 100, 400, 20, '#c0b8ff30', ol=False), circ(-60, 90, 260, 30, '#d0c8ff30', ol=False),
              circ(30, 10, 20, 24, '#a0ffb0a0', '#a0ffb000', grad='radial'),
              circ(-170, 20, 16, 18, '#a0ffb0a0', '#a0ffb000', grad='radial')]
    return scene(('#2a1a5a', '#6a4a9a'), parts)

def lava():
    parts = [circ(0, 40, 420, 200, '#ff604050', '#ff604000', grad='radial'),
             poly([(-150, 80), (-40, -60), (0, -60), (110, 80)], '#5a3030', '#2a1418'),
             poly([(-40, -60), (0, -60), (10, -30), (-14, -44), (-30, -26)], '#ffa030', '#e03010'),
             circ(-20, -80, 80, 50, '#80606080', ol=False), circ(10, -110, 100, 60, '#60505070', ol=False),
             poly([(-200, 125), (-200, 60), (-100, 40), (0, 70), (200, 40), (200, 125)], '#3a2024', '#1a0c10'),
             line([(-200, 100), (-100, 80), (0, 104), (90, 84), (200, 96)], 22, '#ffe060', '#ff4a10'),
             line([(-30, -40), (-50, 20), (-60, 70)], 10, '#ffc040', '#ff4010'),
             poly([(-20, 0), (20, 0), (10, -30), (-14, -26)], '#4a2a2a', x=150, y=60),
             poly([(-16, 0), (16, 0), (6, -22)], '#4a2a2a', x=-150, y=60),
             circ(60, -20, 6, 6, '#ffc040', ol=False), circ(-90, 0, 5, 5, '#ffc040', ol=False),
             circ(120, -60, 4, 4, '#ffc040', ol=False)]
    return scene(('#4a0c18', '#c03a20'), parts)

def temple():
    pillars = []
    for x in (-90, -45, 0, 45, 90):
        pillars += [rect(x, 20, 24, 100, '#f0e8d0', '#b8a880'), rect(x, -32, 32, 8, '#d8ccb0'),
                    line([(x - 5, -26), (x - 5, 66)], 2, '#a8987060', ol=False)]
    parts = [circ(0, -20, 380, 220, '#fff8e060', '#fff8e000', grad='radial'),
             hill(-160, 130, 300, 120, ('#6ab08a', '#2a6a5a')), hill(170, 130, 300, 110, ('#5aa07a', '#2a5a4a')),
             poly([(-130, -40), (0, -90), (130, -40)], '#f8f0d8', '#c8b890'),
             rect(0, -40, 268, 12, '#d8ccb0', '#b0a080')] + pillars + [
             rect(0, 74, 260, 14, '#d8ccb0', '#a89878'), rect(0, 88, 300, 14, '#c8bca0', '#988868'),
             circ(0, -60, 20, 20, '#ffd040', '#e08a20'),
             poly([(-8, 0), (8, 0), (0, -20)], '#4a9a7a', x=-170, y=60), poly([(-8, 0), (8, 0), (0, -20)], '#4a9a7a', x=180, y=64)]
    return scene(('#5ab8e0', '#c0f0ff'), parts)

def gate():
    bricks = [line([(-200, y), (200, y)], 2, '#00000040', ol=False) for y in (30, 60, 90)]
    parts = [circ(0, 0, 400, 260, '#ff80ff30', '#ff80ff00', grad='radial'),
             rect(0, 60, 420, 140, '#7a7090', '#3a3050')] + bricks + [
             rect(x, -18, 40, 26, '#7a7090', '#4a4060') for x in (-170, -110, 110, 170)] + [
             rect(-150, 10, 40, 120, '#8a80a0', '#4a4060'), rect(150, 10, 40, 120, '#8a80a0', '#4a4060'),
             circ(0, 40, 150, 170, '#3a2a4a', ol=False),
             circ(0, 40, 124, 144, '#ffffff', '#c040ff', grad='radial'),
             ring(0, 40, 124, 144, 10, '#ffb0ff', '#8a20d0'),
             circ(0, 40, 50, 60, '#ffffffa0', '#ffffff00', grad='radial'),
             poly([(-10, 0), (10, 0), (4, -40), (-4, -40)], '#ffffff80', x=0, y=20),
             rect(-150, -58, 8, 60, '#5a3a20', ol=False), poly([(0, 0), (30, 8), (0, 18)], '#ff5a4a', x=-146, y=-86),
             rect(150, -58, 8, 60, '#5a3a20', ol=False), poly([(0, 0), (30, 8), (0, 18)], '#ff5a4a', x=154, y=-86)]
    return scene(('#1a1a4a', '#6a3a8a'), parts)

def unknown_chapter():
    parts = [circ(0, 0, 360, 220, '#6a7aa050', '#6a7aa000', grad='radial'),
             hill(-120, 120, 360, 140, ('#2a3048', '#141828')), hill(150, 130, 320, 120, ('#242a40', '#101420'))]
    return scene(('#1a2038', '#3a4468'), parts) + question(0, -6, 2.6, '#c8d0e8')

# ---------- lobby bar, tabs and buttons ----------
def crossed_swords():
    return place(sword(), rot=-45, dx=-4) + place(sword(), rot=45, dx=4)

def shop_bag():
    return [[ring(0, -18, 40, 40, 6, '#c89050', '#7a4a20', arc=[0, 180]),
             rect(0, 12, 70, 60, '#ffb060', '#d0502a', corner=10)],
            [rect(0, -12, 70, 10, '#ffffff40', ol=False), cap(-24, 2, 6, 26, '#ffffff50', ol=False)]] + \
        place([gem(0, 0, 0.6, BLUE, False)], dy=18)

def shield_and_sword():
    return place(sword(), rot=45, scale=1.12) + place(shield(BLUE, STEEL), dx=4, dy=4, scale=0.74)

def crowned_demon():
    return place(crown(), dy=-32, scale=0.9) + place(monster(('#ff8a6a', '#b02a2a')), dy=8, scale=0.95)

def spellbook():
    return [[rect(4, 4, 64, 76, '#f8f0e0', '#c8b890', corner=4), rect(-4, 0, 64, 76, '#c890ff', '#5a2aa0', corner=6)],
            [rect(-32, 0, 8, 76, '#3a1a6a', ol=False), ring(-2, 0, 40, 40, 3, GOLD[0], GOLD[1], ol=False),
             star(-2, 0, 14, GOLD[0], GOLD[1], ol=False), cap(-14, -30, 24, 3, '#ffffff80', ol=False),
             sparkle(30, -36, 9)]]

def padlock(col=STEEL):
    return [[ring(0, -14, 44, 48, 9, col[0], col[1], arc=[0, 180]), rect(-17.5, -10, 9, 14, col[0], col[1]),
             rect(17.5, -10, 9, 14, col[0], col[1]), rect(0, 14, 62, 46, GOLD[0], GOLD[1], corner=8)],
            [circ(0, 9, 12, 12, '#3a2a10', ol=False), rect(0, 18, 5, 16, '#3a2a10', ol=False),
             cap(-18, -2, 18, 4, '#ffffff90', ol=False)]]

def cog():
    teeth = [rect(0, 0, 18, 86, '#c8d4ec', '#6a7a98', rot=a, corner=3) for a in (0, 45, 90, 135)]
    return [teeth + [circ(0, 0, 66, 66, '#c8d4ec', '#6a7a98')],
            [circ(0, 0, 26, 26, '#000000', mode='erase'), ring(0, 0, 52, 52, 3, '#ffffff50', ol=False)]]

def plus_badge():
    return [[circ(0, 0, 86, 86, '#8af070', '#2a9a3a')],
            [rect(0, 0, 16, 52, '#ffffff', corner=4, ol=False), rect(0, 0, 52, 16, '#ffffff', corner=4, ol=False),
             cap(-18, -26, 22, 5, '#ffffff70', ol=False, rot=-30)]]

def check_badge():
    return [[circ(0, 0, 86, 86, '#8af070', '#2a9a3a')],
            [line([(-20, 2), (-6, 16), (20, -14)], 13, '#ffffff', ol=False),
             cap(-18, -26, 22, 5, '#ffffff70', ol=False, rot=-30)]]

def open_chest():
    col, band = WOOD, GOLD
    return [[shadow(40, 80), circ(0, -10, 100, 80, '#fff0a090', '#fff0a000', grad='radial', ol=False)],
            [C('roundrect', 0, -34, 78, 26, col[1], '#4a2410', corner=10), rect(0, 14, 78, 40, col[0], col[1], corner=4)],
            [rect(0, -4, 74, 12, '#2a1004', ol=False)] + coin(-14, -6, 0.22) + coin(12, -8, 0.22) + [
             rect(-26, 18, 8, 34, band[0], band[1], ol=False), rect(26, 18, 8, 34, band[0], band[1], ol=False),
             rect(0, 8, 14, 14, band[0], band[1], corner=3), sparkle(-24, -30, 9), sparkle(26, -20, 7)]]

def patrol_flag():
    return [[circ(0, 0, 90, 90, '#8af0c8', '#1a8a6a')],
            [circ(0, -6, 70, 60, '#ffffff40', '#ffffff00', grad='radial', ol=False)],
            [rect(-14, 4, 6, 58, '#f0e0c0', '#a08050'),
             poly([(0, 0), (34, 10), (0, 24)], '#ff6a5a', '#c02a2a', x=-11, y=-24),
             circ(-14, -26, 10, 10, GOLD[0], GOLD[1]), circ(2, 32, 44, 10, '#1a5a4a', ol=False)]]

# ---------- weapons as the hero holds them: seen from above, muzzle up ----------
def held_pistol():
    return [[rect(0, 30, 22, 34, GUN[0], GUN[1], corner=5), rect(0, -8, 18, 76, STEEL[0], STEEL[1], corner=4)],
            [circ(0, -42, 8, 8, '#1a1a22', ol=False), line([(0, -36), (0, 20)], 3, '#ffffff70', ol=False)]]

def held_shotgun():
    return [[rect(0, 44, 26, 32, WOOD[0], WOOD[1], corner=6), rect(0, 20, 24, 28, GUN[0], GUN[1], corner=3),
             rect(0, -22, 14, 80, STEEL_D[0], STEEL_D[1], corner=3)],
            [rect(0, -2, 22, 26, WOOD[0], WOOD[1], corner=4), circ(0, -58, 8, 8, '#101014', ol=False),
             line([(-2, -54), (-2, -30)], 2.5, '#ffffff60', ol=False)]]

def held_laser():
    return [[rect(0, 14, 32, 84, '#ffffff', '#b8c4d8', corner=10), rect(0, -34, 18, 30, STEEL_D[0], STEEL_D[1], corner=3),
             circ(0, -50, 22, 16, CYAN[0], CYAN[1])],
            [rect(0, 14, 10, 60, CYAN[0], CYAN[1], corner=4, ol=False), circ(0, -50, 10, 8, '#ffffff', ol=False),
             ring(0, -30, 22, 8, 2.5, CYAN[1], ol=False), ring(0, -38, 22, 8, 2.5, CYAN[1], ol=False)]]

def energy_cell():
    return [[rect(0, -36, 26, 10, STEEL[0], STEEL[1], corner=3), rect(0, 6, 52, 76, '#ffffff', '#a8b8d0', corner=10)],
            [rect(0, 12, 38, 56, CYAN[0], CYAN[1], corner=6, ol=False), cap(-16, -8, 5, 30, '#ffffffa0', ol=False)]] + \
        place([bolt(0, 0, 0.5, ('#ffffff', '#e0f8ff'))], dy=12)

# ---------- small cell badges ----------
def up_badge():
    return [[circ(0, 0, 86, 86, '#8af070', '#2a9a3a')],
            [poly([(0, -28), (26, 4), (10, 4), (10, 26), (-10, 26), (-10, 4), (-26, 4)], '#ffffff', ol=False),
             cap(-18, -26, 22, 5, '#ffffff70', ol=False, rot=-30)]]

def plus_tag():
    return [[rect(0, 0, 132, 90, '#ffc860', '#d06a10', corner=24)],
            [rect(0, 0, 14, 56, '#ffffff', corner=4, ol=False), rect(0, 0, 56, 14, '#ffffff', corner=4, ol=False),
             cap(-30, -32, 40, 5, '#ffffff70', ol=False)]]

def play_badge():
    return [[circ(0, 0, 86, 86, '#ffffff', '#d0e0ff')],
            [poly([(-12, -22), (24, 0), (-12, 22)], '#3a74d0', '#2a50a0', ol=False, x=3)]]

# ---------- side buttons: the picture sits above the button's label band ----------
def side_button(col, stages, scale=0.6):
    return [[rect(0, 0, 90, 90, col[0], col[1], corner=18)],
            [circ(0, -16, 80, 70, '#ffffff50', '#ffffff00', grad='radial', ol=False),
             rect(0, 32, 84, 22, '#00000050', corner=8, ol=False), cap(-20, -38, 30, 4, '#ffffff70', ol=False)]] + \
        place(stages, dy=-12, scale=scale)

def envelope():
    return [[rect(0, 0, 80, 56, '#ffffff', '#c8d4e8', corner=6)],
            [poly([(-38, -26), (38, -26), (0, 4)], '#e8eef8', '#b0c0d8', ol=False),
             line([(-38, -26), (0, 4), (38, -26)], 3, '#8a9ab8', ol=False),
             circ(0, 2, 16, 16, '#ff5a5a', '#c02030')]]

def clipboard():
    rows = []
    for y in (-10, 6, 22):
        rows += [line([(-18, y), (-13, y + 5), (-6, y - 4)], 3.5, '#2a9a3a', ol=False),
                 rect(10, y, 24, 4, '#a0aac0', ol=False)]
    return [[rect(0, 6, 66, 80, '#d8a868', '#8a5a28', corner=6)],
            [rect(0, 8, 54, 66, '#ffffff', '#dde4ee', corner=3)] + rows,
            [rect(0, -32, 30, 12, STEEL[0], STEEL[1], corner=4)]]

def signin_calendar():
    return [[rect(0, 6, 72, 66, '#ffffff', '#d0d8e8', corner=6)],
            [rect(0, -16, 72, 20, '#6ab0ff', '#2a6ad0', corner=6, ol=False), rect(0, -10, 72, 8, '#2a6ad0', ol=False),
             line([(-16, 14), (-4, 26), (18, 2)], 8, '#2a9a3a', ol=False)],
            [cap(-18, -28, 7, 18, STEEL[0], STEEL[1]), cap(18, -28, 7, 18, STEEL[0], STEEL[1])]]

def seven_days():
    return [[rect(0, 4, 72, 70, '#ffe08a', '#e0901c', corner=8)],
            [star(0, 6, 28, '#ffffff', '#fff2c0', ol=False), ring(0, 6, 62, 62, 3, '#ffffff60', ol=False)],
            [rect(0, -30, 84, 16, '#ff6a6a', '#c02a3a', corner=4)]]

# ---------- item cell frames: the colour tells the quality ----------
def cell_frame(col, units=96):
    k = units / 96
    # The large panel is stretched across info headers: it keeps to its colour, centre light and rim.
    trim = [] if units > 96 else [rect(0, 0, 82, 82, '#00000000', corner=8, ol=False, edge='#ffffff48', edgeWidth=2),
                                  rect(0, 38, 84, 10, '#00000020', corner=4, ol=False),
                                  cap(-18, -40, 36, 3.5, '#ffffff70', ol=False)]
    return place([[rect(0, 0, 90, 90, col[0], col[1], corner=12)],
                  [circ(0, -6, 96, 90, '#ffffff38', '#ffffff00', grad='radial', ol=False)] + trim], scale=k)

# ---------- lobby dialogs ----------
def close_badge():
    return [[circ(0, 0, 86, 86, '#ff7a6a', '#c02a2a')],
            [line([(-16, -16), (16, 16)], 12, '#ffffff', ol=False), line([(16, -16), (-16, 16)], 12, '#ffffff', ol=False),
             cap(-16, -28, 24, 5, '#ffffff70', ol=False, rot=-30)]]

def feature(stages, col):
    """A feature's picture on a glowing disc, for the window that announces it."""
    return [[circ(0, 0, 96, 96, col + '90', col + '00', grad='radial', ol=False),
             star(0, 0, 48, col + 'a0', col + '00', corners=12, inner=0.7, grad='radial', ol=False)]] + place(stages, scale=0.78)

def hero():
    """The patrolling hero, standing on a patch of grass with a pistol at the ready (150 x 176)."""
    skin = ('#ffd8b0', '#e0a070')
    return [[circ(0, 70, 120, 26, '#4a9a4a', '#2a6a2a', ol=False), circ(0, 70, 90, 16, '#00000040', ol=False)],
            [rect(-14, 50, 16, 34, '#4a5a7a', '#2a3450', corner=5), rect(14, 50, 16, 34, '#4a5a7a', '#2a3450', corner=5)],
            [rect(-14, 68, 22, 10, '#5a3a20', '#3a2410', corner=4), rect(14, 68, 22, 10, '#5a3a20', '#3a2410', corner=4)],
            [rect(0, 14, 56, 56, '#5aa0e0', '#2a5aa0', corner=14)],
            [rect(0, 30, 58, 8, '#5a3a20', ol=False), rect(0, 30, 10, 10, GOLD[0], GOLD[1], corner=2),
             line([(0, -12), (0, 24)], 3, '#2a4a80', ol=False)],
            [cap(-30, 14, 16, 40, skin[0], skin[1], rot=10), cap(26, 4, 16, 36, skin[0], skin[1], rot=-60)],
            *place(no_shadow(pistol()), dx=52, dy=-10, scale=0.45),
            [circ(0, -32, 52, 52, skin[0], skin[1])],
            [C('roundrect', 0, -48, 58, 28, '#5a3a20', '#3a2410', corner=14),
             circ(-9, -30, 7, 9, '#2a1a10', ol=False), circ(9, -30, 7, 9, '#2a1a10', ol=False),
             circ(-7, -32, 2.5, 3, '#ffffff', ol=False), circ(11, -32, 2.5, 3, '#ffffff', ol=False),
             ring(0, -20, 14, 8, 2, '#a04a30', ol=False, arc=[200, 340]),
             circ(-16, -22, 8, 5, '#ff8a8a60', ol=False), circ(16, -22, 8, 5, '#ff8a8a60', ol=False)]]

def video_tag():
    return [[rect(0, 0, 132, 90, '#7ab8ff', '#2a60c0', corner=20)],
            [rect(-14, 0, 56, 40, '#ffffff', corner=8, ol=False),
             poly([(0, -14), (26, -26), (26, 26), (0, 14)], '#ffffff', ol=False, x=10),
             poly([(-8, -10), (10, 0), (-8, 10)], '#2a60c0', ol=False, x=-14)]]

def knife(col=STEEL):
    return [[poly([(0, -44), (9, -22), (8, 8), (-8, 8), (-9, -22)], col[0], col[1]),
             rect(0, 12, 30, 7, GOLD[0], GOLD[1], corner=3),
             rect(0, 24, 9, 18, '#8a4a2a', '#4a2010', corner=2), circ(0, 36, 10, 10, GOLD[0], GOLD[1])],
            [line([(0, -38), (0, 4)], 2.5, '#ffffffa0', ol=False)]]

def knives():
    return [[line([(x, 40), (x, 20)], 4, '#c0f0ff90', ol=False) for x in (-24, 24)]] + \
        place(knife(), dx=-20, dy=4, rot=-25, scale=0.72) + place(knife(), dx=20, dy=4, rot=25, scale=0.72) + \
        place(knife(), dy=-4, scale=0.85)

def missile(x=0, y=0, rot=0, s=1.0):
    body = [[poly([(0, 26), (10, 48), (-10, 48)], '#fff27a', '#ff5a1a', ol=False),
             poly([(-10, 8), (-22, 30), (-10, 26)], RED[0], RED[1]), poly([(10, 8), (22, 30), (10, 26)], RED[0], RED[1]),
             rect(0, 0, 22, 52, STEEL[0], STEEL[1], corner=9), poly([(0, -44), (11, -24), (-11, -24)], RED[0], RED[1])],
            [rect(0, 12, 22, 6, RED[1], RED[1]), circ(0, -8, 9, 9, '#8ad8ff', '#2a6ab0', ol=False),
             glint(-5, -2, 4, 20, rot=0)]]
    return place(body, dx=x, dy=y, rot=rot, scale=s)

def homing_missiles():
    return [[ring(0, 4, 84, 84, 3, '#ffffff40', ol=False, arc=[200, 340])]] + missile(-16, 8, -30, 0.62) + \
        missile(14, -2, 35, 0.72)

def snowflake(x=0, y=0, s=1.0, col='#ffffff'):
    arms = [line([(0, -26 * s), (0, 26 * s)], 5 * s, col, ol=False, rot=a, x=x, y=y) for a in (0, 60, 120)]
    tips = [line([(-7 * s, -24 * s), (0, -16 * s), (7 * s, -24 * s)], 3.5 * s, col, ol=False, rot=a, x=x, y=y)
            for a in range(0, 360, 60)]
    return arms + tips

def frost_aura():
    return [[circ(0, 0, 88, 88, '#c8f4ff90', '#5ac8ff20', grad='radial', ol=False)],
            [ring(0, 0, 76, 76, 8, CYAN[0], CYAN[1])],
            snowflake(0, 0, 0.9) + [circ(0, 0, 12, 12, '#ffffff', '#a0e0ff', ol=False)]]

def area():
    return [[ring(0, 0, 84, 84, 4, '#ffffff60', ol=False), ring(0, 0, 60, 60, 4, '#ffffff90', ol=False)],
            [circ(0, 0, 30, 30, PURPLE[0], PURPLE[1], grad='radial')],
            [arrow_up(0, -34, '#ffffff', '#a0e0c0'), arrow_down(0, 34, '#ffffff', '#a0e0c0'),
             place([[arrow_up(0, 0, '#ffffff', '#a0e0c0')]], dx=34, rot=90, scale=1)[0][0],
             place([[arrow_up(0, 0, '#ffffff', '#a0e0c0')]], dx=-34, rot=-90, scale=1)[0][0]]]

def hourglass():
    glass = [(-22, -30), (22, -30), (4, 0), (22, 30), (-22, 30), (-4, 0)]
    return [[rect(0, -36, 56, 10, WOOD[0], WOOD[1], corner=3), rect(0, 36, 56, 10, WOOD[0], WOOD[1], corner=3),
             poly(glass, '#f0fbff', '#a8c8e0')],
            [poly([(-14, -20), (14, -20), (0, -4)], GOLD[0], GOLD[1], ol=False),
             poly([(-18, 28), (18, 28), (0, 12)], GOLD[0], GOLD[1], ol=False),
             line([(0, -4), (0, 14)], 2.5, GOLD[1], ol=False), glint(-12, -16, 4, 14, rot=-20)]]

def blade_storm():
    return [[star(0, 0, 44, '#e8f8ff', '#60b0e0', corners=8, inner=0.5)]] + \
        [s for a in (0, 90, 180, 270) for s in place(knife(), dx=0, dy=0, rot=a + 45, scale=0.5)]

def cluster_missile():
    return [[star(0, 6, 46, '#ffe070', '#ff5020', corners=10, inner=0.6)]] + missile(0, -4, 0, 0.7) + \
        [[circ(x, y, 10, 10, BONE[0], BONE[1]) for x, y in ((-30, 26), (30, 26), (-34, -8), (34, -8))]]

def absolute_zero():
    return [[circ(0, 0, 88, 88, '#e0faff', '#3a90d8', grad='radial')],
            [ring(0, 0, 72, 72, 5, '#ffffffc0', ol=False)],
            snowflake(0, 0, 1.25, '#ffffff') + [glint(-18, -20, 14, 6)]]
