#pragma once
// What the drawing room keeps for the life of a platform: the objects behind
// handles, the stock objects, the font caches and the system metrics. One
// instance lives in the platform's Gfx slot; private to platform/gfx.

#include "platform/core/platform_state.h"
#include "platform/core/recent_lookups.h"
#include "platform/gfx/font.h"
#include "platform/gfx/objects.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace quendrel::gfx {

struct GfxState final : core::RoomState {
    GfxState();
    ~GfxState() override;

    std::unordered_map<const void*, std::shared_ptr<GdiObject>> objects;
    // The entries of `objects` found last, by the low bits of their handles:
    // a paint looks the same few surfaces and objects up many times. Entries
    // stay where they are while others come and go, so a removal forgets
    // only its own. Handles are numbered in turn, so the objects a paint
    // makes take the slots one after another: there are enough slots that the
    // ones a program keeps stay found over many paints.
    core::RecentLookups<const void*, const std::shared_ptr<GdiObject>*, 64, 4> found;
    // Entries of removed objects, kept for the next objects registered: a
    // paint makes and deletes the same few objects on every sample.
    std::vector<decltype(objects)::node_type> spareEntries;
    std::map<int, std::shared_ptr<GdiObject>> stock;
    // The stock objects every surface starts with, kept apart from `stock`
    // since each paint's surfaces select them.
    std::shared_ptr<PenObject> defaultPen;
    std::shared_ptr<BrushObject> defaultBrush;
    std::shared_ptr<FontObject> defaultFont;
    std::shared_ptr<BitmapObject> stockBitmap;

    using FaceKey = std::tuple<std::string, int, bool, int>;
    std::map<FaceKey, ResolvedFace> faces;
    using SizedKey = std::tuple<std::string, int, int, int>;
    std::map<SizedKey, std::shared_ptr<SizedFont>> sizedFonts;

    std::map<int, int> metrics;
};

// The drawing room's state, made on first use (before main, for drawing
// objects of static storage duration).
inline GfxState& gfx_state() {
    return core::room_state<GfxState>(core::Room::Gfx);
}
// Null when no platform exists any more: releases then find nothing.
inline GfxState* gfx_state_if_present() {
    return core::room_state_if_present<GfxState>(core::Room::Gfx);
}

} // namespace quendrel::gfx
