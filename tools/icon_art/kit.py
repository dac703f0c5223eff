"""Vocabulary for layered icon drawings: pictures are designed on a square canvas (default 96 units,
centre at 0,0, y down) as stages of components; every outlined component of a stage gets a shared dark
rim drawn under the stage's fills, so touching parts read as one silhouette."""
import copy
import math
import re

COLOUR = re.compile(r'#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$')

OUT = '#1d1830'
OW = 3.0

def C(kind, x=0, y=0, w=10, h=10, fill='#ffffff', fill2=None, rot=0, ol=True, **kw):
    c = dict(kind=kind, x=x, y=y, w=w, h=h, fill=fill, fill2=fill2, rot=rot, ol=ol)
    c.update(kw)
    return c

def rect(x, y, w, h, fill, fill2=None, corner=0, **kw):
    return C('roundrect' if corner else 'rect', x, y, w, h, fill, fill2, corner=corner, **kw)
def cap(x, y, w, h, fill, fill2=None, **kw):
    return C('capsule', x, y, w, h, fill, fill2, **kw)
def circ(x, y, w, h, fill, fill2=None, **kw):
    return C('circle', x, y, w, h, fill, fill2, **kw)
def ring(x, y, w, h, t, fill, fill2=None, arc=None, **kw):
    return C('ring', x, y, w, h, fill, fill2, thickness=t, arc=arc, **kw)
def poly(points, fill, fill2=None, x=0, y=0, **kw):
    return C('polygon', x, y, 0, 0, fill, fill2, points=[list(p) for p in points], **kw)
def line(points, width, fill, fill2=None, x=0, y=0, **kw):
    return C('line', x, y, 0, 0, fill, fill2, points=[list(p) for p in points], width=width, **kw)
def star_points(r, corners=5, inner=0.45, rot=0):
    pts = []
    for i in range(corners * 2):
        a = math.radians(-90 + rot + 180.0 * i / corners)
        rr = r if i % 2 == 0 else r * inner
        pts.append((rr * math.cos(a), rr * math.sin(a)))
    return pts
def star(x, y, r, fill, fill2=None, corners=5, inner=0.45, rot=0, **kw):
    return poly(star_points(r, corners, inner, rot), fill, fill2, x=x, y=y, **kw)
def glint(x, y, w, h, rot=-30, alpha='90'):
    return cap(x, y, w, h, '#ffffff' + alpha, ol=False, rot=rot)
def sparkle(x, y, r, color='#ffffff'):
    return poly(star_points(r, 4, 0.25), color, ol=False, x=x, y=y)
def shadow(y=38, w=64, h=12):
    return circ(0, y, w, h, '#00000048', ol=False)

def rotate(p, deg):
    a = math.radians(deg)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))

def place(stages, dx=0, dy=0, rot=0, scale=1.0, recolor=None):
    """Moves, turns (clockwise degrees) and scales whole stages; `recolor` paints every fill one colour."""
    result = []
    for stage in stages:
        new = []
        for c in stage:
            c = copy.deepcopy(c)
            x, y = rotate((c['x'] * scale, c['y'] * scale), rot)
            c['x'], c['y'] = x + dx, y + dy
            c['rot'] = c['rot'] + rot
            for key in ('w', 'h', 'width', 'thickness', 'corner'):
                if key in c and c[key] is not None:
                    c[key] = c[key] * scale
            if 'points' in c:
                c['points'] = [[p[0] * scale, p[1] * scale] for p in c['points']]
            if recolor is not None:
                if c['fill'].startswith('#ffffff') or c['fill'].startswith('#00000'):
                    continue
                c['fill'], c['fill2'] = recolor, None
                c['ol'] = False
            new.append(c)
        result.append(new)
    return result

def _layer(c, s, rim, fill):
    """One painter layer for a component: its shared dark `rim` (grown by the outline width), its `fill`,
    or both at once (the grown shape filled, with the rim as its own outline)."""
    grow = OW * 2 if rim else 0.0
    layer = {'shape': c['kind']}
    kind = c['kind']
    if kind in ('polygon', 'line'):
        pts = [[round(p[0] * s, 2), round(p[1] * s, 2)] for p in c['points']]
        if rim and kind == 'polygon':
            layer['shape'] = 'line'
            pts = pts + [pts[0]]
            layer['width'] = round(grow * s, 2)
        elif kind == 'line':
            layer['width'] = round((c['width'] + grow) * s, 2)
        layer['points'] = pts
    else:
        layer['size'] = [round((c['w'] + grow) * s, 2), round((c['h'] + grow) * s, 2)]
        if c.get('corner'):
            layer['corner'] = round((c['corner'] + (OW if rim else 0)) * s, 2)
        if kind == 'ring':
            layer['thickness'] = round((c['thickness'] + grow) * s, 2)
            if c.get('arc'):
                layer['arc'] = c['arc']
    if c['x'] or c['y']:
        layer['offset'] = [round(c['x'] * s, 2), round(c['y'] * s, 2)]
    if c['rot']:
        layer['rotation'] = round(-c['rot'], 2)
    if not fill:
        layer['fill'] = OUT
        return layer
    layer['fill'] = c['fill']
    if c.get('fill2'):
        layer['fill2'] = c['fill2']
    if c.get('grad'):
        layer['gradient'] = c['grad']
    if c.get('mode'):
        layer['mode'] = c['mode']
    if rim:
        layer['outline'], layer['outlineWidth'] = OUT, round(OW * s, 2)
    elif c.get('edge'):
        layer['outline'], layer['outlineWidth'] = c['edge'], round(c.get('edgeWidth', OW) * s, 2)
    return layer

def layers(stages, scale):
    out = []
    for stage in stages:
        rimmed = [c for c in stage if c['ol'] and not c.get('mode')]
        if len(rimmed) == 1 and rimmed[0]['kind'] != 'polygon':
            # Nothing shares this rim: the part carries it as its own outline, one layer instead of two.
            out += [_layer(c, scale, c is rimmed[0], True) for c in stage]
            continue
        out += [_layer(c, scale, True, False) for c in rimmed]
        out += [_layer(c, scale, False, True) for c in stage]
    assert len(out) <= 64, f'{len(out)} layers'
    for layer in out:
        for key in ('fill', 'fill2', 'outline'):
            assert key not in layer or COLOUR.match(layer[key]), f'{key} {layer[key]!r} is not a colour'
    return out
