// The dots chasing a recorded path through a full-screen fire, and the wipe
// to black that ends it (and the blob scroller).
#pragma once

void MouseFireScene();
void BlindsWipe();
