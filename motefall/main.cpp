// The fountain's executable: the program handed to the platform.
#include "motefall/motefall.h"

int main() { return pc::RunProgram("motefall", motefall::FountainMain); }
