#pragma once

// The start-up's part for the platform services, in its order: haptics on, the platform facade,
// attribution, analytics, then the advertisements.
void ActivatePlatformServices();
