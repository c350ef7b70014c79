// The blobs' executable: the program handed to the platform.
#include "globbet/globbet.h"

int main() { return pc::RunProgram("globbet", globbet::BlobMain); }
