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

std::uint64_t CStepRateFollower::PeriodMs() const {
    return std::max(kShortestPeriodMs,
                    static_cast<std::uint64_t>(kStepsPerPeriod * 1000.0 / m_rate));
}

std::optional<double> CStepRateFollower::Choose(double rate) {
    m_differing = 0;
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
    if (!m_chosen) {
        const bool enough = (came >= kFirstLines && elapsed >= kShortestFirstLookMs) ||
                            (came >= 1 && elapsed >= kLongestFirstLookMs);
        if (!enough) {
            return std::nullopt;
        }
        m_chosen = true;
        m_fromLines = lines;
        m_fromMs = nowMs;
        return Choose(
            RoundedRate(1000.0 * static_cast<double>(came) / static_cast<double>(elapsed)));
    }
    if (elapsed < PeriodMs()) {
        return std::nullopt;
    }
    m_fromLines = lines;
    m_fromMs = nowMs;
    if (came == 0) {
        // A silence: the idle steps show it, and it says nothing of the pace.
        m_differing = 0;
        return std::nullopt;
    }
    // The pace against the rate: a rate stands for paces up to 1.25 times it.
    const double pace = 1000.0 * static_cast<double>(came) / static_cast<double>(elapsed);
    if (pace > m_rate * kFactor * kHeadroom || pace < m_rate / kFactor) {
        if (++m_differing >= kSustainedPeriods) {
            return Choose(RoundedRate(pace));
        }
    } else {
        m_differing = 0;
    }
    return std::nullopt;
}
