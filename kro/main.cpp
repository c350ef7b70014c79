#include "kro/kro.h"

int main() { return pc::RunProgram("kro", kro::KroMain); }
