#include "gleamspin/gleamspin.h"

int main() { return pc::RunProgram("gleamspin", gleamspin::ProgramMain); }
