#include "humdrome/mouse_fire.h"

void MouseFireScene() {}
void BlindsWipe() {}
