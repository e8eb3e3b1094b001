// The incomplete gamma function, by its series below a + 1 and its
// continued fraction above, and the categories' bounds by Newton's method
// on it, bracketed.
#include "gamma.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double precision = 4 * std::numeric_limits<double>::epsilon();

// P(a, x) by its series, for x < a + 1.
double series(double a, double x) {
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n < 100000 && std::fabs(term) > std::fabs(sum) * precision; ++n) {
        term *= x / (a + n);
        sum += term;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) = 1 - P(a, x) by its continued fraction (Lentz), for x >= a + 1.
double continued_fraction(double a, double x) {
    constexpr double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = std::fabs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) <= precision) {
            break;
        }
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

// The x at which P(a, x) is p, for 0 < p < 1: Newton's steps, kept within
// a bracket that bisection narrows where a step leaves it.
double lower_gamma_quantile(double a, double p) {
    double low = 0;
    double high = 1;
    while (lower_gamma_ratio(a, high) < p) {
        low = high;
        high *= 2;
    }
    double x = (low + high) / 2;
    for (int i = 0; i < 200; ++i) {
        const double value = lower_gamma_ratio(a, x) - p;
        (value < 0 ? low : high) = x;
        const double density = std::exp(-x + (a - 1) * std::log(x) - std::lgamma(a));
        double next = x - value / density;
        if (!(next > low && next < high)) {
            next = (low + high) / 2;
        }
        if (std::fabs(next - x) <= x * precision || high - low <= high * precision) {
            return next;
        }
        x = next;
    }
    // Bisection alone halves the bracket to the precision in fewer steps.
    return x;  // GCOVR_EXCL_LINE
}

}  // namespace

double lower_gamma_ratio(double a, double x) {
    return x < a + 1 ? series(a, x) : 1 - continued_fraction(a, x);
}

std::vector<double> gamma_category_rates(double alpha, int categories) {
    // With X of shape alpha and rate alpha (mean 1), the mean of X over
    // [0, b) is P(alpha + 1, alpha b): each category's mean rate is k times
    // the difference of that at its two bounds.
    std::vector<double> rates;
    double below = 0;
    for (int i = 1; i <= categories; ++i) {
        const double above =
            i == categories
                ? 1
                : lower_gamma_ratio(alpha + 1, lower_gamma_quantile(alpha, double(i) / categories));
        rates.push_back((above - below) * categories);
        below = above;
    }
    return rates;
}
