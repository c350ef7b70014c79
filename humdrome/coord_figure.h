// The figure of "Coord.bsv": 84 points the dot morph shows as one of its shapes.
#pragma once

#include <cstdint>
#include <vector>

namespace humdrome {

inline constexpr int COORD_FIGURE_POINTS = 84;

// The 84 x coordinates, then the 84 y coordinates, in the figure's own units
// (the scene halves them): a heart about 512 units across, its point
// downward on the screen, centred on the origin.
std::vector<int16_t> MakeCoordFigure();

}  // namespace humdrome
