// The chart inside a Dear ImGui program: ImGui (on SDL2 and OpenGL 3) owns
// the loop. The chart is an ImGui::Image of a GL texture; only the part of
// the surface that changed is uploaded, the surface takes the size of its
// ImGui window, and input goes to it while the pointer is over it (keys also
// while its window has the focus). The loop sleeps in poll() on SDL's X
// connection and the platform's wake descriptor, until the next timer at most.
//
//   embed_imgui [--png PATH]     Space pauses, P saves PATH (chart.png)

#include "live_chart.h"
#include "sdl_input.h"

#include "platform/afx/afx_platform.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The chart's texture: GL_RGB8, uploaded from the surface's 0x00RRGGBB words
// as BGRA bytes (their order in memory), the unused byte dropped.
class ChartTexture {
public:
    ChartTexture() { glGenTextures(1, &m_name); }
    ~ChartTexture() { glDeleteTextures(1, &m_name); }
    GLuint Name() const { return m_name; }
    void Upload(const CEmbeddedFrame& frame, const CRect& area) {
        glBindTexture(GL_TEXTURE_2D, m_name);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.nStride / 4);
        if (frame.nWidth != m_width || frame.nHeight != m_height) {
            m_width = frame.nWidth;
            m_height = frame.nHeight;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, m_width, m_height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         frame.pPixels);
        } else if (!area.IsRectEmpty()) {
            const auto* first = reinterpret_cast<const Uint8*>(frame.pPixels) +
                                area.top * frame.nStride + area.left * 4;
            glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.Width(), area.Height(),
                            GL_BGRA, GL_UNSIGNED_BYTE, first);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }

private:
    GLuint m_name = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "embed_imgui: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("Quendrel in Dear ImGui", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         800, 420, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_GLContext gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (gl == nullptr) {
        std::fprintf(stderr, "embed_imgui: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0); // the loop sleeps on descriptors, not on the display
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 130");
    const int displayFd = DisplayDescriptor(window);

    {
        // The platform belongs to this thread from here to the end of the block.
        CPlatform platform(argc, argv, AfxCreateEmbeddedBackend());
        if (!platform.IsReady()) {
            std::fprintf(stderr, "%s\n", platform.GetError());
            return 1;
        }
        CLiveChartSurface surface(PngPathFromArguments(argc, argv));
        CSize size(640, 300);
        if (!surface.Create(size.cx, size.cy)) {
            return 1;
        }
        ChartTexture texture;
        ImVec2 drawnAt(-1, -1);
        CSize reported;
        bool hovered = false;
        bool focused = false;
        int framesToDraw = 2;     // ImGui settles its layout over a frame or two
        bool fitToWindow = false; // the SDL window was sized: the chart's window follows

        bool running = true;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                ImGui_ImplSDL2_ProcessEvent(&e);
                framesToDraw = 2;
                const bool toChart = hovered || focused;
                switch (e.type) {
                case SDL_WINDOWEVENT:
                    fitToWindow = fitToWindow || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
                    break;
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEMOTION:
                    if (hovered) {
                        surface.SendMouseMove(e.motion.x - static_cast<int>(drawnAt.x),
                                              e.motion.y - static_cast<int>(drawnAt.y),
                                              ModifiersOf(static_cast<Uint16>(SDL_GetModState())));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (hovered) {
                        const auto button = e.button.button == SDL_BUTTON_RIGHT    ? MK_RBUTTON
                                            : e.button.button == SDL_BUTTON_MIDDLE ? MK_MBUTTON
                                                                                   : MK_LBUTTON;
                        surface.SendMouseButton(e.button.x - static_cast<int>(drawnAt.x),
                                                e.button.y - static_cast<int>(drawnAt.y), button,
                                                e.type == SDL_MOUSEBUTTONDOWN);
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    if (hovered) {
                        int x = 0;
                        int y = 0;
                        SDL_GetMouseState(&x, &y);
                        surface.SendMouseWheel(x - static_cast<int>(drawnAt.x),
                                               y - static_cast<int>(drawnAt.y), e.wheel.y * 120);
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (const UINT vk = VirtualKeyOf(e.key.keysym.sym); vk != 0 && toChart) {
                        surface.SendKey(vk, e.type == SDL_KEYDOWN, ModifiersOf(e.key.keysym.mod));
                    }
                    break;
                case SDL_TEXTINPUT:
                    if (toChart) {
                        surface.SendText(e.text.text);
                    }
                    break;
                default:
                    break;
                }
            }
            if (!running) {
                break;
            }
            AfxPumpReady();
            if (surface.IsFrameReady()) {
                const CRect damage = surface.TakeDamage();
                CEmbeddedFrame frame;
                if (surface.GetFrame(frame)) {
                    texture.Upload(frame, damage);
                }
                framesToDraw = std::max(framesToDraw, 1);
            }
            if (framesToDraw > 0) {
                --framesToDraw;
                ImGui_ImplOpenGL3_NewFrame();
                ImGui_ImplSDL2_NewFrame();
                ImGui::NewFrame();
                ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
                ImGui::SetNextWindowSize(ImVec2(656, 335), ImGuiCond_FirstUseEver);
                if (fitToWindow) {
                    // The chart's ImGui window fills the program's, and the
                    // chart its ImGui window; the user may size it again.
                    const ImVec2 display = ImGui::GetIO().DisplaySize;
                    ImGui::SetNextWindowPos(ImVec2(20, 20));
                    ImGui::SetNextWindowSize(
                        ImVec2(std::max(display.x - 40, 64.0f), std::max(display.y - 40, 64.0f)));
                    fitToWindow = false;
                }
                ImGui::Begin("Chart");
                // The surface takes the size its window offers.
                const ImVec2 room = ImGui::GetContentRegionAvail();
                const CSize wanted(std::max(1, static_cast<int>(room.x)),
                                   std::max(1, static_cast<int>(room.y)));
                if (wanted != size) {
                    size = wanted;
                    surface.Resize(size.cx, size.cy);
                    framesToDraw = 2; // drawn again once the new frame is up
                }
                const bool wasHovered = hovered;
                ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.Name())),
                             ImVec2(static_cast<float>(size.cx), static_cast<float>(size.cy)));
                hovered = ImGui::IsItemHovered();
                const bool wasFocused = focused;
                focused = ImGui::IsWindowFocused();
                const ImVec2 at = ImGui::GetItemRectMin();
                ImGui::End();
                if (wasHovered && !hovered) {
                    surface.SendMouseLeave();
                }
                // Where the chart lies in the window, said when it changes.
                if (reported != size || drawnAt.x != at.x || drawnAt.y != at.y) {
                    reported = size;
                    drawnAt = at;
                    std::printf("drawn %d %d %d %d\n", static_cast<int>(at.x),
                                static_cast<int>(at.y), size.cx, size.cy);
                    std::fflush(stdout);
                }
                if (focused != wasFocused) {
                    surface.SendFocus(focused ? TRUE : FALSE);
                }
                ImGui::Render();
                int w = 0;
                int h = 0;
                SDL_GL_GetDrawableSize(window, &w, &h);
                glViewport(0, 0, w, h);
                glClearColor(0.2f, 0.2f, 0.22f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
                SDL_GL_SwapWindow(window);
                continue; // look for work again before sleeping
            }
            WaitForSdlOrPlatform(displayFd);
        }
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
