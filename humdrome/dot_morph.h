// Glowing balls morphing between 3D shapes.
#pragma once

#include "humdrome/table_trig.h"

void DotMorphScene(const TrigTables& tables);
