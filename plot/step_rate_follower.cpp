#include "plot/step_rate_follower.h"

#include <algorithm>
#include <cmath>

double CStepRateFollower::RoundedRate(double linesPerSecond) {
    if (!(linesPerSecond > 0.0)) {
        return kSlowestRate;
    }
    const double wanted = linesPerSecond * kHeadroom;
    const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    double rounded = decade;
    for (const double mantissa : {2.0, 5.0, 10.0}) {
        if (mantissa * decade <= wanted * (1.0 + 1e-9)) {
            rounded = mantissa * decade;
        }
    }
    return std::clamp(rounded, kSlowestRate, kFastestRate);
}

std::optional<double> CStepRateFollower::Choose(double rate) {
    if (rate == m_rate) {
        return std::nullopt;
    }
    m_rate = rate;
    return rate;
}

std::optional<double> CStepRateFollower::Observe(std::uint64_t lines, std::uint64_t nowMs) {
    if (!m_started) {
        if (lines == 0) {
            return std::nullopt;
        }
        // The pace is reckoned from the first line seen, not from the start.
        m_started = true;
        m_fromLines = lines;
        m_fromMs = nowMs;
        return std::nullopt;
    }
    const std::uint64_t came = lines - m_fromLines;
    const std::uint64_t elapsed = nowMs - m_fromMs;
    if (m_chosen) {
        // Chosen once: a later change of rate would start the history afresh
        // (a step's time is its distance from the newest step), so a pace
        // that changes later keeps the rate: slower shows as gaps, faster as
        // each step's envelope.
        return std::nullopt;
    }
    const bool enough = (came >= kFirstLines && elapsed >= kShortestFirstLookMs) ||
                        (came >= 1 && elapsed >= kLongestFirstLookMs);
    if (!enough) {
        return std::nullopt;
    }
    m_chosen = true;
    return Choose(RoundedRate(1000.0 * static_cast<double>(came) / static_cast<double>(elapsed)));
}
