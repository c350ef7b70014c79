#include "humdrome/fire_picture.h"

void ShowFirePicture(const std::string&, int16_t, int16_t) {}
