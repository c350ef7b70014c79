#include "motefall/motefall.h"

int main() { return pc::RunProgram("motefall", motefall::FountainMain); }
