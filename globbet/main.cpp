#include "globbet/globbet.h"

int main() { return pc::RunProgram("globbet", globbet::BlobMain); }
