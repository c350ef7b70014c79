#include "humdrome/dot_morph.h"

void DotMorphScene(const TrigTables&) {}
