// Each column of the matrix scored on a tree, in the matrix's order: its
// probability under a model, by Felsenstein's pruning, and its parsimony
// length, by Fitch's count (Hartigan's at a node of more than two
// children).
//
// The columns change the last taxon fastest. So the tree is taken rooted
// at the node next to the last taxon's leaf, the hub: each four columns
// that differ in the last taxon alone share every node's partial result,
// and are scored together from the hub's; and each next four recompute
// only the nodes above the other taxa that changed. Both scores are the
// same wherever a tree is rooted (the models are reversible, and a
// parsimony length has no root).
#pragma once

#include "model.h"
#include "newick.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The tree as the scores walk it: its nodes children first, the root
// last, each leaf with its taxon.
struct ScoringTree {
    struct Node {
        int taxon = -1;             // a leaf's, else -1
        std::vector<int> children;  // by index in nodes
        double length = 0;          // of the branch above it
        int last_taxon = -1;        // the last taxon below it
    };
    std::vector<Node> nodes;
};

// The tree of a Newick tree, each leaf matched to the taxon whose name
// it is: names[taxon] are the names that a leaf of that taxon may have.
// Refused, naming the file and the leaf's line: a leaf that names no
// taxon, or a taxon twice, and a taxon without a leaf.
ScoringTree scoring_tree(const Tree& tree, const std::vector<std::vector<std::string>>& names,
                         const std::string& file);

// The same tree rooted at the hub, the last taxon's leaf the root's last
// child; a tree of one leaf as it is.
ScoringTree rooted_at_hub(const ScoringTree& tree);

// The states of the taxa but the last, a byte a taxon (0 to 3 for a, c,
// g, t), and the next of the matrix's order; the first taxon whose state
// changed.
int next_column(std::vector<std::uint8_t>& states);

// The probabilities of four columns at a time under a model, on a tree
// with every length, rooted at the hub.
class Likelihood {
public:
    Likelihood(const ScoringTree& tree, const Model& model);
    // Of the columns whose other taxa have `states` and whose last taxon
    // is a, c, g and t; the nodes above the taxa from `changed` on are
    // recomputed, the others kept from the four before (0 recomputes
    // all).
    std::array<double, 4> probabilities(const std::vector<std::uint8_t>& states, int changed);

private:
    struct Child {
        std::size_t node;  // its partials, or for a leaf its columns, at node * categories
        int taxon;         // a leaf's, else -1
    };
    template <bool equal_rates>
    void update(std::size_t node, const std::vector<std::uint8_t>& states);
    template <bool equal_rates>
    std::array<double, 4> at_hub(const std::vector<std::uint8_t>& states) const;
    std::vector<Child> children_;           // of each node, from first_child_[node]
    std::vector<std::size_t> first_child_;  // and first_child_[node + 1]
    // The nodes, children first, that a change from each taxon on reaches.
    std::vector<std::vector<std::size_t>> reached_;
    std::array<double, 4> frequencies_;
    double invariable_;
    double weight_;  // of each rate category
    std::size_t categories_;
    // Jukes and Cantor's model, whose every change is as likely: its
    // P(t) is same on the diagonal and same off it.
    bool equal_rates_;
    std::size_t hub_;
    std::size_t last_leaf_ = 0;  // the last taxon's node
    // P of each node's branch in each category, [node * categories + c];
    // for the equal rates, the chance of each change and the diagonal's
    // excess over it.
    std::vector<Matrix4> transitions_;
    std::vector<std::array<double, 2>> equal_;
    // The partial likelihoods of each node in each category.
    std::vector<std::array<double, 4>> partials_;
    // The last taxon's branch in each category, each row times the
    // frequency of its state at the hub.
    std::vector<Matrix4> last_;
};

// The parsimony lengths of four columns at a time, as the probabilities'.
class Parsimony {
public:
    explicit Parsimony(const ScoringTree& tree);
    std::array<int, 4> lengths(const std::vector<std::uint8_t>& states, int changed);

private:
    const ScoringTree& tree_;
    std::vector<std::vector<std::size_t>> reached_;
    std::vector<std::uint8_t> sets_;  // the states of each node's set, a bit each
    std::vector<int> costs_;          // the changes below each node
};
