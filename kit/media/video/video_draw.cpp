// Drawing a video's current picture on its target screen through one streaming texture in
// the decoder's YUV layout, made lazily and remade only when the screen's renderer changes.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

#include "core/config/screen_drawing_size.h"
#include "core/log/default_log.h"
#include "media/video/video_pimpl.h"

#include <cmath>

namespace Kestrova {

namespace {

constexpr int kErrNoScreen = -1791;
constexpr int kErrNoRenderer = -2047;
constexpr int kErrDrawRefused = -2046;

// BT.601 coefficients in the studio range, as stills convert them. The primaries are sRGB's, as
// in SDL's own full-range (JPEG) space: SDL cannot convert YUV whose primaries differ from its
// output's, and draws nothing for SDL_COLORSPACE_BT601_LIMITED on its software renderer.
constexpr auto kStudioRangeBt601 = SDL_Colorspace(
    SDL_DEFINE_COLORSPACE(SDL_COLOR_TYPE_YCBCR, SDL_COLOR_RANGE_LIMITED, SDL_COLOR_PRIMARIES_BT709,
                          SDL_TRANSFER_CHARACTERISTICS_BT601, SDL_MATRIX_COEFFICIENTS_BT601, SDL_CHROMA_LOCATION_LEFT));

}  // namespace

SDL_Texture* Video::PIMPL::makeTexture(SDL_Renderer* renderer) const {
    // SDL takes YUV textures for full range unless told otherwise.
    const bool full = displayFrame && displayFrame->data[0] ? isFullRange(*displayFrame)
                                                            : pixelFormat == AV_PIX_FMT_YUVJ420P;
    const SDL_PropertiesID properties = SDL_CreateProperties();
    if (!properties) return nullptr;
    SDL_SetNumberProperty(properties, SDL_PROP_TEXTURE_CREATE_FORMAT_NUMBER, textureFormat);
    SDL_SetNumberProperty(properties, SDL_PROP_TEXTURE_CREATE_ACCESS_NUMBER, SDL_TEXTUREACCESS_STREAMING);
    SDL_SetNumberProperty(properties, SDL_PROP_TEXTURE_CREATE_WIDTH_NUMBER, info.width);
    SDL_SetNumberProperty(properties, SDL_PROP_TEXTURE_CREATE_HEIGHT_NUMBER, info.height);
    SDL_SetNumberProperty(properties, SDL_PROP_TEXTURE_CREATE_COLORSPACE_NUMBER,
                          full ? SDL_COLORSPACE_JPEG : kStudioRangeBt601);
    SDL_Texture* made = SDL_CreateTextureWithProperties(renderer, properties);
    SDL_DestroyProperties(properties);
    return made;
}

int Video::PIMPL::draw() {
    Screen* screen = Main::instance().configMgr().get(target);
    if (!screen) return kErrNoScreen;
    SDL_Renderer* renderer = screen->getRenderer();
    if (!renderer) return kErrNoRenderer;
    if (texture && SDL_GetRendererFromTexture(texture) != renderer) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture && info.width > 0 && info.height > 0) {
        texture = makeTexture(renderer);
        if (!texture) {
            if (Log* log = defaultLog())
                log->msg(LL_ERROR, "[Video] Error: could not create SDL video texture for pixel format %u: %s\n",
                         unsigned(textureFormat), SDL_GetError());
        } else if (displayFrame && displayFrame->data[0] && !uploadPicture(displayFrame)) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture) return kErrNoRenderer;
    SDL_SetTextureBlendMode(texture, SDL_BlendMode(blendMode));
    SDL_SetTextureAlphaMod(texture, alphaMod);
    SDL_SetTextureColorMod(texture, colorMod[0], colorMod[1], colorMod[2]);

    const SDL_FRect whole{0.0f, 0.0f, float(info.width), float(info.height)};
    const SDL_FRect source = hasSourceRect ? sourceRect : whole;
    SDL_FRect destination = whole;
    if (hasViewport) {
        destination = viewport;
    } else {
        const SDL_Point output = drawingSize(*screen);
        const float width = float(output.x), height = float(output.y);
        if (info.width > width || info.height > height) {
            const float scale = std::fmin(width / float(info.width), height / float(info.height));
            destination.w = float(info.width) * scale;
            destination.h = float(info.height) * scale;
        }
    }
    const bool turned = angle != 0.0 || std::isnan(angle) || flip != SDL_FLIP_NONE;
    const bool drawn = turned ? SDL_RenderTextureRotated(renderer, texture, &source, &destination, angle,
                                                         hasCenter ? &center : nullptr, flip)
                              : SDL_RenderTexture(renderer, texture, &source, &destination);
    if (!drawn) {
        if (Log* log = defaultLog()) log->msg(LL_ERROR, "[Video] Error: could not render SDL video texture: %s\n", SDL_GetError());
        return kErrDrawRefused;
    }
    return 0;
}

}  // namespace Kestrova
