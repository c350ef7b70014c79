// The spinner's executable: the program handed to the platform.
#include "gleamspin/gleamspin.h"

int main() { return pc::RunProgram("gleamspin", gleamspin::ProgramMain); }
