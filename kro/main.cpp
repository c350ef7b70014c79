// The walk's executable: the program handed to the platform.
#include "kro/kro.h"

int main() { return pc::RunProgram("kro", kro::KroMain); }
