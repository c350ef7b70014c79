// How the window's picture reaches the screen.  With a real GPU, SDL's
// renderer scales it; without one (no acceleration, or OpenGL drawn in
// software) our own scaler writes it into the window surface, which costs a
// fraction of any SDL renderer there.  Either way the picture fills the
// largest 4:3 rectangle of the window with every source pixel the same size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/sdl/scaler.h"
#include "platform/machine.h"

namespace pc {

class Presenter {
 public:
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter() { Close(); }

  // Chooses the path for `window`: VGA_PRESENT=surface or renderer forces
  // one, and any VGA_PRESENT has the path taken named on standard error.
  // False, with `error`, when nothing can draw into the window.
  bool Start(SDL_Window* window, std::string& error);
  void Close();
  bool Started() const { return window_ != nullptr; }
  // Shows `image` (none: a black window); false when this time it could not.
  bool Show(const DisplayImage& image);

 private:
  bool StartRenderer(std::string& error);
  bool ShowOnSurface(const DisplayImage& image);
  void ShowWithRenderer(const DisplayImage& image);
  // The texture to copy into `rect`: the image, scaled by whole factors
  // for the sharp filter.
  SDL_Texture* Prepare(const DisplayImage& image, const ScreenRect& rect);
  void Report(const std::string& path) const;
  static SDL_Texture* Remake(SDL_Renderer* renderer, SDL_Texture* texture, int access, int width, int height,
                             SDL_ScaleMode scaleMode);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // none: the window surface
  SDL_Texture* picture_ = nullptr;    // the image as it is
  SDL_Texture* sharp_ = nullptr;      // the image scaled by whole factors
  int pictureWidth_ = 0, pictureHeight_ = 0, sharpWidth_ = 0, sharpHeight_ = 0;
  int surfaceFailures_ = 0;  // in a row; a renderer, once made, keeps the window
  ScaleFilter filter_ = ScaleFilter::kSharp;
  bool report_ = false;
  Scaler scaler_;
  std::vector<uint32_t> converted_;  // for a surface not in 32-bit RGB
};

}  // namespace pc
