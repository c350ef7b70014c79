// The intro's sequencer: the scenes in their order, the ramps, the Esc trap, the ending.
#include "humdrome/intro.h"

#include "humdrome/blob_scroller.h"
#include "humdrome/dot_morph.h"
#include "humdrome/fire_picture.h"
#include "humdrome/goodbye_rings.h"
#include "humdrome/green_scroll.h"
#include "humdrome/mouse_fire.h"

namespace humdrome {

int32_t RampColour(Ramp ramp, int i) {
  switch (ramp) {
    case Ramp::kBlue:
      return (i / 4) * 65536;
    case Ramp::kGrey:
      return (i / 4) * 65793;
    case Ramp::kViolet:
      return (i / 4) * 65536 + i / 8;
  }
  return 0;
}

void WriteRamp(Ramp ramp) {
  for (int i = 0; i <= 255; ++i) pc::SetPaletteEntry(i, RampColour(ramp, i));
}

void StartIntro(Humdrome& intro) {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::DefineKeyTrap(TRAP_KEY_STATE, ESC_SCAN_CODE);
  pc::KeyTrapOn();
  intro.savedShiftFlags = pc::ReadShiftFlags();
  pc::WriteShiftFlags(TRAP_KEY_STATE);
  intro.junk = pc::InKey();
  BuildTables(intro.tables);
}

void Ending(Humdrome& intro) {
  pc::WriteShiftFlags(static_cast<uint8_t>(intro.savedShiftFlags & 0xFF));
  intro.junk = pc::InKey();
  pc::SetScreenMode(pc::ScreenMode::kColour640x480);
  pc::SetScreenMode(pc::ScreenMode::kText);
  pc::SetTextWidth(80);
  pc::PrintText(CLOSING_LINE);
  pc::PrintText(CONTACT_LINE);
  pc::EndProgram(0);
}

namespace {

void PlaySequence(Humdrome& intro) {
  StartIntro(intro);
  WriteRamp(Ramp::kBlue);
  ShowFirePicture("Pelmin.bsv", 64, 384);
  ShowFirePicture("presents.bsv", 64, 384);
  WriteRamp(Ramp::kGrey);
  ShowFirePicture("Humdrome.bsv", 128, 512);
  GreenScrollScene();
  MouseFireScene();
  BlobScrollerScene();
  DotMorphScene(intro.tables);
  GoodbyeRingsScene();
  WriteRamp(Ramp::kBlue);
  ShowFirePicture("dedicate.bsv", 32, 288);
  ShowFirePicture("inspired.bsv", 32, 288);
  WriteRamp(Ramp::kViolet);
  ShowFirePicture("OneLady.bsv", 64, 384);
}

}  // namespace

void EndingFallenInto(Humdrome& intro) {
  // The trap is still on: a matching press during the closing sequence
  // starts it again from its first step, and that run is the trap's, which
  // holds further presses.
  for (;;) {
    try {
      Ending(intro);
    } catch (const pc::KeyTrapSignal&) {
    }
  }
}

void IntroMain() {
  Humdrome intro;
  try {
    PlaySequence(intro);
  } catch (const pc::KeyTrapSignal&) {
    // Through the trap: the platform holds further presses while we close.
    Ending(intro);
  }
  EndingFallenInto(intro);
}

}  // namespace humdrome
