#pragma once
// The label font of the chart's scale and legend, and the legend's spacing:
// one place for what the scale's drawing and the legend's layout both use.

#include "platform/afx/gdi/afx_gdi.h"

namespace chart_model {

inline constexpr int kAxisFontHeight = 14;
inline constexpr int kAxisFontWeight = 300;
// The legend: its first line's top, each trace's colour swatch and the gaps around it.
inline constexpr int kLegendTop = 5;
inline constexpr int kSwatchWidth = 12;
inline constexpr int kSwatchGap = 4;
inline constexpr int kLegendEntryGap = 10;

// The label font, turned by `escapement` tenths of a degree.
inline void CreateAxisFont(CFont& font, int escapement) {
    font.CreateFont(kAxisFontHeight, 0, escapement, 0, kAxisFontWeight, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_SWISS | DEFAULT_PITCH, "Arial");
}

} // namespace chart_model
