// The figure of "Coord.bsv": 84 points the dot morph shows as one of its shapes.
#pragma once

#include <cstdint>
#include <vector>

// The 84 x coordinates, then the 84 y coordinates, in the figure's own units.
std::vector<int16_t> MakeCoordFigure();
