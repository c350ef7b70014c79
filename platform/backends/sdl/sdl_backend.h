// The window face: an SDL2 window showing the emulated screen, the real
// keyboard and mouse as the PC's, and real time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace pc {

class SdlBackend : public Backend {
 public:
  // Opens the window (hidden until the first presentation is not required;
  // it may show at once).  Returns nullptr and sets `error` when SDL cannot
  // start (no display, no driver).
  static std::unique_ptr<SdlBackend> Open(std::string_view title, std::string& error);
  ~SdlBackend() override;

  // Release the pointer and close the window (also done by the destructor).
  virtual void Close() = 0;

 protected:
  SdlBackend() = default;
};

}  // namespace pc
