// What sitepatterns-score must give, computed apart from its code: each
// column pruned on its own in long double, the transition probabilities by
// the exponential's series (scaled and squared), the gamma categories by
// bisection on the incomplete gamma's series; and each column's parsimony
// length by Fitch's and Hartigan's count, recursively, on the tests' own
// reading of the tree.
#pragma once

#include "newick.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using Real = long double;
using RealMatrix = std::array<std::array<Real, 4>, 4>;

struct ReferenceModel {
    std::array<Real, 4> frequencies = {0.25L, 0.25L, 0.25L, 0.25L};
    std::array<Real, 6> exchanges = {1, 1, 1, 1, 1, 1};  // AC AG AT CG CT GT
    Real invariable = 0;
    Real alpha = 0;  // 0 for no gamma
    int categories = 1;
};

// P(a, x), the regularized lower incomplete gamma, by its series alone.
inline Real reference_lower_gamma(Real a, Real x) {
    if (x <= 0) return 0;
    Real term = 1 / a, sum = term;
    for (int n = 1; n < 1000000 && term > sum * 1e-22L; ++n) {
        term *= x / (a + n);
        sum += term;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The mean rates of the gamma's categories: each bound by bisection.
inline std::vector<Real> reference_gamma_rates(Real alpha, int categories) {
    std::vector<Real> rates;
    Real below = 0;
    for (int i = 1; i <= categories; ++i) {
        Real above = 1;
        if (i < categories) {
            const Real p = static_cast<Real>(i) / categories;
            Real low = 0, high = 1;
            while (reference_lower_gamma(alpha, high) < p) high *= 2;
            for (int step = 0; step < 200; ++step) {
                const Real middle = (low + high) / 2;
                (reference_lower_gamma(alpha, middle) < p ? low : high) = middle;
            }
            above = reference_lower_gamma(alpha + 1, (low + high) / 2);
        }
        rates.push_back((above - below) * categories);
        below = above;
    }
    return rates;
}

inline RealMatrix reference_product(const RealMatrix& a, const RealMatrix& b) {
    RealMatrix c{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            for (std::size_t k = 0; k < 4; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// exp(Q t), Q scaled to one substitution per unit at the frequencies.
inline RealMatrix reference_exponential(const ReferenceModel& m, Real t) {
    const std::size_t pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    RealMatrix q{};
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t i = pairs[k][0], j = pairs[k][1];
        q[i][j] = m.exchanges[k] * m.frequencies[j];
        q[j][i] = m.exchanges[k] * m.frequencies[i];
    }
    Real scale = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        Real row = 0;
        for (std::size_t j = 0; j < 4; ++j) row += i == j ? 0 : q[i][j];
        q[i][i] = -row;
        scale += m.frequencies[i] * row;
    }
    // Halved until the series converges at once, then squared back.
    int squarings = 0;
    Real largest = 0;
    for (std::size_t i = 0; i < 4; ++i) largest = std::max(largest, -2 * q[i][i] / scale);
    for (Real norm = largest * t; norm > 0.125L; norm /= 2) ++squarings;
    RealMatrix a{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) a[i][j] = q[i][j] / scale * (t / std::ldexp(Real{1}, squarings));
    RealMatrix sum{}, term{};
    for (std::size_t i = 0; i < 4; ++i) sum[i][i] = term[i][i] = 1;
    for (int n = 1; n < 40; ++n) {
        term = reference_product(term, a);
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = 0; j < 4; ++j) {
                term[i][j] /= n;
                sum[i][j] += term[i][j];
            }
    }
    for (int s = 0; s < squarings; ++s) sum = reference_product(sum, sum);
    return sum;
}

// Each exponential and each model's rates once: the tests ask for the
// same few many times over.
inline RealMatrix reference_transition(const ReferenceModel& m, Real t) {
    static std::map<std::pair<const ReferenceModel*, Real>, RealMatrix> made;
    const auto [at, added] = made.try_emplace({&m, t});
    if (added) at->second = reference_exponential(m, t);
    return at->second;
}

inline const std::vector<Real>& reference_rates(const ReferenceModel& m) {
    static std::map<const ReferenceModel*, std::vector<Real>> made;
    const auto [at, added] = made.try_emplace(&m);
    if (added) at->second = m.alpha > 0 ? reference_gamma_rates(m.alpha, m.categories) : std::vector<Real>{1};
    return at->second;
}

// A leaf's taxon: its label as it stands, unquoted, or as the quotes
// hold it.
inline std::string reference_label(const NewickNode& node) {
    return !node.raw.empty() && node.raw[0] == '\'' ? node.name : node.raw;
}

// The partial likelihoods of a node at a rate.
inline std::array<Real, 4> reference_partials(const ReferenceModel& m, const NewickNode& node, Real rate,
                                              const std::map<std::string, int>& taxa,
                                              const std::vector<std::uint8_t>& states) {
    std::array<Real, 4> partial = {1, 1, 1, 1};
    if (node.children.empty()) {
        partial = {0, 0, 0, 0};
        partial[states.at(static_cast<std::size_t>(taxa.at(reference_label(node))))] = 1;
        return partial;
    }
    for (const NewickNode& child : node.children) {
        const RealMatrix p = reference_transition(m, std::stold(child.length) * rate);
        const std::array<Real, 4> below = reference_partials(m, child, rate, taxa, states);
        for (std::size_t s = 0; s < 4; ++s) {
            Real sum = 0;
            for (std::size_t t = 0; t < 4; ++t) sum += p[s][t] * below[t];
            partial[s] *= sum;
        }
    }
    return partial;
}

inline Real reference_probability(const ReferenceModel& m, const NewickNode& tree,
                                  const std::map<std::string, int>& taxa,
                                  const std::vector<std::uint8_t>& states) {
    const std::vector<Real>& rates = reference_rates(m);
    Real variable = 0;
    for (const Real rate : rates) {
        const std::array<Real, 4> partial =
            reference_partials(m, tree, rate / (1 - m.invariable), taxa, states);
        for (std::size_t s = 0; s < 4; ++s) variable += m.frequencies[s] * partial[s] / rates.size();
    }
    bool constant = true;
    for (const std::uint8_t state : states) constant = constant && state == states[0];
    return (1 - m.invariable) * variable + (constant ? m.invariable * m.frequencies[states[0]] : 0);
}

// The changes below a node, and its set of states, by Hartigan's count.
inline int reference_parsimony(const NewickNode& node, const std::map<std::string, int>& taxa,
                               const std::vector<std::uint8_t>& states, unsigned& set) {
    if (node.children.empty()) {
        set = 1u << states.at(static_cast<std::size_t>(taxa.at(reference_label(node))));
        return 0;
    }
    int changes = 0;
    int holding[4] = {0, 0, 0, 0};
    for (const NewickNode& child : node.children) {
        unsigned below = 0;
        changes += reference_parsimony(child, taxa, states, below);
        for (std::size_t s = 0; s < 4; ++s) holding[s] += (below >> s) & 1u ? 1 : 0;
    }
    int most = 0;
    for (const int count : holding) most = count > most ? count : most;
    set = 0;
    for (std::size_t s = 0; s < 4; ++s) set |= holding[s] == most ? 1u << s : 0u;
    return changes + static_cast<int>(node.children.size()) - most;
}

// The states of each column of the matrix of N taxa (all 4^N with all),
// in its order: taxon 0 the most significant digit.
inline std::vector<std::uint8_t> reference_column(int taxa, std::uint64_t column) {
    std::vector<std::uint8_t> states(static_cast<std::size_t>(taxa));
    for (int taxon = taxa - 1; taxon >= 0; --taxon) {
        states[static_cast<std::size_t>(taxon)] = static_cast<std::uint8_t>(column % 4);
        column /= 4;
    }
    return states;
}
