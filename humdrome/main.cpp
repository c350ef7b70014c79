// The intro's executable: the program handed to the platform.
#include "humdrome/intro.h"

int main() { return pc::RunProgram("humdrome", humdrome::IntroMain); }
