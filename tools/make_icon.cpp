// make_icon: draws the desktop icon with the game's own renderer, headless.
//
//   vorlix_make_icon ASSET_DIR SCENE.json OUT.png SIZE
//
// Loads SCENE.json (a scene file: a camera and sprites built from the game's
// shapes) into a headless world, draws it on a SIZE x SIZE offscreen target
// and writes it as a PNG with a transparent background. Exits non-zero
// when the scene logged an error or the picture is blank.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"

namespace {

// The renderer fills the frame with the camera's opaque background first. The
// picture is drawn twice, over black and over white, and the two frames give
// back each pixel's coverage: over black a pixel is c * a, over white
// c * a + (1 - a) * 255, so their difference is (1 - a) * 255.
vx::FrameImage transparentFrame(const vx::FrameImage& overBlack, const vx::FrameImage& overWhite) {
    vx::FrameImage out = overBlack;
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff += int(overWhite.rgba[i + c]) - int(overBlack.rgba[i + c]);
        const int a = std::clamp(255 - (diff + 1) / 3, 0, 255);
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] = a == 0 ? 0 : std::uint8_t(std::min(255, (overBlack.rgba[i + c] * 255 + a / 2) / a));
        out.rgba[i + 3] = std::uint8_t(a);
    }
    return out;
}

bool writePng(vx::FrameImage& img, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    if (argc != 5) {
        std::fprintf(stderr, "usage: vorlix_make_icon ASSET_DIR SCENE.json OUT.png SIZE\n");
        return 2;
    }
    const std::string sizeText = argv[4];
    auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 16 || size > 1024) {
        std::fprintf(stderr, "vorlix_make_icon: SIZE must be a number of pixels from 16 to 1024\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorlix_make_icon: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream scene;
    scene << in.rdbuf();

    vx::WorldOptions options;
    options.assetDir = argv[1];
    options.writePrefs = false;
    vx::World world(options);
    auto& render = world.service<vx::RenderService>();
    if (!render.openOffscreen(size, size) || !vx::loadSceneFromString(world, scene.str(), argv[2])) return 1;
    world.frame(1.0f / 60.0f);
    vx::Camera* camera = vx::Camera::main(world);
    if (!camera) {
        std::fprintf(stderr, "vorlix_make_icon: %s has no camera\n", argv[2]);
        return 1;
    }
    camera->clearBackground = true;
    camera->backgroundColor = vx::Color{0, 0, 0, 1};
    render.drawFrame();
    const vx::FrameImage overBlack = render.capture();
    camera->backgroundColor = vx::Color{1, 1, 1, 1};
    render.drawFrame();
    const vx::FrameImage overWhite = render.capture();
    if (vx::log::errorCount() > 0 || overBlack.width != size || overBlack.height != size) return 1;
    vx::FrameImage img = transparentFrame(overBlack, overWhite);

    std::size_t opaque = 0;
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) opaque += img.rgba[i] == 255;
    if (opaque == 0) {
        std::fprintf(stderr, "vorlix_make_icon: %s drew nothing\n", argv[2]);
        return 1;
    }
    if (!writePng(img, argv[3])) {
        std::fprintf(stderr, "vorlix_make_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
