// The models: their names and parameters read, and each rate matrix
// decomposed by Jacobi's rotations of its symmetric form.
#include "model.h"

#include "gamma.h"
#include "report.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void refuse_model(const std::string& text, const std::string& problem) {
    refuse_command_line("the model \"" + text + "\" " + problem);
}

// The numbers in braces after a part of a model's name, "{1.5,2}", read
// from `at` on; none where no brace follows.
std::vector<double> values_at(const std::string& text, std::size_t& at, const std::string& part) {
    std::vector<double> values;
    if (at >= text.size() || text[at] != '{') {
        return values;
    }
    const std::size_t end = text.find('}', at);
    if (end == std::string::npos) {
        refuse_model(text, "has a { after " + part + " without its }");
    }
    const std::string inside = text.substr(at + 1, end - at - 1);
    for (std::size_t begin = 0; begin <= inside.size();) {
        std::size_t comma = inside.find(',', begin);
        comma = comma == std::string::npos ? inside.size() : comma;
        const std::string number = inside.substr(begin, comma - begin);
        char* stop = nullptr;
        errno = 0;
        const double value = std::strtod(number.c_str(), &stop);
        if (number.empty() || *stop != '\0' || errno != 0 || !std::isfinite(value)) {
            std::string problem = "gives ";
            problem += part;
            problem += " \"";
            problem += number;
            problem += "\", which is not a number";
            refuse_model(text, problem);
        }
        values.push_back(value);
        begin = comma + 1;
    }
    at = end + 1;
    return values;
}

struct Named {
    std::array<std::string_view, 2> names;  // the second "" where it has one
    std::size_t values;                     // how many exchange values it takes
    bool equal_frequencies;                 // its own frequencies, without +F
    const char* what;                       // what its values are, for a refusal
};
constexpr Named substitution_models[] = {
    {{"JC", "JC69"}, 0, true, ""},
    {{"F81", ""}, 0, false, ""},
    {{"K80", "K2P"}, 1, true, "kappa, the ratio of transitions to transversions"},
    {{"HKY", "HKY85"}, 1, false, "kappa, the ratio of transitions to transversions"},
    {{"TN", "TN93"}, 2, false, "the rates of A-G and C-T, each over the transversions'"},
    {{"GTR", ""}, 5, false, "the rates of A-C, A-G, A-T, C-G and C-T, each over G-T's"},
};

// The exchange rates of a model of its values: AC, AG, AT, CG, CT, GT.
std::array<double, 6> exchanges_of(std::size_t count, const std::vector<double>& v) {
    switch (count) {
    case 0:
        return {1, 1, 1, 1, 1, 1};
    case 1:
        return {1, v[0], 1, 1, v[0], 1};
    case 2:
        return {1, v[0], 1, 1, v[1], 1};
    default:
        return {v[0], v[1], v[2], v[3], v[4], 1};
    }
}

// As many values as the model takes, each a positive rate.
void check_values(const std::string& text, const std::string& name, const Named& named,
                  const std::vector<double>& values) {
    if (values.size() != named.values) {
        refuse_model(text, named.values == 0 ? "gives " + name + " values, and it takes none"
                                             : "needs " + std::to_string(named.values) + " value" +
                                                   (named.values == 1 ? "" : "s") + " after " + name +
                                                   ", in braces: " + named.what);
    }
    for (const double value : values) {
        if (!(value > 0)) {
            refuse_model(text, "gives " + name + " a rate that is not positive");
        }
    }
}

// The substitution model at the start of the text, up to the first +.
void read_substitution(const std::string& text, std::size_t& at, Model& model, bool& equal_frequencies) {
    const std::size_t end = std::min(text.find_first_of("{+"), text.size());
    const std::string name = text.substr(0, end);
    for (const Named& named : substitution_models) {
        for (const std::string_view candidate : named.names) {
            if (candidate.empty() || name != candidate) {
                continue;
            }
            at = end;
            const std::vector<double> values = values_at(text, at, name);
            check_values(text, name, named, values);
            model.exchanges = exchanges_of(named.values, values);
            equal_frequencies = named.equal_frequencies;
            return;
        }
    }
    refuse_model(text, "names no model: the models are JC, F81, K80, HKY, TN and GTR");
}

// +F{a,c,g,t} or +FQ.
void read_frequencies(const std::string& text, std::size_t& at, Model& model) {
    if (text.compare(at, 2, "FQ") == 0) {
        at += 2;
        model.frequencies = {0.25, 0.25, 0.25, 0.25};
        return;
    }
    ++at;
    const std::vector<double> values = values_at(text, at, "+F");
    if (values.size() != 4) {
        refuse_model(text,
                     "needs the four base frequencies of A, C, G and T after +F, in braces, or +FQ for "
                     "equal ones: there is no data to count them from");
    }
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!(values[i] > 0)) {
            refuse_model(text, "gives +F a frequency that is not positive");
        }
        model.frequencies[i] = values[i];
        sum += values[i];
    }
    if (std::fabs(sum - 1) > 1e-6) {
        refuse_model(text, "gives +F frequencies that add up to " + std::to_string(sum) + ", not 1");
    }
}

// +I{p}.
void read_invariable(const std::string& text, std::size_t& at, Model& model) {
    ++at;
    const std::vector<double> values = values_at(text, at, "+I");
    if (values.size() != 1) {
        refuse_model(text,
                     "needs the proportion of invariable sites after +I, in braces: there is no data to "
                     "estimate it from");
    }
    if (!(values[0] >= 0 && values[0] < 1)) {
        refuse_model(text, "gives +I a proportion outside [0, 1)");
    }
    model.invariable = values[0];
}

// +G{alpha} or +Gk{alpha}.
void read_gamma(const std::string& text, std::size_t& at, Model& model) {
    ++at;
    int categories = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && categories < 1000) {
        categories = categories * 10 + (text[at++] - '0');
    }
    categories = categories == 0 ? 4 : categories;
    const std::vector<double> values = values_at(text, at, "+G");
    if (values.size() != 1) {
        refuse_model(text, "needs the shape alpha after +G, in braces: there is no data to estimate it from");
    }
    if (!(values[0] > 0)) {
        refuse_model(text, "gives +G a shape alpha that is not positive");
    }
    model.rates = gamma_category_rates(values[0], categories);
}

}  // namespace

Model parse_model(const std::string& text) {
    Model model;
    model.rates = {1};
    std::size_t at = 0;
    bool equal_frequencies = true;
    read_substitution(text, at, model, equal_frequencies);
    bool frequencies = false;
    std::string seen;
    while (at < text.size()) {
        if (text[at] != '+' || at + 1 >= text.size() || seen.find(text[at + 1]) != std::string::npos) {
            refuse_model(text, "holds \"" + text.substr(at) + "\", which is not +F, +I or +G, each once");
        }
        const char part = text[++at];
        seen += part;
        if (part == 'F') {
            read_frequencies(text, at, model);
            frequencies = true;
        } else if (part == 'I') {
            read_invariable(text, at, model);
        } else if (part == 'G') {
            read_gamma(text, at, model);
        } else {
            refuse_model(text, "holds \"+" + text.substr(at) + "\", which is not +F, +I or +G");
        }
    }
    if (!frequencies && !equal_frequencies) {
        refuse_model(text,
                     "needs its base frequencies: +F{A,C,G,T}, or +FQ for equal ones (there is no data "
                     "to count them from)");
    }
    if (!frequencies) {
        model.frequencies = {0.25, 0.25, 0.25, 0.25};
    }
    return model;
}

namespace {

// One of Jacobi's rotations: the entry at (p, q) of a made 0, and the
// rotation taken into the vectors (the matrix first, as jacobi holds them).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void rotate(Matrix4& a, Matrix4& vectors, std::size_t p, std::size_t q) {
    const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
    const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
    const double c = 1 / std::sqrt(t * t + 1);
    const double s = t * c;
    for (std::size_t k = 0; k < 4; ++k) {
        const double kp = a[k][p];
        const double kq = a[k][q];
        a[k][p] = c * kp - s * kq;
        a[k][q] = s * kp + c * kq;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const double pk = a[p][k];
        const double qk = a[q][k];
        a[p][k] = c * pk - s * qk;
        a[q][k] = s * pk + c * qk;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const double kp = vectors[k][p];
        const double kq = vectors[k][q];
        vectors[k][p] = c * kp - s * kq;
        vectors[k][q] = s * kp + c * kq;
    }
}

// The eigenvalues and eigenvectors (by column) of a symmetric matrix, by
// Jacobi's rotations until the off-diagonal is nothing.
void jacobi(Matrix4 a, std::array<double, 4>& values, Matrix4& vectors) {
    vectors = {};
    for (std::size_t i = 0; i < 4; ++i) {
        vectors[i][i] = 1;
    }
    for (int sweep = 0; sweep < 100; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p < 4; ++p) {
            for (std::size_t q = p + 1; q < 4; ++q) {
                // An entry this small moves no eigenvalue by a bit.
                if (std::fabs(a[p][q]) > 1e-20 * (std::fabs(a[p][p]) + std::fabs(a[q][q]))) {
                    rotate(a, vectors, p, q);
                    rotated = true;
                }
            }
        }
        if (!rotated) {
            break;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        values[i] = a[i][i];
    }
}

}  // namespace

Substitution::Substitution(const Model& model) {
    const std::array<double, 4>& pi = model.frequencies;
    // The exchange of each pair, AC AG AT CG CT GT.
    Matrix4 r{};
    const std::size_t pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (std::size_t k = 0; k < 6; ++k) {
        r[pairs[k][0]][pairs[k][1]] = r[pairs[k][1]][pairs[k][0]] = model.exchanges[k];
    }
    // Q(i, j) = r(i, j) pi(j), scaled so that sum pi(i) Q(i, i) is -1; its
    // symmetric form S(i, j) = sqrt(pi(i)) Q(i, j) / sqrt(pi(j)).
    double scale = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            scale += i == j ? 0 : pi[i] * r[i][j] * pi[j];
        }
    }
    Matrix4 s{};
    for (std::size_t i = 0; i < 4; ++i) {
        root_frequencies_[i] = std::sqrt(pi[i]);
        double row = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            row += i == j ? 0 : r[i][j] * pi[j];
        }
        s[i][i] = -row / scale;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            if (i != j) {
                s[i][j] = r[i][j] * std::sqrt(pi[i] * pi[j]) / scale;
            }
        }
    }
    jacobi(s, values_, vectors_);
}

Matrix4 Substitution::transition(double t) const {
    // P(t) = I + D^-1 U (exp(L t) - I) U' D, D the roots of the frequencies:
    // expm1 keeps a short branch's small probabilities exact, where
    // exp(L t) would leave them the difference of numbers near 1.
    std::array<double, 4> change{};
    for (std::size_t k = 0; k < 4; ++k) {
        change[k] = std::expm1(values_[k] * t);
    }
    Matrix4 p{};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            double sum = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                sum += vectors_[i][k] * change[k] * vectors_[j][k];
            }
            p[i][j] = (i == j ? 1 : 0) + sum * root_frequencies_[j] / root_frequencies_[i];
        }
    }
    return p;
}
