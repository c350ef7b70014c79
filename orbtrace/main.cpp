// Built twice: ORBTRACE_BUILD names the settings record of the executable.
#include "orbtrace/tracer.h"

int main() { return pc::RunProgram(ORBTRACE_BUILD.name, orbtrace::TracerEntry<ORBTRACE_BUILD>); }
