// The discrete gamma model of rates across sites: the mean rate of each of
// k categories of equal probability, of a gamma distribution of shape alpha
// and mean 1.
#pragma once

#include <vector>

// The regularized lower incomplete gamma function P(a, x), for a > 0 and
// x > 0.
double lower_gamma_ratio(double a, double x);

// The mean rates of the k categories, in increasing order; their mean
// is 1.
std::vector<double> gamma_category_rates(double alpha, int categories);
