#include "humdrome/goodbye_rings.h"

void GoodbyeRingsScene() {}
