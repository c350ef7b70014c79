// The title: two lines whose characters run through colour gradients.
#include "kro/kro.h"

namespace kro {

namespace {
void PrintCharacter(std::string_view text, int position) {
  pc::PrintText(text.substr(static_cast<size_t>(position - 1), 1), false);
}
}  // namespace

void ShowTitle() {
  pc::ClearScreen();
  pc::Locate(TITLE_ROW, TITLE_COLUMN);
  const std::string_view titleText = TITLE_TEXT;
  for (int i = 20; i <= 29; ++i) {
    pc::SetTextColour(i);
    PrintCharacter(titleText, i - 19);
  }
  for (int i = 29; i >= 20; --i) {
    pc::SetTextColour(i);
    PrintCharacter(titleText, 40 - i);
  }
  pc::Locate(CREDIT_ROW, CREDIT_COLUMN);
  const std::string_view creditText = CREDIT_TEXT;
  for (int i = 1; i <= 13; ++i) {
    pc::SetTextColour(50 + i);
    PrintCharacter(creditText, i);
  }
  for (int i = 13; i >= 1; --i) {
    pc::SetTextColour(50 + i);
    PrintCharacter(creditText, 27 - i);
  }
  EmptyKeyBuffer();
  pc::WaitForKey();
  // The key that ended the wait must not reach the speed questions.
  EmptyKeyBuffer();
}

}  // namespace kro
