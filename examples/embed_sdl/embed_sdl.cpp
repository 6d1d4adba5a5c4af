// The chart inside an SDL2 program. SDL owns the window and the loop; the
// chart's surface is drawn into a streaming texture, of which only the part
// that changed is uploaded. The loop sleeps in poll() on SDL's X connection
// and the platform's wake descriptor, until the next timer at most.
//
//   embed_sdl [--png PATH]     Space pauses, P saves PATH (chart.png)

#include "live_chart.h"
#include "sdl_input.h"

#include "platform/afx/afx_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <memory>

namespace {

// Feeds SDL's input to the chart's surface and shows the surface's pixels through one texture.
// Each turn of the loop in main drains the event queue into the surface, runs the platform's ready
// work, uploads the damaged rectangle, presents, and then sleeps. Size changes and exposures take
// a second path, which uploads the whole frame at once. The variables width and height are shared
// by the texture, the surface and the frame check, so they must change together.
UINT HeldModifiers() {
    return ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
}

// A button that is neither right nor middle counts as the left one, the side buttons included.
UINT ButtonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return MK_LBUTTON;
    }
}

// One overload for each handle type lets a single deleter serve all three unique_ptrs, which call
// it only for a handle that isn't null.
struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

} // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "embed_sdl: %s\n", SDL_GetError());
        return 1;
    }
    int width = 640;
    int height = 300;
    std::unique_ptr<SDL_Window, SdlDeleter> window(
        SDL_CreateWindow("Quendrel in SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE));
    // Without a window the renderer stays null too, so the one test below catches both failures.
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(
        window ? SDL_CreateRenderer(window.get(), -1, 0) : nullptr);
    if (!renderer) {
        std::fprintf(stderr, "embed_sdl: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Texture, SdlDeleter> texture;
    // Captures by reference, so it reads width and height as they are at the call: set them first.
    // The new texture holds no picture until a whole frame is uploaded to it.
    auto makeTexture = [&] {
        // XRGB8888 is the surface's own layout: rows go up unconverted.
        texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_XRGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height));
        std::printf("drawn 0 0 %d %d\n", width, height);
        std::fflush(stdout);
    };
    makeTexture();

    {
        // The platform belongs to this thread from here to the end of the block.
        CPlatform platform(argc, argv, AfxCreateEmbeddedBackend());
        if (!platform.IsReady()) {
            std::fprintf(stderr, "%s\n", platform.GetError());
            return 1;
        }
        // Declared after the platform, so it is destroyed before it when the block ends.
        CLiveChartSurface surface(PngPathFromArguments(argc, argv));
        if (!surface.Create(width, height)) {
            return 1;
        }
        surface.SendFocus(TRUE);
        SDL_StartTextInput();
        const int displayFd = DisplayDescriptor(window.get());

        bool running = true;
        while (running) {
            SDL_Event e;
            // Empties the queue before any pumping, so a burst of mouse moves costs one upload at
            // most, not one for each event. After SDL_QUIT the remaining events are still handled.
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEMOTION:
                    surface.SendMouseMove(e.motion.x, e.motion.y, HeldModifiers());
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    surface.SendMouseButton(e.button.x, e.button.y, ButtonOf(e.button.button),
                                            e.type == SDL_MOUSEBUTTONDOWN, HeldModifiers());
                    break;
                case SDL_MOUSEWHEEL: {
                    int x = 0;
                    int y = 0;
                    SDL_GetMouseState(&x, &y);
                    // The position comes from SDL_GetMouseState, in window coordinates. SDL counts
                    // whole notches and the surface takes 120 for each, so a wheel.y of -2 is sent
                    // as -240.
                    surface.SendMouseWheel(x, y, e.wheel.y * 120, HeldModifiers());
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    // A zero code means the key has no virtual key here, and nothing is sent.
                    // Typed characters come separately, as SDL_TEXTINPUT.
                    if (UINT vk = VirtualKeyOf(e.key.keysym.sym)) {
                        surface.SendKey(vk, e.type == SDL_KEYDOWN, ModifiersOf(e.key.keysym.mod));
                    }
                    break;
                case SDL_TEXTINPUT:
                    surface.SendText(e.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The order matters: the new size is stored first because makeTexture
                        // reads it.
                        width = e.window.data1;
                        height = e.window.data2;
                        surface.Resize(width, height);
                        makeTexture();
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        surface.SendMouseLeave();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        surface.SendFocus(TRUE);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        surface.SendFocus(FALSE);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The result is dropped on purpose: the whole frame is uploaded below, so
                        // a partial upload of the same damage would be wasted.
                        surface.TakeDamage();
                        break; // below: all again
                    default:
                        break;
                    }
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        CEmbeddedFrame frame;
                        if (surface.GetFrame(frame)) {
                            // A null rectangle means the whole texture, which a newly made one
                            // needs.
                            SDL_UpdateTexture(texture.get(), nullptr, frame.pPixels, frame.nStride);
                            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
                            SDL_RenderPresent(renderer.get());
                        }
                    }
                    break;
                default:
                    break;
                }
            }
            // Leaves before the wait below, which could otherwise delay the exit.
            if (!running) {
                break;
            }
            AfxPumpReady();
            if (surface.IsFrameReady()) {
                const CRect damage = surface.TakeDamage();
                CEmbeddedFrame frame;
                // The texture is width by height, so a frame of another size isn't uploaded into
                // it.
                if (!damage.IsRectEmpty() && surface.GetFrame(frame) && frame.nWidth == width &&
                    frame.nHeight == height) {
                    const SDL_Rect area{damage.left, damage.top, damage.Width(), damage.Height()};
                    // Address of the damage's top left pixel, at 4 bytes a pixel. With a stride of
                    // 2560, left 10 and top 5 give 5 * 2560 + 10 * 4 = 12840 bytes. The full
                    // stride is still passed below, so that each row steps over the undamaged
                    // pixels.
                    const auto* first = reinterpret_cast<const Uint8*>(frame.pPixels) +
                                        damage.top * frame.nStride + damage.left * 4;
                    SDL_UpdateTexture(texture.get(), &area, first, frame.nStride);
                    // Copies the whole texture even for a small change, since SDL doesn't promise
                    // that the back buffer survives a present. The texture still holds the earlier
                    // uploads.
                    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
                    SDL_RenderPresent(renderer.get());
                }
            }
            // Comes last, once the queued events and ready work are done, so the thread sleeps
            // only when it has caught up.
            WaitForSdlOrPlatform(displayFd);
        }
    }
    SDL_Quit();
    return 0;
}
