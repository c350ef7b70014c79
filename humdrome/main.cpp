#include "humdrome/intro.h"

int main() { return pc::RunProgram("humdrome", humdrome::IntroMain); }
