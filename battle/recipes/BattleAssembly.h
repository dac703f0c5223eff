#pragma once

// Makes the battle's scene components (map, battle visuals, camera darkness, joystick) known to object
// templates and puts the camera service, the rule services and the camera, bullet, effect and caster systems
// in their places of the battle host.
void RegisterBattleAssembly();
