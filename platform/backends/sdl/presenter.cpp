// Presenting the emulated screen in the window: through the window surface with
// our own scaler where no GPU draws, else through the renderer with the same look.
#include "platform/backends/sdl/presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's name for the rasteriser
constexpr int kSurfaceFailuresBeforeRenderer = 3;

// The rasteriser behind an OpenGL renderer, "" when none can be asked.  The
// renderer's context is current on this thread right after its creation.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned);
  void* address = SDL_GL_GetProcAddress("glGetString");
  if (address == nullptr) return "";
  const auto getString = reinterpret_cast<GetString>(address);
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// Where the renderer does its work, e.g. "opengl (llvmpipe ...)"; `gpu` says
// whether that is a real GPU.  OpenGL drawn by the CPU calls itself
// accelerated: its rasteriser's name gives it away.
std::string DescribeRenderer(SDL_Renderer* renderer, bool& gpu) {
  SDL_RendererInfo info{};
  gpu = false;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "unknown renderer";
  std::string description = info.name != nullptr ? info.name : "?";
  gpu = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  if (std::strncmp(description.c_str(), "opengl", 6) == 0) {
    const std::string gl = GlRendererName();
    description += " (" + gl + ")";
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
      if (gl.find(software) != std::string::npos) gpu = false;
    }
  }
  return description;
}

void FillBlack(SDL_Surface* surface, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const SDL_Rect rect{x, y, width, height};
  SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
}

}  // namespace

bool Presenter::Start(SDL_Window* window, std::string& error) {
  window_ = window;
  filter_ = ScaleFilterFromEnvironment();
  const char* forced = std::getenv("VGA_PRESENT");
  report_ = forced != nullptr;
  const std::string force = forced != nullptr ? forced : "";
  if (force == "renderer") return StartRenderer(error);
  std::string why = "forced";
  if (force != "surface") {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ != nullptr) {
      bool gpu = false;
      const std::string renderer = DescribeRenderer(renderer_, gpu);
      if (gpu) {
        Report("renderer " + renderer);
        return true;
      }
      why = "renderer " + renderer + " draws on the CPU";
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    } else {
      why = "no accelerated renderer";
    }
  }
  // SDL would otherwise put the window surface itself through a renderer,
  // the very cost this path avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window_) != nullptr) {
    Report("window surface (" + why + ")");
    return true;
  }
  return StartRenderer(error);
}

bool Presenter::StartRenderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    window_ = nullptr;
    return false;
  }
  bool gpu = false;
  Report("renderer " + DescribeRenderer(renderer_, gpu));
  return true;
}

void Presenter::Report(const std::string& path) const {
  if (report_) std::fprintf(stderr, "presenting through the %s\n", path.c_str());
}

void Presenter::Close() {
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  sharp_ = picture_ = nullptr;
  renderer_ = nullptr;
  pictureWidth_ = pictureHeight_ = sharpWidth_ = sharpHeight_ = 0;
  window_ = nullptr;
}

bool Presenter::Show(const DisplayImage& image) {
  if (window_ == nullptr) return false;
  if (renderer_ == nullptr) {
    if (ShowOnSurface(image)) {
      surfaceFailures_ = 0;
      return true;
    }
    // A surface can fail for a moment (while a resize goes on): that frame is
    // skipped.  Only a surface that keeps failing gives the window to the
    // renderer, for good, since SDL gives no surface to a window that has one.
    if (++surfaceFailures_ < kSurfaceFailuresBeforeRenderer) return false;
    std::string error;
    if (!StartRenderer(error)) return false;
  }
  ShowWithRenderer(image);
  return true;
}

bool Presenter::ShowOnSurface(const DisplayImage& image) {
  // Fetched anew each time: a change of the window's size replaces it.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  const ScreenRect rect = FitFourByThree(surface->w, surface->h);
  const bool picture = image.width > 0 && image.height > 0 && rect.width > 0 && rect.height > 0;
  if (!picture) {
    FillBlack(surface, 0, 0, surface->w, surface->h);
    return SDL_UpdateWindowSurface(window_) == 0;
  }
  FillBlack(surface, 0, 0, surface->w, rect.y);
  FillBlack(surface, 0, rect.y + rect.height, surface->w, surface->h - rect.y - rect.height);
  FillBlack(surface, 0, rect.y, rect.x, rect.height);
  FillBlack(surface, rect.x + rect.width, rect.y, surface->w - rect.x - rect.width, rect.height);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const Uint32 format = surface->format->format;
  auto* corner = static_cast<unsigned char*>(surface->pixels) + static_cast<ptrdiff_t>(rect.y) * surface->pitch +
                 static_cast<ptrdiff_t>(rect.x) * surface->format->BytesPerPixel;
  bool drawn = true;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    scaler_.Scale(image, filter_, reinterpret_cast<uint32_t*>(corner), rect.width, rect.height, surface->pitch);
  } else {
    converted_.resize(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
    scaler_.Scale(image, filter_, converted_.data(), rect.width, rect.height, rect.width * 4);
    drawn = SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_ARGB8888, converted_.data(), rect.width * 4,
                              format, corner, surface->pitch) == 0;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return drawn && SDL_UpdateWindowSurface(window_) == 0;
}

SDL_Texture* Presenter::Remake(SDL_Renderer* renderer, SDL_Texture* texture, int access, int width, int height,
                               SDL_ScaleMode scaleMode) {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (texture != nullptr) SDL_SetTextureScaleMode(texture, scaleMode);
  return texture;
}

void Presenter::ShowWithRenderer(const DisplayImage& image) {
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  const ScreenRect rect = FitFourByThree(outWidth, outHeight);
  SDL_Texture* shown = nullptr;
  if (image.width > 0 && image.height > 0 && rect.width > 0 && rect.height > 0) shown = Prepare(image, rect);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
  if (shown != nullptr) SDL_RenderCopy(renderer_, shown, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

SDL_Texture* Presenter::Prepare(const DisplayImage& image, const ScreenRect& rect) {
  if (picture_ == nullptr || pictureWidth_ != image.width || pictureHeight_ != image.height) {
    picture_ = Remake(renderer_, picture_, SDL_TEXTUREACCESS_STREAMING, image.width, image.height,
                      SDL_ScaleModeNearest);
    pictureWidth_ = image.width;
    pictureHeight_ = image.height;
  }
  if (picture_ == nullptr) return nullptr;
  SDL_UpdateTexture(picture_, nullptr, image.pixels.data(), image.width * 4);
  if (filter_ != ScaleFilter::kSharp || !SDL_RenderTargetSupported(renderer_)) return picture_;
  // Whole factors by nearest sampling on the GPU; the linear copy to the
  // window's rectangle takes the rest.
  const int width = image.width * std::max(1, rect.width / image.width);
  const int height = image.height * std::max(1, rect.height / image.height);
  if (sharp_ == nullptr || sharpWidth_ != width || sharpHeight_ != height) {
    sharp_ = Remake(renderer_, sharp_, SDL_TEXTUREACCESS_TARGET, width, height, SDL_ScaleModeLinear);
    sharpWidth_ = width;
    sharpHeight_ = height;
  }
  if (sharp_ == nullptr || SDL_SetRenderTarget(renderer_, sharp_) != 0) return picture_;
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return sharp_;
}

}  // namespace pc
