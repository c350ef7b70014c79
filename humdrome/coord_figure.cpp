#include "humdrome/coord_figure.h"

std::vector<int16_t> MakeCoordFigure() { return std::vector<int16_t>(168, 0); }
