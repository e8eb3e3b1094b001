// The scores of a column, and the order of the columns.
#include "scoring.h"

#include "report.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// The nodes of the tree below `index`, children first, into the scoring
// tree's; the index it has there. Recursive, as the tree nests, which its
// reader bounds.
// NOLINTNEXTLINE(misc-no-recursion)
int add_below(const Tree& tree, int index, const std::map<std::string, int>& taxa, std::vector<int>& leaf_of,
              const std::string& file, ScoringTree& scoring) {
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    ScoringTree::Node added;
    added.length = node.length.value_or(0);
    if (node.children.empty()) {
        const auto found = taxa.find(node.label);
        if (found == taxa.end()) {
            refuse(file + " line " + std::to_string(node.line) + ": the leaf " + shown_name(node.label) +
                   " names no taxon of the script");
        }
        if (leaf_of[static_cast<std::size_t>(found->second)] >= 0) {
            refuse(file + " line " + std::to_string(node.line) + ": the leaf " + shown_name(node.label) +
                   " names a taxon that another leaf names too");
        }
        leaf_of[static_cast<std::size_t>(found->second)] = index;
        added.taxon = found->second;
        added.last_taxon = found->second;
    }
    for (const int child : node.children) {
        const int at = add_below(tree, child, taxa, leaf_of, file, scoring);
        added.children.push_back(at);
        added.last_taxon = std::max(added.last_taxon, scoring.nodes[static_cast<std::size_t>(at)].last_taxon);
    }
    scoring.nodes.push_back(added);
    return static_cast<int>(scoring.nodes.size() - 1);
}

}  // namespace

ScoringTree scoring_tree(const Tree& tree, const std::vector<std::vector<std::string>>& names,
                         const std::string& file) {
    std::map<std::string, int> taxa;
    for (std::size_t taxon = 0; taxon < names.size(); ++taxon) {
        for (const std::string& name : names[taxon]) {
            const auto [at, added] = taxa.emplace(name, static_cast<int>(taxon));
            if (!added && at->second != static_cast<int>(taxon)) {
                refuse("taxa " + std::to_string(at->second) + " and " + std::to_string(taxon) + " are both " +
                       shown_name(name) + ": a leaf of that name would name either");
            }
        }
    }
    ScoringTree scoring;
    std::vector<int> leaf_of(names.size(), -1);
    (void)add_below(tree, 0, taxa, leaf_of, file, scoring);
    for (std::size_t taxon = 0; taxon < names.size(); ++taxon) {
        if (leaf_of[taxon] < 0) {
            refuse(file + ": no leaf names taxon " + std::to_string(taxon) + ", " +
                   shown_name(names[taxon][0]));
        }
    }
    return scoring;
}

namespace {

// The nodes below `node`, away from `from`, children first, into the
// rooted tree; the index each has there, or -1 for none. Recursive, as the tree nests.
// NOLINTNEXTLINE(misc-no-recursion)
int add_away(const ScoringTree& tree, const std::vector<int>& parent, int node, int from, double length,
             ScoringTree& rooted) {
    const ScoringTree::Node& old = tree.nodes[static_cast<std::size_t>(node)];
    ScoringTree::Node added;
    added.taxon = old.taxon;
    added.length = length;
    added.last_taxon = old.taxon;
    std::vector<std::pair<int, double>> neighbours;
    for (const int child : old.children) {
        neighbours.emplace_back(child, tree.nodes[static_cast<std::size_t>(child)].length);
    }
    if (parent[static_cast<std::size_t>(node)] >= 0) {
        neighbours.emplace_back(parent[static_cast<std::size_t>(node)], old.length);
    }
    const int last = static_cast<int>(tree.nodes.size()) > 0 ? tree.nodes.back().last_taxon : -1;
    // The last taxon's leaf, if a neighbour, is the root's last child.
    std::stable_partition(neighbours.begin(), neighbours.end(), [&](const std::pair<int, double>& next) {
        return tree.nodes[static_cast<std::size_t>(next.first)].taxon != last;
    });
    for (const auto& [next, next_length] : neighbours) {
        if (next == from) {
            continue;
        }
        const int at = add_away(tree, parent, next, node, next_length, rooted);
        if (at >= 0) {
            added.children.push_back(at);
            added.last_taxon =
                std::max(added.last_taxon, rooted.nodes[static_cast<std::size_t>(at)].last_taxon);
        }
    }
    // What was the root of a tree of one child, once below it, leads to
    // no leaf: it adds nothing to either score.
    if (added.taxon < 0 && added.children.empty()) {
        return -1;
    }
    rooted.nodes.push_back(added);
    return static_cast<int>(rooted.nodes.size() - 1);
}

// The nodes, children first, whose last taxon is each taxon or after.
std::vector<std::vector<std::size_t>> reached(const ScoringTree& tree, std::size_t taxa) {
    std::vector<std::vector<std::size_t>> nodes(taxa);
    for (std::size_t taxon = 0; taxon < taxa; ++taxon) {
        for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
            if (tree.nodes[node].taxon < 0 && tree.nodes[node].last_taxon >= static_cast<int>(taxon)) {
                nodes[taxon].push_back(node);
            }
        }
    }
    return nodes;
}

}  // namespace

ScoringTree rooted_at_hub(const ScoringTree& tree) {
    std::vector<int> parent(tree.nodes.size(), -1);
    int leaf = -1;
    for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
        for (const int child : tree.nodes[node].children) {
            parent[static_cast<std::size_t>(child)] = static_cast<int>(node);
        }
        if (tree.nodes[node].taxon == tree.nodes.back().last_taxon) {
            leaf = static_cast<int>(node);
        }
    }
    if (parent[static_cast<std::size_t>(leaf)] < 0) {
        return tree;
    }
    ScoringTree rooted;
    (void)add_away(tree, parent, parent[static_cast<std::size_t>(leaf)], -1, 0, rooted);
    return rooted;
}

int next_column(std::vector<std::uint8_t>& states) {
    int taxon = static_cast<int>(states.size()) - 1;
    while (taxon > 0 && states[static_cast<std::size_t>(taxon)] == 3) {
        states[static_cast<std::size_t>(taxon--)] = 0;
    }
    ++states[static_cast<std::size_t>(taxon)];
    return taxon;
}

Likelihood::Likelihood(const ScoringTree& tree, const Model& model)
    : reached_(reached(tree, static_cast<std::size_t>(std::max(tree.nodes.back().last_taxon, 0)))),
      frequencies_(model.frequencies),
      invariable_(model.invariable),
      weight_((1 - model.invariable) / static_cast<double>(model.rates.size())),
      categories_(model.rates.size()),
      equal_rates_(std::all_of(model.frequencies.begin(), model.frequencies.end(),
                               [](double f) { return f == 0.25; }) &&
                   std::all_of(model.exchanges.begin(), model.exchanges.end(),
                               [&](double e) { return e == model.exchanges[0]; })),
      hub_(tree.nodes.size() - 1),
      transitions_(tree.nodes.size() * model.rates.size()),
      equal_(tree.nodes.size() * model.rates.size()),
      partials_(tree.nodes.size() * model.rates.size()),
      last_(model.rates.size()) {
    const Substitution substitution(model);
    const int last = tree.nodes.back().last_taxon;
    for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
        first_child_.push_back(children_.size());
        for (const int child : tree.nodes[node].children) {
            const ScoringTree::Node& below = tree.nodes[static_cast<std::size_t>(child)];
            if (node == hub_ && below.taxon == last) {
                continue;
            }
            children_.push_back({static_cast<std::size_t>(child), below.taxon});
        }
        // The variable sites' rates, scaled so that the mean rate of all
        // sites is 1.
        for (std::size_t c = 0; c < categories_; ++c) {
            const double t = tree.nodes[node].length * model.rates[c] / (1 - model.invariable);
            Matrix4& p = transitions_[node * categories_ + c];
            if (equal_rates_) {
                // The chance of each change, and the diagonal's excess.
                const double change = -std::expm1(-4 * t / 3) / 4;
                const double stay = std::exp(-4 * t / 3);
                equal_[node * categories_ + c] = {change, stay};
                for (std::size_t i = 0; i < 4; ++i) {
                    for (std::size_t j = 0; j < 4; ++j) {
                        p[i][j] = i == j ? change + stay : change;
                    }
                }
            } else {
                p = substitution.transition(t);
            }
            if (tree.nodes[node].taxon == last) {
                last_leaf_ = node;
                for (std::size_t i = 0; i < 4; ++i) {
                    for (std::size_t j = 0; j < 4; ++j) {
                        last_[c][i][j] = frequencies_[i] * p[i][j];
                    }
                }
            }
        }
    }
    first_child_.push_back(children_.size());
}

template <bool equal_rates>
void Likelihood::update(std::size_t node, const std::vector<std::uint8_t>& states) {
    const std::size_t begin = first_child_[node];
    const std::size_t end = first_child_[node + 1];
    for (std::size_t c = 0; c < categories_; ++c) {
        std::array<double, 4> partial = {1, 1, 1, 1};
        for (std::size_t k = begin; k < end; ++k) {
            const Child& child = children_[k];
            const Matrix4& p = transitions_[child.node * categories_ + c];
            if (child.taxon >= 0) {
                const std::uint8_t state = states[static_cast<std::size_t>(child.taxon)];
                for (std::size_t s = 0; s < 4; ++s) {
                    partial[s] *= p[s][state];
                }
                continue;
            }
            const std::array<double, 4>& below = partials_[child.node * categories_ + c];
            if constexpr (equal_rates) {
                const std::array<double, 2>& e = equal_[child.node * categories_ + c];
                const double changed = e[0] * (below[0] + below[1] + below[2] + below[3]);
                for (std::size_t s = 0; s < 4; ++s) {
                    partial[s] *= changed + e[1] * below[s];
                }
            } else {
                for (std::size_t s = 0; s < 4; ++s) {
                    partial[s] *=
                        p[s][0] * below[0] + p[s][1] * below[1] + p[s][2] * below[2] + p[s][3] * below[3];
                }
            }
        }
        partials_[node * categories_ + c] = partial;
    }
}

template <bool equal_rates>
std::array<double, 4> Likelihood::at_hub(const std::vector<std::uint8_t>& states) const {
    std::array<double, 4> variable{};
    for (std::size_t c = 0; c < categories_; ++c) {
        const std::array<double, 4>& r = partials_[hub_ * categories_ + c];
        if constexpr (equal_rates) {
            const std::array<double, 2>& e = equal_[last_leaf_ * categories_ + c];
            const double changed = e[0] * (r[0] + r[1] + r[2] + r[3]);
            for (std::size_t x = 0; x < 4; ++x) {
                variable[x] += 0.25 * (changed + e[1] * r[x]);
            }
        } else {
            const Matrix4& q = last_[c];
            for (std::size_t x = 0; x < 4; ++x) {
                variable[x] += r[0] * q[0][x] + r[1] * q[1][x] + r[2] * q[2][x] + r[3] * q[3][x];
            }
        }
    }
    std::array<double, 4> p{};
    for (std::size_t x = 0; x < 4; ++x) {
        p[x] = weight_ * variable[x];
    }
    if (invariable_ > 0 &&
        std::all_of(states.begin(), states.end(), [&](std::uint8_t state) { return state == states[0]; })) {
        p[states[0]] += invariable_ * frequencies_[states[0]];
    }
    return p;
}

std::array<double, 4> Likelihood::probabilities(const std::vector<std::uint8_t>& states, int changed) {
    if (states.empty()) {
        return frequencies_;
    }
    for (const std::size_t node : reached_[static_cast<std::size_t>(changed)]) {
        if (equal_rates_) {
            update<true>(node, states);
        } else {
            update<false>(node, states);
        }
    }
    return equal_rates_ ? at_hub<true>(states) : at_hub<false>(states);
}

Parsimony::Parsimony(const ScoringTree& tree)
    : tree_(tree),
      reached_(reached(tree, static_cast<std::size_t>(std::max(tree.nodes.back().last_taxon, 0)))),
      sets_(tree.nodes.size()),
      costs_(tree.nodes.size()) {}

std::array<int, 4> Parsimony::lengths(const std::vector<std::uint8_t>& states, int changed) {
    if (states.empty()) {
        return {0, 0, 0, 0};
    }
    const int last = tree_.nodes.back().last_taxon;
    std::array<int, 4> holding{};
    int cost = 0;
    int children = 0;
    for (const std::size_t node : reached_[static_cast<std::size_t>(changed)]) {
        const ScoringTree::Node& n = tree_.nodes[node];
        // Hartigan: the states held by the most children's sets make the
        // node's set, and each child whose set lacks them is a change.
        holding = {};
        cost = 0;
        children = 0;
        for (const int child : n.children) {
            const ScoringTree::Node& below = tree_.nodes[static_cast<std::size_t>(child)];
            if (below.taxon == last) {
                continue;
            }
            ++children;
            unsigned set = 0;
            if (below.taxon >= 0) {
                set = 1u << states[static_cast<std::size_t>(below.taxon)];
            } else {
                set = sets_[static_cast<std::size_t>(child)];
                cost += costs_[static_cast<std::size_t>(child)];
            }
            for (std::size_t s = 0; s < 4; ++s) {
                holding[s] += static_cast<int>((set >> s) & 1u);
            }
        }
        const int most = *std::max_element(holding.begin(), holding.end());
        std::uint8_t set = 0;
        for (std::size_t s = 0; s < 4; ++s) {
            set = static_cast<std::uint8_t>(set | (holding[s] == most ? 1u << s : 0u));
        }
        sets_[node] = set;
        costs_[node] = cost + children - most;
    }
    // At the hub, the last taxon's leaf one child more: where its state
    // is among the most held, it is no change.
    const int most = *std::max_element(holding.begin(), holding.end());
    std::array<int, 4> lengths{};
    for (std::size_t x = 0; x < 4; ++x) {
        lengths[x] = cost + children + 1 - std::max(most, holding[x] + 1);
    }
    return lengths;
}
