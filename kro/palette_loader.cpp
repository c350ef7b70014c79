// The walker's palette: read from "kro.pal" and written to the DAC.
#include "kro/kro.h"

namespace kro {

void LoadPalette() {
  pc::DimArray<uint16_t> redLevels(0, 255);
  pc::DimArray<uint16_t> greenLevels(0, 255);
  pc::DimArray<uint16_t> blueLevels(0, 255);
  pc::DimArray<uint16_t> paletteBuffer(0, 1536);
  // The loader stores no more than paletteBuffer holds, so an announced
  // length beyond its 3,074 bytes cannot write past it.
  pc::LoadMemoryImage(PALETTE_FILE_NAME, paletteBuffer.BytesFrom(0), false);
  for (int i = 0; i <= 255; ++i) {
    const int j = 3 * i;
    redLevels(i) = paletteBuffer(j);
    greenLevels(i) = paletteBuffer(j + 1);
    blueLevels(i) = paletteBuffer(j + 2);
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(redLevels(i) & 0xFF));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(greenLevels(i) & 0xFF));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(blueLevels(i) & 0xFF));
  }
  blueLevels.Release();
  greenLevels.Release();
  redLevels.Release();
  paletteBuffer.Release();
}

}  // namespace kro
