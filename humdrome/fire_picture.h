// A 205 x 50 picture burned in and out by a fire.
#pragma once

#include <cstdint>
#include <string>

void ShowFirePicture(const std::string& file, int16_t fadeIn, int16_t frames);
