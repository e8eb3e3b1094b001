// The scores of a column, and the order of the columns.
#include "scoring.h"

#include "report.h"
#include "text.h"

#include <algorithm>
#include <array>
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

int next_column(std::vector<std::uint8_t>& states) {
    int taxon = static_cast<int>(states.size()) - 1;
    while (taxon > 0 && states[static_cast<std::size_t>(taxon)] == 3) {
        states[static_cast<std::size_t>(taxon--)] = 0;
    }
    ++states[static_cast<std::size_t>(taxon)];
    return taxon;
}

Likelihood::Likelihood(const ScoringTree& tree, const Model& model)
    : tree_(tree),
      frequencies_(model.frequencies),
      invariable_(model.invariable),
      weight_((1 - model.invariable) / static_cast<double>(model.rates.size())),
      categories_(model.rates.size()),
      transitions_(tree.nodes.size() * model.rates.size()),
      partials_(tree.nodes.size() * model.rates.size()) {
    const Substitution substitution(model);
    // The variable sites' rates, scaled so that the mean rate of all sites
    // is 1.
    for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
        for (std::size_t c = 0; c < categories_; ++c) {
            transitions_[node * categories_ + c] =
                substitution.transition(tree.nodes[node].length * model.rates[c] / (1 - model.invariable));
        }
    }
}

void Likelihood::update(std::size_t node, const std::vector<std::uint8_t>& states) {
    for (std::size_t c = 0; c < categories_; ++c) {
        std::array<double, 4> partial = {1, 1, 1, 1};
        for (const int child : tree_.nodes[node].children) {
            const auto at = static_cast<std::size_t>(child);
            const Matrix4& p = transitions_[at * categories_ + c];
            const int taxon = tree_.nodes[at].taxon;
            if (taxon >= 0) {
                const std::uint8_t state = states[static_cast<std::size_t>(taxon)];
                for (std::size_t s = 0; s < 4; ++s) {
                    partial[s] *= p[s][state];
                }
                continue;
            }
            const std::array<double, 4>& below = partials_[at * categories_ + c];
            for (std::size_t s = 0; s < 4; ++s) {
                partial[s] *=
                    p[s][0] * below[0] + p[s][1] * below[1] + p[s][2] * below[2] + p[s][3] * below[3];
            }
        }
        partials_[node * categories_ + c] = partial;
    }
}

double Likelihood::probability(const std::vector<std::uint8_t>& states, int changed) {
    for (std::size_t node = 0; node < tree_.nodes.size(); ++node) {
        if (tree_.nodes[node].last_taxon >= changed && tree_.nodes[node].taxon < 0) {
            update(node, states);
        }
    }
    const ScoringTree::Node& root = tree_.nodes.back();
    double variable = 0;
    for (std::size_t c = 0; c < categories_; ++c) {
        if (root.taxon >= 0) {
            variable += frequencies_[states[static_cast<std::size_t>(root.taxon)]];
            continue;
        }
        const std::array<double, 4>& partial = partials_[(tree_.nodes.size() - 1) * categories_ + c];
        variable += frequencies_[0] * partial[0] + frequencies_[1] * partial[1] +
                    frequencies_[2] * partial[2] + frequencies_[3] * partial[3];
    }
    double invariable = 0;
    if (invariable_ > 0 &&
        std::all_of(states.begin(), states.end(), [&](std::uint8_t state) { return state == states[0]; })) {
        invariable = invariable_ * frequencies_[states[0]];
    }
    return invariable + weight_ * variable;
}

Parsimony::Parsimony(const ScoringTree& tree)
    : tree_(tree), sets_(tree.nodes.size()), costs_(tree.nodes.size()) {}

int Parsimony::length(const std::vector<std::uint8_t>& states, int changed) {
    for (std::size_t node = 0; node < tree_.nodes.size(); ++node) {
        const ScoringTree::Node& n = tree_.nodes[node];
        if (n.last_taxon < changed) {
            continue;
        }
        if (n.taxon >= 0) {
            sets_[node] = static_cast<std::uint8_t>(1u << states[static_cast<std::size_t>(n.taxon)]);
            costs_[node] = 0;
            continue;
        }
        // Hartigan: the states held by the most children's sets make the
        // node's set, and each child whose set lacks them is a change.
        std::array<int, 4> holding{};
        int cost = 0;
        for (const int child : n.children) {
            const auto at = static_cast<std::size_t>(child);
            cost += costs_[at];
            for (std::size_t s = 0; s < 4; ++s) {
                holding[s] += static_cast<int>((static_cast<unsigned>(sets_[at]) >> s) & 1u);
            }
        }
        const int most = *std::max_element(holding.begin(), holding.end());
        std::uint8_t set = 0;
        for (std::size_t s = 0; s < 4; ++s) {
            set = static_cast<std::uint8_t>(set | (holding[s] == most ? 1u << s : 0u));
        }
        sets_[node] = set;
        costs_[node] = cost + static_cast<int>(n.children.size()) - most;
    }
    return costs_.back();
}
