// The models of substitution, named and written as a likelihood program
// writes a model with fixed parameters: JC, F81, K80{kappa},
// HKY{kappa}, TN{AG,CT}, GTR{AC,AG,AT,CG,CT}, with +F{A,C,G,T} or +FQ,
// +I{p}, +G{alpha} or +Gk{alpha}.
#pragma once

#include <array>
#include <string>
#include <vector>

using Matrix4 = std::array<std::array<double, 4>, 4>;

struct Model {
    std::array<double, 4> frequencies{};  // of a, c, g, t
    std::array<double, 6> exchanges{};    // AC, AG, AT, CG, CT, GT
    double invariable = 0;                // the proportion of invariable sites
    std::vector<double> rates;            // of the rate categories, each as likely; {1} without +G
};

// The model that a text names, or a refusal (status 2) that names what is
// wrong with it, or which value to give.
Model parse_model(const std::string& text);

// The rate matrix of a model, scaled to one expected substitution per unit
// of time at its frequencies, decomposed once, so that the transition
// probabilities of any length come from it.
class Substitution {
public:
    explicit Substitution(const Model& model);
    // P(t): the probability of each state at the end of a branch of
    // expected substitutions t, given each at its start.
    Matrix4 transition(double t) const;

private:
    std::array<double, 4> root_frequencies_{};  // sqrt(pi)
    std::array<double, 4> values_{};            // eigenvalues of the symmetric form
    Matrix4 vectors_{};                         // its eigenvectors, by column
};
