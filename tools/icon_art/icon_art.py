#!/usr/bin/env python3
"""Writes the layered drawings of the item, skill, talent and shop icons into their atlases under
assets/Art/SpriteAtlas, keeping each sprite's name, size and border and every sprite it does not draw.
Edit the pictures in pictures.py (the vocabulary is in kit.py, which sprite shows what in catalogue.py)
and run this again."""
import json
import pathlib
import sys

from catalogue import ATLASES
from kit import layers

ROOT = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / 'assets/Art/SpriteAtlas'


def write(atlas, table, design):
    path = ROOT / f'{atlas}.json'
    data = json.loads(path.read_text(encoding='utf-8'))
    drawn = set()
    for i, sprite in enumerate(data['sprites']):
        name = sprite['name']
        if name not in table:
            continue
        size = sprite['size']
        new = {'name': name, 'size': size}
        if 'border' in sprite:
            new['border'] = sprite['border']
        picture, units = table[name], design
        if isinstance(picture, dict):
            picture, units = picture['picture'], picture['design']
        # A picture's canvas is `units` across the sprite's short side.
        new['layers'] = layers(picture(), min(size) / units)
        data['sprites'][i] = new
        drawn.add(name)
    missing = set(table) - drawn
    if missing:
        sys.exit(f'{path}: no sprites named {sorted(missing)}')
    lines = ['    ' + json.dumps(s, ensure_ascii=False, separators=(', ', ': ')) for s in data['sprites']]
    path.write_text('{\n  "sprites": [\n' + ',\n'.join(lines) + '\n  ]\n}\n', encoding='utf-8')


for atlas, table, design in ATLASES:
    write(atlas, table, design)
