"""Which picture each icon sprite shows, atlas by atlas."""
import pictures as S
EQUIP = {
    '1001001': S.diamond, '1001002': S.gold, '1001003': S.stamina, '1001004': S.revive,
    '1001005': S.talent_point, '1001006': S.experience, '1001007': S.patrol_gold,
    '2001001': lambda: S.key(), '2001002': lambda: S.key(S.GOLD, S.RED),
    '2005001': S.random_blueprint, '2005002': S.random_material, '2005003': S.crate,
    '2005004': S.gift, '2005005': S.battle_supply,
    '2006001': lambda: S.medal(S.BLUE), '2006002': lambda: S.medal(S.PURPLE, 2),
    '2006003': S.calendar, '2006004': S.trophy,
}
for slot in range(1, 7):
    EQUIP[f'Marker{slot - 1}'] = (lambda s: lambda: S.marker(s))(slot)
    EQUIP[f'200200{slot}'] = (lambda s: lambda: S.blueprint(s))(slot)
    EQUIP[f'20040{slot:02}'] = (lambda s: lambda: S.material(s, S.PURPLE))(slot)
    EQUIP[f'20040{slot + 6:02}'] = (lambda s: lambda: S.material(s, S.GOLD))(slot)
PIECES = {'3001001': S.pistol, '3001002': S.shotgun, '3001003': S.energy_gun, '3101001': S.judgment,
          '3002001': S.leather_armour, '3002002': S.tactical_vest, '3102001': S.dragon_armour,
          '3003001': S.bone_necklace, '3003002': S.silver_necklace, '3103001': S.star_necklace,
          '3004001': S.cloth_belt, '3004002': S.leather_belt, '3104001': S.titan_belt,
          '3005001': S.cloth_gloves, '3005002': S.combat_gloves, '3105001': S.thunder_gloves,
          '3006001': S.cloth_shoes, '3006002': S.war_boots, '3106001': S.gale_boots}
for piece, draw in PIECES.items():
    # Each piece has one icon per grade band: 3001001 -> 30010010, 30010011, 30010012.
    for tier in range(3):
        EQUIP[f'{piece[0:2]}0{piece[3]}00{piece[6]}{tier}'] = (lambda d, t: lambda: d(t))(draw, tier)
ATLASES = [('Icons/Equip', EQUIP, 96)]
SKILL = {
    '101': lambda: S.on_tile(S.TILE_WEAPON, S.no_shadow(S.pistol()), 0.85),
    '102': lambda: S.on_tile(S.TILE_WEAPON, S.no_shadow(S.shotgun()), 0.85),
    '103': lambda: S.on_tile(S.TILE_WEAPON, S.no_shadow(S.energy_gun()), 0.85),
    '201': lambda: S.on_tile(S.TILE_ACTIVE, S.orbs(), 0.9),
    '202': lambda: S.on_tile(S.TILE_ACTIVE, S.lightning(), 0.8),
    '203': lambda: S.on_tile(S.TILE_ACTIVE, S.boomerang()),
    '204': lambda: S.on_tile(S.TILE_ACTIVE, S.flame(), 0.85),
    '205': lambda: S.on_tile(S.TILE_ACTIVE, S.ghost(), 1.1),
    '206': lambda: S.on_tile(S.TILE_ACTIVE, S.knives(), 0.9),
    '207': lambda: S.on_tile(S.TILE_ACTIVE, S.homing_missiles(), 0.9),
    '208': lambda: S.on_tile(S.TILE_ACTIVE, S.frost_aura(), 0.9),
    '301': lambda: S.on_tile(S.TILE_PASSIVE, S.strength()),
    '302': lambda: S.on_tile(S.TILE_PASSIVE, S.swift()),
    '303': lambda: S.on_tile(S.TILE_PASSIVE, S.physique(), 0.75),
    '304': lambda: S.on_tile(S.TILE_PASSIVE, S.magnet()),
    '305': lambda: S.on_tile(S.TILE_PASSIVE, S.stopwatch()),
    '306': lambda: S.on_tile(S.TILE_PASSIVE, S.critical()),
    '307': lambda: S.on_tile(S.TILE_PASSIVE, S.corpse_burst()),
    '308': lambda: S.on_tile(S.TILE_PASSIVE, S.area(), 0.8),
    '309': lambda: S.on_tile(S.TILE_PASSIVE, S.hourglass(), 0.8),
    '401': lambda: S.on_tile(S.TILE_SUPER, S.frost_orb()),
    '402': lambda: S.on_tile(S.TILE_SUPER, S.split_shot()),
    '403': lambda: S.on_tile(S.TILE_SUPER, S.thunderstorm()),
    '404': lambda: S.on_tile(S.TILE_SUPER, S.blade_storm()),
    '405': lambda: S.on_tile(S.TILE_SUPER, S.cluster_missile()),
    '406': lambda: S.on_tile(S.TILE_SUPER, S.absolute_zero()),
    '501': lambda: S.on_tile(S.TILE_ITEM, S.drumstick()),
    '502': lambda: S.on_tile(S.TILE_ITEM, S.coin_bag()),
    '503': lambda: S.on_tile(S.TILE_ITEM, S.lucky_coin()),
}
ATLASES.append(('Icons/Skill', SKILL, 96))
RED_BADGE = ('#ff8a7a', '#a02030'); BLUE_BADGE = ('#8ac8ff', '#2a4ab0'); GREEN_BADGE = ('#a0e88a', '#2a7a3a')
PURPLE_BADGE = ('#d8a0ff', '#5a2aa0'); DARK_BADGE = ('#6a5a8a', '#2a2040')
TALENT = {
    # Challenge handicaps: the monster grows stronger.
    '9001': lambda: S.on_badge(DARK_BADGE, S.with_corner(S.monster(), [S.heart(0, 0, 0.8), [S.arrow_up(18, 16, '#ff8a6a', '#d02a1a')]]), 0.7, S.RED),
    '9002': lambda: S.on_badge(DARK_BADGE, [[S.line([(-44, y), (-26, y)], 5, '#ffffffb0', ol=False) for y in (-10, 4, 18)]] + S.place(S.monster(), dx=8), 0.72, S.RED),
    '9003': lambda: S.on_badge(DARK_BADGE, S.with_corner(S.monster(), S.place(S.sword(), rot=40, scale=0.8)), 0.7, S.RED),
    '9004': lambda: S.on_badge(DARK_BADGE, S.eye_dark(), 0.8, S.RED),
    '9005': lambda: S.on_badge(DARK_BADGE, S.place(S.crown(), dy=-30, scale=0.8) + S.place(S.monster(('#ff9a7a', '#b0302a')), dy=10, scale=0.85), 0.78, S.RED),
    '9006': lambda: S.on_badge(DARK_BADGE, S.place(S.flask(0, 0, 0.9, ('#c8ff7a', '#28a040')), dx=-6) + [[S.arrow_down(22, 20)]], 0.75, S.RED),
    # Plain talents: health, attack, armour.
    '9101': lambda: S.on_badge(RED_BADGE, [S.heart(0, 0, 1.2), S.heart_shine(0, 0, 1.2)], 0.75),
    '9102': lambda: S.on_badge(BLUE_BADGE, S.place(S.sword(), rot=40), 0.78),
    '9103': lambda: S.on_badge(GREEN_BADGE, S.shield(S.STEEL, S.STEEL_D), 0.85),
    # Key talents carry a gold rim.
    '9201': lambda: S.on_badge(PURPLE_BADGE, S.with_corner(S.skull(0, 0, 0.9), [S.heart(0, 0, 0.7)]), 0.75, S.GOLD),
    '9202': lambda: S.on_badge(PURPLE_BADGE, S.shield(S.BLUE, S.GOLD, [S.star(0, -2, 14, '#ffffff', '#fff0a0', ol=False)]), 0.85, S.GOLD),
    '9203': lambda: S.on_badge(PURPLE_BADGE, [[S.star(0, 0, 44, '#fff8c0', '#ffb030', corners=12, inner=0.55)]] + [S.wing(-12, 2, -1) + S.wing(12, 2, 1), S.heart(0, 4, 0.8)], 0.78, S.GOLD),
    '9204': lambda: S.on_badge(PURPLE_BADGE, [S.heart(0, 2, 1.1), S.heart_shine(0, 2, 1.1) + [S.rect(0, 0, 8, 26, '#ffffff', ol=False), S.rect(0, 0, 26, 8, '#ffffff', ol=False)]], 0.75, S.GOLD),
}
ATLASES.append(('Icons/Talent', TALENT, 96))
SHOP = {
    # The shop writes the discount on the tag itself.
    '101': {'picture': S.tag, 'design': 40}, '102': {'picture': S.tag, 'design': 40},
    '201': lambda: S.gold_pile(3), '202': S.gold_bag, '203': S.gold_chest,
    '301': lambda: S.diamond_pile(1), '302': lambda: S.diamond_pile(3), '303': lambda: S.diamond_pile(5),
    '304': S.diamond_box, '305': lambda: S.diamond_pile(8), '306': lambda: S.diamond_pile(11),
    '401': dict(design=200, picture=lambda: S.pack_bg(('#6ab0ff', '#2a3aa0'))),
    '402': dict(design=200, picture=lambda: S.pack_bg(('#c08aff', '#4a2090'))),
    '403': dict(design=200, picture=lambda: S.pack_bg(('#ffc060', '#b03a1a'))),
}
ATLASES.append(('Icons/Shop', SHOP, 96))
CHAPTER = {name: dict(design=250, picture=draw) for name, draw in (
    ('1', S.wilds), ('2', S.graveyard), ('3', S.lava), ('4', S.temple), ('5', S.gate), ('00000', S.unknown_chapter))}
ATLASES.append(('Icons/Chapter', CHAPTER, 96))
LOBBY = {
    'tab_shop': S.shop_bag, 'tab_equipment': S.shield_and_sword, 'tab_combat': S.crossed_swords,
    'tab_challenge': S.crowned_demon, 'tab_talent': S.spellbook, 'lock': S.padlock,
    'icon_energy': lambda: S.no_shadow(S.stamina()), 'icon_diamond': lambda: S.no_shadow(S.diamond()),
    'icon_coin': lambda: [S.coin(0, -2, 0.95)], 'icon_point': lambda: S.no_shadow(S.talent_point()),
    'gear': S.cog, 'plus': S.plus_badge, 'check': S.check_badge,
    'chest_btn': dict(design=96, picture=S.battle_supply), 'chest_closed': S.chest, 'chest_open': S.open_chest,
    'patrol_btn': S.patrol_flag,
}
ATLASES.append(('Others/UI_MainLobby', LOBBY, 96))
WEAPON = {
    'gun_pistol': dict(design=32, picture=S.held_pistol), 'gun_shotgun': dict(design=44, picture=S.held_shotgun),
    'gun_laser': dict(design=40, picture=S.held_laser),
    'aim_pistol': lambda: S.no_shadow(S.pistol()), 'aim_shotgun': lambda: S.no_shadow(S.shotgun()),
    'aim_laser': lambda: S.no_shadow(S.energy_gun()), 'energy_cell': S.energy_cell,
}
ATLASES.append(('Others/UI_Weapon', WEAPON, 96))
ITEM_BADGES = {'wear_up': S.up_badge, 'syn_tag': dict(design=90, picture=S.plus_tag), 'selected': S.check_badge,
               'play': S.play_badge}
ATLASES.append(('Others/UI_Item', ITEM_BADGES, 96))
SIDE = ('#6a8ad0', '#34468a')
LOBBY.update({'side_mail': lambda: S.side_button(SIDE, S.envelope()),
              'side_task': lambda: S.side_button(SIDE, S.clipboard()),
              'side_signin': lambda: S.side_button(SIDE, S.signin_calendar()),
              'side_seven': lambda: S.side_button(SIDE, S.seven_days())})
# Cell frames keep the quality colours the tables and players know.
QUALITY = {
    'quality_bg_0': ('#d8d8d8', '#818181'),
    'quality_bg_1': ('#5fd35f', '#397e39'),
    'quality_info_1': ('#5fd35f', '#397e39'),
    'quality_bg_2': ('#4fa3ff', '#2f6199'),
    'quality_info_2': ('#4fa3ff', '#2f6199'),
    'quality_bg_3': ('#c070ff', '#734399'),
    'quality_info_3': ('#c070ff', '#734399'),
    'quality_bg_4': ('#c070ff', '#734399'),
    'quality_info_4': ('#c070ff', '#734399'),
    'quality_bg_5': ('#c070ff', '#734399'),
    'quality_info_5': ('#c070ff', '#734399'),
    'quality_bg_6': ('#ffd040', '#997c26'),
    'quality_info_6': ('#ffd040', '#997c26'),
    'quality_bg_7': ('#ffd040', '#997c26'),
    'quality_info_7': ('#ffd040', '#997c26'),
    'quality_bg_8': ('#ffd040', '#997c26'),
    'quality_info_8': ('#ffd040', '#997c26'),
    'quality_bg_9': ('#ffd040', '#997c26'),
    'quality_info_9': ('#ffd040', '#997c26'),
    'quality_bg_10': ('#ff4a4a', '#992c2c'),
    'quality_info_10': ('#ff4a4a', '#992c2c'),
}
for name, colours in QUALITY.items():
    units = 192 if name.startswith('quality_info') else 96
    EQUIP[name] = (lambda c, u: dict(design=u, picture=lambda: S.cell_frame(c, u)))(colours, units)
DIALOGS = {
    'close': S.close_badge, 'patrol_hero': dict(design=150, picture=S.hero),
    'ad_video': dict(design=90, picture=S.video_tag),
    'lobby_shop_foucs': lambda: S.feature(S.shop_bag(), '#ffb060'),
    'lobby_equipment_focus': lambda: S.feature(S.shield_and_sword(), '#60b0ff'),
    'lobby_talent_focus': lambda: S.feature(S.spellbook(), '#c090ff'),
    'tb_rw': lambda: S.feature(S.clipboard(), '#70e090'),
    'tb_qrhd': lambda: S.feature(S.seven_days(), '#ffd060'),
}
ATLASES.append(('Others/UI_Lobby', DIALOGS, 96))
