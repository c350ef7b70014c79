// Two full-screen strip pictures sliding across, then the palette fades.
#pragma once

void GreenScrollScene();
