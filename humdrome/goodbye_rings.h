// The moire rings and metaballs under the goodbye scroller.
#pragma once

void GoodbyeRingsScene();
